/*
 * Keeps one signed-in session in step between memory and LocalStore, and tells bound pages when a
 * value changes. begin() makes the live session, live() hands it out and end() retires it. The
 * branch methods write to the store first and then change memory whatever the store answered, so a
 * false result speaks of the storing and not of the branch the pages now see. Change signals go
 * out after the member is set and when the value really differs, which spares pages a needless
 * refresh.
 */
#include "SessionContext.h"
#include "Json.h"
#include "LocalStore.h"
#include "Session.h"

#include <QJsonValue>

#include <QCoreApplication>
#include <QJSEngine>

namespace {
// A QPointer turns null by itself when the session is destroyed, so live() cannot hand out a
// dangling pointer.
QPointer<SessionContext> g_live;
} // namespace

SessionContext::SessionContext(Values values, QObject *parent)
    : QObject(parent), m_token(std::move(values.token)), m_user(values.user.toObject()),
      m_assignments(std::move(values.assignments)), m_branchId(values.branchId),
      m_apiBase(std::move(values.apiBase))
{
    // toObject() above has already turned a null user into an empty object; this flag keeps the
    // two apart for storeSession().
    m_userWasNull = !values.user.isObject();
    // Pages hold it through properties; QML must never collect it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

SessionContext::~SessionContext() = default;

SessionContext *SessionContext::begin(Values values)
{
    // The old session may still be in use further up the call stack, so its deletion waits for the
    // event loop while the pointer moves on at once.
    if (g_live)
        g_live->deleteLater();
    g_live = new SessionContext(std::move(values), QCoreApplication::instance());
    return g_live;
}

SessionContext *SessionContext::live()
{
    // An ended session stays in g_live until the next begin(), hence the second test.
    return g_live && !g_live->m_ended ? g_live.data() : nullptr;
}

QVariant SessionContext::branchIdValue() const
{
    // An invalid QVariant would reach QML as undefined; the nullptr variant arrives as null, which
    // is what pages compare with.
    return m_branchId ? QVariant::fromValue<qint64>(*m_branchId) : QVariant::fromValue(nullptr);
}

bool SessionContext::storeSession(TokenHome tokenHome)
{
    LocalStore &store = LocalStore::instance();
    return store.transaction([&] {
        const bool token = tokenHome == TokenInFile ? store.setString(SessionKeys::token, m_token)
                                                    : store.remove(SessionKeys::token);
        // A user that is not an object is stored as the server sent it: null.
        const QJsonValue user = m_user.isEmpty() && m_userWasNull ? QJsonValue(QJsonValue::Null) : QJsonValue(m_user);
        // The chain stops at the first refused write and passes false to the transaction. A user
        // sent as {} is stored as {}, one sent as null is stored as null.
        return token && store.setString(SessionKeys::user, QString::fromUtf8(json::compact(user)))
               && store.setString(SessionKeys::assignments, QString::fromUtf8(json::compact(m_assignments)))
               && (m_branchId ? store.setInt(SessionKeys::branchId, *m_branchId) : store.remove(SessionKeys::branchId));
    });
}

bool SessionContext::replaceUser(const QJsonObject &user)
{
    const bool stored = LocalStore::instance().setString(SessionKeys::user, QString::fromUtf8(json::compact(user)));
    m_userWasNull = false;
    if (user != m_user) {
        m_user = user;
        emit userChanged();
    }
    return stored;
}

bool SessionContext::setBranchId(std::optional<qint64> id)
{
    LocalStore &store = LocalStore::instance();
    const bool stored = id ? store.setInt(SessionKeys::branchId, *id) : store.remove(SessionKeys::branchId);
    if (id != m_branchId) {
        m_branchId = id;
        emit branchIdChanged();
    }
    return stored;
}

bool SessionContext::applyBranchContext(qint64 id, const std::optional<QJsonArray> &assignments)
{
    LocalStore &store = LocalStore::instance();
    // Only "branch_id" of the stored user changes: what other pages wrote there (the owner's
    // till adds the shift's "branch") stays, and the record in memory is not written over it.
    std::optional<QString> storedUser;
    // Stays true when no user is stored, which is no failure. A stored text of null makes it
    // false: the user is then left alone, the branch keys are still written, and the method
    // returns false.
    bool userReadable = true;
    if (const std::optional<QString> text = store.getString(SessionKeys::user)) {
        QJsonValue user = json::parse(text->toUtf8());
        userReadable = user.isObject();
        if (userReadable) {
            QJsonObject withBranch = user.toObject();
            withBranch.insert(QStringLiteral("branch_id"), id);
            storedUser = QString::fromUtf8(json::compact(withBranch));
        }
    }
    const bool stored = store.transaction([&] {
        return (!storedUser || store.setString(SessionKeys::user, *storedUser))
               && (!assignments || store.setString(SessionKeys::assignments, QString::fromUtf8(json::compact(*assignments))))
               && store.setInt(SessionKeys::branchId, id) && store.setInt(SessionKeys::activeBranchId, id);
    });
    QJsonObject user = m_user;
    user.insert(QStringLiteral("branch_id"), id);
    adoptBranch(user, id, assignments);
    return stored && userReadable;
}

void SessionContext::adoptBranch(const QJsonObject &user, qint64 id, const std::optional<QJsonArray> &assignments)
{
    // The pages keep working on the chosen branch even when the store refused it.
    const bool userChangedNow = user != m_user;
    // Both comparisons need the old values, so they come before the assignments. User and branch
    // are then both in place before the first signal, and a slot on userChanged already reads the
    // new branch.
    const bool branchChangedNow = m_branchId != id;
    m_user = user;
    m_userWasNull = false;
    m_branchId = id;
    if (userChangedNow)
        emit userChanged();
    if (assignments && *assignments != m_assignments) {
        m_assignments = *assignments;
        emit assignmentsChanged();
    }
    if (branchChangedNow)
        emit branchIdChanged();
}

bool SessionContext::chooseBranch(qint64 id)
{
    QJsonObject user = m_user;
    user.insert(QStringLiteral("branch_id"), id);
    LocalStore &store = LocalStore::instance();
    const bool stored = store.transaction([&] {
        return store.setInt(SessionKeys::branchId, id)
               && store.setString(SessionKeys::user, QString::fromUtf8(json::compact(user)));
    });
    adoptBranch(user, id, std::nullopt);
    return stored;
}

void SessionContext::setApiBase(const QString &base)
{
    if (base == m_apiBase)
        return;
    m_apiBase = base;
    emit apiBaseChanged();
}

void SessionContext::end()
{
    if (m_ended)
        return;
    // Set before the signal, so a slot that asks live() gets null and one that calls end() again
    // returns at the guard.
    m_ended = true;
    m_token.clear();
    emit sessionEnded();
}
