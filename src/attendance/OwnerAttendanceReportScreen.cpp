/*
 * Turns the JSON of a month's attendance report into display lines, count chips and a selfie
 * sheet. request passes on the service's task; apply stores the answer in m_today, m_recap and
 * m_log and returns the lines that currentLines builds from the last two. A log line carries its
 * index into m_log as source, and showSelfieDetailModal takes such an index to fill m_sheet. Lines
 * and m_log must therefore come from the same answer. The static builders read just their
 * arguments, so they work without a loaded report.
 */
#include "OwnerAttendanceReportScreen.h"
#include "ApiClient.h"
#include "Json.h"

#include <QColor>
#include <QJsonArray>

namespace {

// Gives one entry per array element, so positions match the array as sent. An element that is not
// an object becomes an empty object, and a value that is not an array gives an empty list.
QList<QJsonObject> objects(const QJsonValue &v)
{
    QList<QJsonObject> out;
    const QJsonArray list = v.toArray();
    out.reserve(list.size());
    for (const QJsonValue &e : list)
        out.append(e.toObject());
    return out;
}

QString nameOf(const QJsonObject &row)
{
    return json::text(row.value(QLatin1String("employee_name")), QStringLiteral("Pegawai"));
}

QString timeOf(const QJsonObject &row, const char *key)
{
    return json::text(row.value(QLatin1String(key)), QStringLiteral("-"));
}

} // namespace

// The API base is copied once here; sheets built later use this copy, or whatever has since been
// written to the property.
OwnerAttendanceReportScreen::OwnerAttendanceReportScreen(QObject *parent)
    : TeamReportScreen(parent), m_apiBaseUrl(currentApiBaseUrl())
{
}

QVariantList OwnerAttendanceReportScreen::todayChipsFor(const QJsonObject &t)
{
    const auto chip = [](const char *label, const QString &value, QColor colour) {
        return QVariantMap{{QStringLiteral("label"), QString::fromLatin1(label)},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("color"), colour}};
    };
    // The sum needs numbers, so sick and leave go through countOf, while the single counts go
    // through countText. Sick 1 and leave 2 show as "3".
    const qint64 away = payroll::countOf(t.value(QLatin1String("sick"))) + payroll::countOf(t.value(QLatin1String("leave")));
    return {chip("Hadir", payroll::countText(t.value(QLatin1String("present"))), QColor(0x10, 0xB9, 0x81)),
            chip("Terlambat", payroll::countText(t.value(QLatin1String("late"))), QColor(0xF5, 0x9E, 0x0B)),
            chip("Izin/Cuti", QString::number(away), QColor(0x3B, 0x82, 0xF6)),
            chip("Alpa", payroll::countText(t.value(QLatin1String("absent"))), QColor(0xEF, 0x44, 0x44))};
}

QList<ReportLine> OwnerAttendanceReportScreen::reportLines(const QList<QJsonObject> &recap,
                                                            const QList<QJsonObject> &log, int month)
{
    QList<ReportLine> out;
    // Room for the rows plus two captions and up to two empty-state lines, hence the 4.
    out.reserve(recap.size() + log.size() + 4);
    out.append({QStringLiteral("caption"), QStringLiteral("Rekap Kehadiran (") + payroll::monthName(month) + u')'});
    if (recap.isEmpty())
        out.append({QStringLiteral("empty"), QStringLiteral("Belum ada data rekap bulan ini.")});
    for (const QJsonObject &row : recap) {
        ReportLine line{QStringLiteral("recap"), nameOf(row)};
        line.subtitle = QStringLiteral("Hadir: ") + payroll::countText(row.value(QLatin1String("present")))
                        + QStringLiteral(" hr  •  Terlambat: ") + payroll::countText(row.value(QLatin1String("late")))
                        + QStringLiteral(" hr");
        const qint64 away = payroll::countOf(row.value(QLatin1String("sick"))) + payroll::countOf(row.value(QLatin1String("leave")));
        // A sum of 0 leaves amount unset, so the row shows no "Izin" figure; sick 1 and leave 2
        // give "Izin: 3".
        if (away > 0)
            line.amount = QStringLiteral("Izin: ") + QString::number(away);
        out.append(line);
    }
    out.append({QStringLiteral("caption"), QStringLiteral("Log Absensi Harian Pegawai")});
    if (log.isEmpty())
        out.append({QStringLiteral("empty"), QStringLiteral("Belum ada log transaksi absensi bulan ini.")});
    for (int i = 0; i < log.size(); ++i) {
        const QJsonObject &row = log.at(i);
        ReportLine line{QStringLiteral("log"), nameOf(row)};
        line.subtitle = json::text(row.value(QLatin1String("date"))) + QStringLiteral("  •  In: ") + timeOf(row, "clock_in")
                        + QStringLiteral("  Out: ") + timeOf(row, "clock_out");
        line.badge = payroll::attendanceBadge(row.value(QLatin1String("status")));
        line.letter = payroll::avatarLetter(line.title);
        // The position in log, which is the index showSelfieDetailModal needs. Sorting or
        // filtering the lines must keep this original index, or a row opens another employee's
        // sheet.
        line.source = i;
        out.append(line);
    }
    return out;
}

QVariantMap OwnerAttendanceReportScreen::selfieSheet(const QJsonObject &row, const QString &apiBase)
{
    const payroll::Tone badge = payroll::attendanceBadge(row.value(QLatin1String("status")));
    const QJsonValue lat = row.value(QLatin1String("lat_in"));
    const QJsonValue lng = row.value(QLatin1String("lng_in"));
    QString gps;
    if (json::isPresent(lat) && json::isPresent(lng))
        gps = QStringLiteral("GPS Masuk: ") + json::text(lat) + QStringLiteral(", ") + json::text(lng);
    return {{QStringLiteral("title"), nameOf(row)},
            {QStringLiteral("subtitle"), json::text(row.value(QLatin1String("date"))) + QStringLiteral("  •  Masuk: ")
                                             + timeOf(row, "clock_in") + QStringLiteral("  Pulang: ") + timeOf(row, "clock_out")},
            {QStringLiteral("badgeLabel"), badge.label},
            {QStringLiteral("badgeText"), badge.text},
            {QStringLiteral("badgeTone"), badge.badge},
            {QStringLiteral("selfieIn"), payroll::getFullUrl(json::text(row.value(QLatin1String("selfie_in"))), apiBase)},
            {QStringLiteral("selfieOut"), payroll::getFullUrl(json::text(row.value(QLatin1String("selfie_out"))), apiBase)},
            {QStringLiteral("gps"), gps}};
}

void OwnerAttendanceReportScreen::showSelfieDetailModal(int logRow)
{
    // apply replaces m_log, so an index taken from an earlier report may no longer fit. Out of
    // range, the current sheet stays and no signal is sent.
    if (logRow < 0 || logRow >= m_log.size())
        return;
    m_sheet = selfieSheet(m_log.at(logRow), m_apiBaseUrl);
    emit sheetChanged();
}

// Not a coroutine itself: the service's task goes straight to the caller, who awaits it.
QCoro::Task<AttendanceResult> OwnerAttendanceReportScreen::request(std::optional<int> branchId, int month, int year)
{
    return m_service.getOwnerAttendanceReport(branchId, month, year);
}

QList<ReportLine> OwnerAttendanceReportScreen::apply(const QJsonObject &data)
{
    const QJsonValue today = data.value(QLatin1String("summary_today"));
    // A summary that is missing or not an object clears m_today, so an earlier answer's counts
    // don't linger; todayChips then works from an empty object.
    m_today = today.isObject() ? std::optional(today.toObject()) : std::nullopt;
    m_recap = objects(data.value(QLatin1String("recap")));
    m_log = objects(data.value(QLatin1String("attendances")));
    // Must come last: currentLines reads the m_recap and m_log just replaced.
    return currentLines();
}
