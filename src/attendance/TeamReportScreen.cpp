/*
 * Holds the month and branch selection and reloads the report whenever either changes. Both
 * choosers and start() end in fetchReport(), which asks the subclass for the data and passes a
 * good answer to showReport(). Fetches may overlap, and a token lets only the newest one change
 * the screen.
 */
#include "TeamReportScreen.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"

#include <QJsonValue>

TeamReportScreen::TeamReportScreen(QObject *parent)
    : QObject(parent),
      m_lines({{"kind", [](const ReportLine &l) { return l.kind; }},
               {"title", [](const ReportLine &l) { return l.title; }},
               {"subtitle", [](const ReportLine &l) { return l.subtitle; }},
               {"amount", [](const ReportLine &l) { return l.amount; }},
               {"badgeLabel", [](const ReportLine &l) { return l.badge.label; }},
               {"badgeText", [](const ReportLine &l) { return QVariant::fromValue(l.badge.text); }},
               {"badgeTone", [](const ReportLine &l) { return QVariant::fromValue(l.badge.badge); }},
               {"letter", [](const ReportLine &l) { return l.letter; }},
               {"source", [](const ReportLine &l) { return l.source; }}},
              this)
{
    // The year is fixed here; chooseMonth() changes only the month.
    const QDate today = Clock::now().date();
    m_month = today.month();
    m_year = today.year();
}

void TeamReportScreen::setAssignments(const QVariantList &assignments)
{
    // Only start() copies this into the branch list, so assignments set later do not alter the
    // dropdown.
    m_assignments = QJsonArray::fromVariantList(assignments);
    emit branchesChanged();
}

QStringList TeamReportScreen::monthOptions() const
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << payroll::monthCaption(m, m_year);
    return out;
}

QList<TeamReportScreen::BranchChoice> TeamReportScreen::choices() const
{
    QList<BranchChoice> out{{std::nullopt, QStringLiteral("Semua Cabang")}};
    bool chosenListed = !m_branchId;
    for (const payroll::BranchEntry &e : payroll::branchEntries(m_branchList)) {
        out.append({e.id, e.name});
        // Without a selection the flag starts true, so the empty optional is never dereferenced.
        chosenListed = chosenListed || e.id == *m_branchId;
    }
    // A report's list may no longer name the chosen branch; it stays chosen, under its old name.
    if (!chosenListed && m_chosen)
        out.append({m_chosen->id, m_chosen->name});
    return out;
}

QStringList TeamReportScreen::branchOptions() const
{
    QStringList out;
    for (const BranchChoice &c : choices())
        out << c.name;
    return out;
}

int TeamReportScreen::branchIndex() const
{
    const QList<BranchChoice> all = choices();
    for (int i = 0; i < all.size(); ++i) {
        // With no branch chosen, the empty id matches the first entry, giving 0.
        if (all.at(i).id == m_branchId)
            return i;
    }
    return 0;
}

void TeamReportScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    m_branchList = m_assignments;
    emit branchesChanged();
    m_lines.reset(currentLines());
    fetchReport();
}

void TeamReportScreen::chooseMonth(int month)
{
    if (month < 1 || month > 12)
        return;
    m_month = month;
    emit reportChanged();
    fetchReport();
}

void TeamReportScreen::chooseBranch(int index)
{
    // The index refers to the same list that branchOptions() shows.
    const QList<BranchChoice> all = choices();
    if (index < 0 || index >= all.size())
        return;
    m_branchId = all.at(index).id;
    // The name is kept for choices(): if id 7 is chosen and a later report lists only id 3, the
    // entry for 7 is appended under this name and stays selected.
    m_chosen = m_branchId ? std::optional(payroll::BranchEntry{*m_branchId, all.at(index).name}) : std::nullopt;
    emit branchesChanged();
    fetchReport();
}

void TeamReportScreen::showReport(const QJsonObject &report)
{
    m_lines.reset(apply(report));
    const QJsonValue branches = report.value(QLatin1String("branches"));
    // A missing or empty list keeps the previous one, so the branch filter does not vanish with
    // such a report.
    if (branches.isArray() && !branches.toArray().isEmpty()) {
        m_branchList = branches.toArray();
        emit branchesChanged();
    }
    emit reportChanged();
}

void TeamReportScreen::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

QCoro::Task<> TeamReportScreen::fetchReport()
{
    // Taken before the wait, so a later call makes this token stale. After quick picks of month 1
    // and then 2, the answer for 1 is dropped even if it arrives last. The stale call also leaves
    // the loading flag alone, since the newer one clears it.
    const auto token = m_loads.start();
    setLoading(true);
    const std::optional<int> branch = m_branchId ? std::optional<int>(int(*m_branchId)) : std::nullopt;
    const AttendanceResult r = co_await guarded(this, request(branch, m_month, m_year));
    if (!m_loads.isCurrent(token))
        co_return; // a newer fetch applies
    const QJsonValue data = r.values.value(QLatin1String("data"));
    if (r.success && json::isPresent(data)) {
        showReport(data.toObject());
        setLoading(false);
        co_return;
    }
    m_lines.reset(currentLines()); // the report held, under the month now chosen
    emit reportChanged();
    setLoading(false);
    emit failed(r.message.isEmpty() ? failureText() : r.message);
}
