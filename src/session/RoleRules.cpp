/*
 * Answers role and permission questions from the assignment list and, where a caller passes it,
 * the user record. Values are first reduced to lower-case text, then compared by containment,
 * equality or prefix through the small helpers at the top. isOwnerRole is the base of the gates
 * and of the POS, payroll and attendance tests, while hasKasbonPermission does without it. Whether
 * the user record is passed on matters: the first login gate counts it and the second does not, so
 * one account can pass the one and fail the other.
 */
#include "RoleRules.h"
#include "Json.h"

#include <QString>
#include <initializer_list>

namespace {

using Words = std::initializer_list<const char *>;

// Every tested value is matched on its lower-cased text form (numbers as their digits).
QString lowered(const QJsonValue &v)
{
    // Only the tested value is lowered, so the words in the lists below must themselves be written
    // in lower case.
    return json::text(v).toLower();
}

// Matches inside longer text: "admin" is found in "branch admin" as well as in "superadmin". Empty
// text matches nothing, since no list holds an empty word.
bool containsAny(const QString &s, Words words)
{
    for (const char *w : words) {
        if (s.contains(QLatin1String(w)))
            return true;
    }
    return false;
}

// The whole text must match, which suits short words such as "all" that containment would also
// find in "allowance".
bool equalsAny(const QString &s, Words words)
{
    for (const char *w : words) {
        if (s == QLatin1String(w))
            return true;
    }
    return false;
}

bool beginsWithAny(const QString &s, Words words)
{
    for (const char *w : words) {
        if (s.startsWith(QLatin1String(w)))
            return true;
    }
    return false;
}

// The role text from the first of `keys` present and not null; none gives the empty text.
QString roleText(const QJsonObject &o, Words keys)
{
    // Only one field is tested, so the order of the keys matters: once "role" is taken,
    // "role_name" is not looked at.
    return lowered(json::first(o, keys));
}

// True when `list` is an array and `test` holds for the text form of one of its elements.
template <typename Test>
bool anyText(const QJsonValue &list, Test test)
{
    // A missing field is not an array either, so an assignment without the list simply does not
    // match.
    if (!list.isArray())
        return false;
    const QJsonArray a = list.toArray();
    for (const QJsonValue &v : a) {
        if (test(lowered(v)))
            return true;
    }
    return false;
}

// True when `test` holds for some permission of some object element of the assignments.
template <typename Test>
bool anyAssignmentPermission(const QJsonArray &assignments, Test test)
{
    // Elements that are plain text are skipped; isOwnerRole and hasKasbonPermission are the ones
    // that read those.
    for (const QJsonValue &e : assignments) {
        if (e.isObject() && anyText(e.toObject().value(QLatin1String("permissions")), test))
            return true;
    }
    return false;
}

// "payroll" alone must match exactly, while "payroll." needs its dot: "payroll.view" passes and
// "payrolls" does not. "hr.payroll" is a prefix without a dot, so it passes both alone and with
// anything after it.
bool isPayrollPermission(const QString &p)
{
    return equalsAny(p, {"*", "all", "payroll", "gaji"}) || beginsWithAny(p, {"hr.payroll", "payroll."});
}

bool isAttendancePermission(const QString &p)
{
    return equalsAny(p, {"*", "all", "attendance", "absensi"})
        || beginsWithAny(p, {"hr.attendance", "attendance."});
}

// Asks in three steps: owner, then the permissions of the assignments, then the user's own
// "permissions" list. The user also takes part in the owner step, so a user with a business passes
// whatever `test` is.
template <typename Test>
bool hasHrPermission(const QJsonArray &assignments, const std::optional<QJsonObject> &user, Test test)
{
    if (isOwnerRole(assignments, user))
        return true;
    if (anyAssignmentPermission(assignments, test))
        return true;
    if (!user)
        return false;
    return anyText(user->value(QLatin1String("permissions")), test);
}

} // namespace

bool isOwnerRole(const QJsonArray &assignments, const std::optional<QJsonObject> &user)
{
    // Without a user record only the assignments below can make an owner.
    if (user) {
        if (anyText(user->value(QLatin1String("groups")), [](const QString &g) {
                return containsAny(g, {"owner", "admin", "pemilik", "manager", "tenant_admin", "superadmin"});
            }))
            return true;
        if (containsAny(roleText(*user, {"role", "role_name", "role_code"}), {"owner", "admin", "manager", "pemilik"}))
            return true;
        // Any business object makes the user an owner.
        if (json::isPresent(user->value(QLatin1String("business"))))
            return true;
    }
    for (const QJsonValue &e : assignments) {
        if (!e.isObject()) {
            // An assignment may be plain text, such as "Owner", and is then tested as a role text
            // itself.
            if (containsAny(lowered(e), {"owner", "admin", "pemilik", "manager"}))
                return true;
            continue;
        }
        const QJsonObject a = e.toObject();
        if (anyText(a.value(QLatin1String("role_names")), [](const QString &n) {
                return containsAny(n, {"owner", "admin", "manager", "pemilik", "platform"});
            }))
            return true;
        // "name" and "code" count as role texts only for an assignment; the user's own "name" is
        // not tested above.
        if (containsAny(roleText(a, {"role", "role_name", "role_code", "name", "code"}),
                        {"owner", "admin", "manager", "pemilik"}))
            return true;
    }
    return false;
}

bool isCashierRole(const QJsonArray &assignments)
{
    // No wildcard here: "*" and "all" do not make a cashier.
    return anyAssignmentPermission(assignments, [](const QString &p) { return p.startsWith(QLatin1String("pos.")); });
}

bool isEmployeeRole(const QJsonArray &assignments)
{
    for (const QJsonValue &e : assignments) {
        if (!e.isObject())
            continue;
        const QJsonObject a = e.toObject();
        if (anyText(a.value(QLatin1String("permissions")),
                    [](const QString &p) { return p.startsWith(QLatin1String("attendance.")); }))
            return true;
        // Being present is enough, whatever the value: a "branch_id" of "abc" passes here although
        // loginBranchId reads no branch from it.
        if (json::isPresent(a.value(QLatin1String("branch_id"))))
            return true;
    }
    return false;
}

bool hasPosPermission(const QJsonArray &assignments)
{
    // The user record is not passed on, so a business or a group held there does not open this
    // card.
    if (isOwnerRole(assignments))
        return true;
    return anyAssignmentPermission(assignments, [](const QString &p) {
        return equalsAny(p, {"*", "all"}) || p.startsWith(QLatin1String("pos."));
    });
}

bool hasPayrollPermission(const QJsonArray &assignments, const std::optional<QJsonObject> &user)
{
    return hasHrPermission(assignments, user, isPayrollPermission);
}

bool hasAttendancePermission(const QJsonArray &assignments, const std::optional<QJsonObject> &user)
{
    return hasHrPermission(assignments, user, isAttendancePermission);
}

// First settles on one list, then looks for a match in it. A source that is neither an array nor
// an object leaves the list empty, and the answer is false.
bool hasKasbonPermission(const QJsonValue &source)
{
    QJsonArray list;
    if (source.isArray()) {
        list = source.toArray();
    } else if (source.isObject()) {
        const QJsonObject o = source.toObject();
        // "roles" stands in only for a missing or null "assignments", not for one of another type.
        const QJsonValue taken = json::first(o, {"assignments", "roles"});
        // An empty list does not count as an answer, so "permissions" is tried next. With
        // "assignments" [] and "permissions" ["pos.kasbon"], the list becomes ["pos.kasbon"] and
        // its plain text matches below. A list with elements wins, and the object's "permissions"
        // are then not read.
        if (taken.isArray() && !taken.toArray().isEmpty())
            list = taken.toArray();
        else if (o.value(QLatin1String("permissions")).isArray())
            list = o.value(QLatin1String("permissions")).toArray();
    }
    for (const QJsonValue &e : list) {
        if (e.isObject()) {
            const QJsonObject a = e.toObject();
            // Containment accepts more than the exact names, for example "credit.view" or
            // "report.piutang".
            if (anyText(a.value(QLatin1String("permissions")), [](const QString &p) {
                    return equalsAny(p, {"*", "all", "sales.kasbon", "pos.kasbon"})
                        || containsAny(p, {"kasbon", "piutang", "credit"});
                }))
                return true;
            const QString role = roleText(a, {"role", "role_code", "permission", "code"});
            if (equalsAny(role, {"*", "all"}) || containsAny(role, {"kasbon", "sales.kasbon"}))
                return true;
        } else {
            // A plain "credit" alone does not qualify, unlike a permission inside an assignment.
            const QString t = lowered(e);
            if (equalsAny(t, {"*", "all", "sales.kasbon", "pos.kasbon"}) || containsAny(t, {"kasbon", "piutang"}))
                return true;
        }
    }
    return false;
}

// Narrower than passesLoginGate2: a branch or an "attendance." permission alone is not enough
// here.
bool passesStartupGate(const QJsonArray &assignments)
{
    return isOwnerRole(assignments) || isCashierRole(assignments);
}

// The widest gate: the payroll and attendance tests also accept wildcards and the user's own
// permissions.
bool passesLoginGate1(const QJsonArray &assignments, const std::optional<QJsonObject> &user)
{
    return isOwnerRole(assignments, user) || isCashierRole(assignments) || isEmployeeRole(assignments)
        || hasAttendancePermission(assignments, user) || hasPayrollPermission(assignments, user);
}

// Leaves the user record out. An account with no assignments but a "business" on its user passes
// gate 1 as an owner and fails here, because an empty list satisfies none of the three tests.
bool passesLoginGate2(const QJsonArray &assignments)
{
    return isOwnerRole(assignments) || isCashierRole(assignments) || isEmployeeRole(assignments);
}

bool routesToOwner(const QJsonArray &assignments)
{
    // Must ask the same question as the gates, without the user, so that owner routing rests on
    // the assignments alone.
    return isOwnerRole(assignments);
}
