/*
 * Keeps the shift page's branch list and chosen id, and hands the choice to the session. fetch()
 * fills the list from the user's assignments, replaces it with the dashboard's rows if there are
 * any, then applies the chosen id. chooseAt() does the same for a pick by position, counted in the
 * branchOptions() list that optionList() and selectedIndex() also use. Both emit changed() before
 * the session is updated.
 */
#include "ShiftBranches.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShiftPage.h"
#include "ShiftRules.h"

#include <QVariantMap>

#include "core/Logging.h"

// The page is held by reference and must outlive this object.
ShiftBranches::ShiftBranches(ShiftPage &page, QObject *parent) : QObject(parent), m_page(page) {}

QVariantList ShiftBranches::optionList() const
{
    QVariantList out;
    for (const BranchOption &o : branchOptions(m_branches))
        out.append(QVariantMap{{QStringLiteral("value"), o.value}, {QStringLiteral("label"), o.label}});
    return out;
}

int ShiftBranches::selectedIndex() const
{
    if (!m_selectedId)
        return -1;
    const QList<BranchOption> options = branchOptions(m_branches);
    // A chosen id that is not among the options also ends in -1.
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).value == *m_selectedId)
            return int(i);
    return -1;
}

std::optional<qint64> ShiftBranches::chosenOrFirst()
{
    if (!m_selectedId && !m_branches.isEmpty()) {
        // Only recorded and signalled here; the session does not change until apply() is called.
        m_selectedId = json::wholeOpt(m_branches.first().toObject().value(QLatin1String("id")));
        emit changed();
    }
    return m_selectedId;
}

std::optional<qint64> ShiftBranches::fallbackId() const
{
    // The branch stored on the device wins over the one in the user record.
    if (const auto stored = LocalStore::instance().getInt(SessionKeys::branchId))
        return stored;
    const SessionContext *s = m_page.session();
    return s ? json::wholeOpt(s->userRecord().value(QLatin1String("branch_id"))) : std::nullopt;
}

QCoro::Task<void> ShiftBranches::fetch()
{
    SessionContext *s = m_page.session();
    if (!s)
        co_return;
    // Read once before the request, so both steps below judge by the same value.
    const std::optional<qint64> fallback = fallbackId();
    QJsonValue source = userAssignments(s->userRecord());
    // A user record without a list of its own: the list login gave, so a cashier whom the
    // dashboard refuses still has a branch.
    if (!source.isArray())
        source = s->assignments();
    const QJsonArray own = branchesFromAssignments(source);
    if (!own.isEmpty()) {
        m_branches = own;
        // The fallback is taken without checking that it is listed; branchChoice decides again
        // once dashboard rows arrive.
        m_selectedId = fallback ? fallback : json::wholeOpt(own.first().toObject().value(QLatin1String("id")));
        emit changed();
    }

    const QString base = m_page.apiBase(), bearer = m_page.bearer();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/owner/dashboard"), bearer,
                                                                         {}, timing().request, this));
    if (r.ok()) {
        const QJsonValue data = r.data();
        const QJsonValue rows = data.isObject() ? data.toObject().value(QLatin1String("branches")) : QJsonValue();
        // Only a wrong type is logged. Missing or null data reads as an empty list and leaves the
        // user's own branches standing.
        if ((json::isPresent(data) && !data.isObject()) || (json::isPresent(rows) && !rows.isArray())) {
            qCDebug(lcShifts).noquote() << "Error fetching branches in ShiftManagementScreen: unexpected answer";
        } else if (!rows.toArray().isEmpty()) {
            m_branches = rows.toArray();
            // m_selectedId is read after the wait, so a branch picked meanwhile through chooseAt()
            // is what branchChoice sees.
            m_selectedId = branchChoice(m_branches, m_selectedId, fallback);
            emit changed();
        }
    } else if (!r.answered()) {
        // Reached only when no answer came; a refusal by the server passes without a log line.
        qCDebug(lcShifts).noquote() << "Error fetching branches in ShiftManagementScreen:" << r.error;
    }
    // Runs after a failed request too, so the session still gets the branch found in the
    // assignments.
    if (m_selectedId)
        apply(*m_selectedId);
}

void ShiftBranches::apply(qint64 id)
{
    SessionContext *s = m_page.session();
    if (!s)
        return;
    // On failure only a warning is logged; m_selectedId keeps the choice.
    if (s->applyBranchContext(id, assignmentsForBranch(s->assignments(), id)))
        qCDebug(lcShifts).noquote() << "[ShiftMgmt] Branch context applied: branch_id=" << id;
    else
        qCWarning(lcShifts).noquote() << "[ShiftMgmt] Failed to apply branch context: the stored login could not be rewritten";
}

void ShiftBranches::chooseAt(int index)
{
    const QList<BranchOption> options = branchOptions(m_branches);
    // An index of -1, or one past a list that has since shrunk, changes nothing.
    if (index < 0 || index >= options.size())
        return;
    m_selectedId = options.at(index).value;
    emit changed();
    apply(*m_selectedId);
}
