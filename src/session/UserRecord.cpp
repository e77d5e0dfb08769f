/*
 * Turns loosely typed JSON about the user and the assignments into plain structs; parts that are
 * missing or of the wrong shape end up empty instead of failing. UserRecord::from reads the nested
 * business through BusinessInfo::from, and listFrom runs RoleAssignment::from on each element, so
 * the list keeps its length and order.
 */
#include "UserRecord.h"
#include "Json.h"

namespace {

QStringList texts(const QJsonValue &list)
{
    QStringList out;
    const QJsonArray a = list.toArray();
    for (const QJsonValue &v : a)
        out << json::text(v);
    return out;
}

QString nameIn(const QJsonValue &holder)
{
    // A holder that is a bare value, such as "branch": 5, gives an empty name and not "5".
    return holder.isObject() ? json::text(holder.toObject().value(QLatin1String("name"))) : QString();
}

} // namespace

BusinessInfo BusinessInfo::from(const QJsonValue &business)
{
    BusinessInfo b;
    if (!business.isObject())
        return b;
    const QJsonObject o = business.toObject();
    b.present = true;
    b.name = json::text(o.value(QLatin1String("name")));
    b.logo = json::text(o.value(QLatin1String("logo")));
    b.logoBase64 = json::text(o.value(QLatin1String("logo_base64")));
    return b;
}

RoleAssignment RoleAssignment::from(const QJsonValue &element)
{
    RoleAssignment a;
    a.raw = element;
    if (!element.isObject()) {
        // For the element "cashier" the text lands in word while role stays empty, so a reader has
        // to look at plain first.
        a.plain = true;
        a.word = json::text(element);
        return a;
    }
    const QJsonObject o = element.toObject();
    a.branchId = json::wholeOpt(o.value(QLatin1String("branch_id")));
    a.branchName = json::text(o.value(QLatin1String("branch_name")));
    // Tests the text and not the key, so an empty "branch_name" falls back to the nested name too.
    if (a.branchName.isEmpty())
        a.branchName = nameIn(o.value(QLatin1String("branch")));
    a.permissions = texts(o.value(QLatin1String("permissions")));
    a.roleNames = texts(o.value(QLatin1String("role_names")));
    a.role = json::text(json::first(o, {"role", "role_name", "role_code", "name", "code", "permission"}));
    a.businessName = json::text(o.value(QLatin1String("business_name")));
    if (a.businessName.isEmpty())
        a.businessName = nameIn(o.value(QLatin1String("business")));
    return a;
}

QList<RoleAssignment> RoleAssignment::listFrom(const QJsonArray &assignments)
{
    QList<RoleAssignment> out;
    out.reserve(assignments.size());
    for (const QJsonValue &v : assignments)
        out << from(v);
    return out;
}

UserRecord UserRecord::from(const QJsonObject &user)
{
    UserRecord u;
    u.raw = user;
    u.name = json::text(json::first(user, {"name", "username"}));
    u.email = json::text(user.value(QLatin1String("email")));
    u.branchId = json::wholeOpt(user.value(QLatin1String("branch_id")));
    const QJsonValue avatar = user.value(QLatin1String("avatar"));
    // Without this check the optional would be set for a missing avatar as well.
    if (json::isPresent(avatar))
        u.avatar = json::text(avatar);
    u.business = BusinessInfo::from(user.value(QLatin1String("business")));
    return u;
}

QString employeeFullName(const QJsonObject &user)
{
    const QJsonValue employee = user.value(QLatin1String("employee"));
    if (!employee.isObject())
        return {};
    const QJsonObject e = employee.toObject();
    // The trim removes the joining space when one part is blank: "Ani" and "" give "Ani".
    return (json::text(e.value(QLatin1String("first_name"))) + u' ' + json::text(e.value(QLatin1String("last_name"))))
        .trimmed();
}

QString initialOf(const QString &name, const QString &fallback)
{
    if (name.isEmpty())
        return fallback;
    // QString counts UTF-16 units, and a character outside the basic plane takes two; cutting
    // after one would leave half a pair.
    const int length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}
