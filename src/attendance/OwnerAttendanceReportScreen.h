#pragma once
// The owner's monthly attendance report: today's counts, each employee's recap of the month
// and the month's log, whose rows open a sheet with the clock-in and clock-out selfies.
#include "TeamReportScreen.h"

#include <QJsonObject>
#include <QList>
#include <QVariantList>
#include <QVariantMap>

class OwnerAttendanceReportScreen : public TeamReportScreen
{
    Q_OBJECT
    QML_ELEMENT
    // The API base the selfies are found under; the current one when the page is made.
    Q_PROPERTY(QString apiBaseUrl MEMBER m_apiBaseUrl NOTIFY apiBaseUrlChanged)
    // [{label, value, color}]: "Hadir", "Terlambat", "Izin/Cuti", "Alpa".
    Q_PROPERTY(QVariantList todayChips READ todayChips NOTIFY reportChanged)
    // The sheet of the log row last opened: {title, subtitle, badgeLabel, badgeText, badgeTone,
    // selfieIn, selfieOut, gps} (addresses empty for none, gps empty without both coordinates).
    Q_PROPERTY(QVariant sheet READ sheetValue NOTIFY sheetChanged)
public:
    explicit OwnerAttendanceReportScreen(QObject *parent = nullptr);

    QVariantList todayChips() const { return todayChipsFor(m_today.value_or(QJsonObject())); }
    QVariantMap sheet() const { return m_sheet; }
    QVariant sheetValue() const { return m_sheet; }
    const QList<QJsonObject> &logRows() const { return m_log; }

    Q_INVOKABLE void showSelfieDetailModal(int logRow);

    // The four chips of today's counts (an empty object: all 0); "Izin/Cuti" adds sick and leave.
    static QVariantList todayChipsFor(const QJsonObject &today);
    // The sheet of one log row, for the view and the tests.
    static QVariantMap selfieSheet(const QJsonObject &row, const QString &apiBase);
    // The lines of a report: captions, recap rows, log rows.
    static QList<ReportLine> reportLines(const QList<QJsonObject> &recap, const QList<QJsonObject> &log, int month);

signals:
    void apiBaseUrlChanged();
    void sheetChanged();

protected:
    QCoro::Task<AttendanceResult> request(std::optional<int> branchId, int month, int year) override;
    QList<ReportLine> apply(const QJsonObject &data) override;
    QList<ReportLine> currentLines() const override { return reportLines(m_recap, m_log, month()); }
    QString failureText() const override { return QStringLiteral("Gagal memuat laporan absensi."); }

private:
    QString m_apiBaseUrl;
    std::optional<QJsonObject> m_today;
    QList<QJsonObject> m_recap;
    QList<QJsonObject> m_log;
    QVariantMap m_sheet;
};
