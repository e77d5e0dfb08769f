#pragma once
// Typed reads of the signed-in user and the assignments login returned. The raw JSON stays
// what the server sent; these only read it (leniently, as the server's numbers may be text).
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The business a user or an assignment belongs to.
struct BusinessInfo {
    QString name;
    QString logo;        // a path or URL on the API server; empty when none
    QString logoBase64;  // an inline logo; empty when none
    bool present = false;

    static BusinessInfo from(const QJsonValue &business);
};

// One element of the assignment list: a plain role or permission word, or an object.
struct RoleAssignment {
    QJsonValue raw;
    bool plain = false;          // a bare word (kept in `word`)
    QString word;
    std::optional<qint64> branchId;
    QString branchName;          // "branch_name", else "branch"."name"
    QStringList permissions;
    QStringList roleNames;
    QString role;                // the first of "role", "role_name", "role_code", "name", "code", "permission"
    QString businessName;        // "business_name", else "business"."name"

    static RoleAssignment from(const QJsonValue &element);
    static QList<RoleAssignment> listFrom(const QJsonArray &assignments);
};

// "employee"."first_name" and "last_name" joined and trimmed; empty when there is no employee
// object or both are blank.
QString employeeFullName(const QJsonObject &user);

// The first character of a name in upper case (whole even outside the basic plane), else the
// fallback.
QString initialOf(const QString &name, const QString &fallback);

// The user record as the fields screens show.
struct UserRecord {
    QJsonObject raw;
    QString name;                // "name", else "username"; empty when neither
    QString email;
    std::optional<qint64> branchId;
    std::optional<QString> avatar;  // none when missing or null
    BusinessInfo business;

    static UserRecord from(const QJsonObject &user);
};
