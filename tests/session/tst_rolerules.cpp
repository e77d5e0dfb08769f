// Role and permission rules over assignment lists and user records, as the server sends them.
#include "RoleRules.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// A text that fails to parse gives a null document, whose array() is empty, and so does valid JSON
// with an object at the top. An assignments cell therefore needs its outer brackets: {"role":
// "owner"} alone would be tested as [].
QJsonArray arr(const char *jsonText)
{
    return QJsonDocument::fromJson(jsonText).array();
}

// The mirror case of arr(): a top-level array, though valid JSON, comes out here as an empty
// object, and checkJson() does not report that.
QJsonObject obj(const char *jsonText)
{
    return QJsonDocument::fromJson(jsonText).object();
}

// An optional user given as JSON text; nullptr means none.
std::optional<QJsonObject> user(const char *jsonText)
{
    // No user and an empty user are different inputs to the rules, so the null pointer becomes
    // nullopt and is not parsed into an empty object.
    if (!jsonText)
        return std::nullopt;
    return obj(jsonText);
}

// Guards against a typo in a table row silently turning into an empty list or object.
void checkJson(const char *jsonText)
{
    // The test functions pass nullptr when the user column is empty, and that is a valid case with
    // nothing to parse.
    if (!jsonText)
        return;
    QJsonParseError err{};
    QJsonDocument::fromJson(jsonText, &err);
    // A failed check records the JSON text as its message and returns from this helper, not from
    // the test function that called it.
    QVERIFY2(err.error == QJsonParseError::NoError, jsonText);
}

} // namespace

// Qt Test runs each private slot as a test and, before it, the slot of the same name plus _data,
// which fills the table; the test then runs once per row. The two names must match, or the table
// is not found. Most tables store JSON as text, so a row shows the input in the form the server
// sends, and the test function parses it just before calling the rule.
class TstRoleRules : public QObject
{
    Q_OBJECT

private slots:
    void ownerRole_data();
    void ownerRole();
    void cashierRole_data();
    void cashierRole();
    void employeeRole_data();
    void employeeRole();
    void posPermission_data();
    void posPermission();
    void payrollPermission_data();
    void payrollPermission();
    void attendancePermission_data();
    void attendancePermission();
    void kasbonPermission_data();
    void kasbonPermission();
    // It has no _data partner, so it runs once with values built directly in code.
    void kasbonPermissionOnNonContainers();
    void gates_data();
    void gates();
};

void TstRoleRules::ownerRole_data()
{
    // QFETCH looks a column up by this string and checks its type, so a renamed or retyped column
    // has to change in ownerRole() as well.
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<QByteArray>("userJson"); // empty: no user given
    QTest::addColumn<bool>("expected");

    // A null u is stored as an empty text, which ownerRole() turns back into no user. The text
    // "{}" stays a real user without fields.
    auto row = [](const char *name, const char *a, const char *u, bool e) {
        QTest::newRow(name) << QByteArray(a) << QByteArray(u ? u : "") << e;
    };
    row("empty", "[]", nullptr, false);
    row("empty with empty user", "[]", "{}", false);
    // Plain elements.
    row("plain owner", R"(["owner"])", nullptr, true);
    // Matching ignores case and looks inside the text: "Business OWNER" is lowered and found to
    // contain "owner".
    row("plain Business Owner upper", R"(["Business OWNER"])", nullptr, true);
    row("plain admin substring", R"(["tenant_admin"])", nullptr, true);
    row("plain pemilik", R"(["Pemilik"])", nullptr, true);
    row("plain manager", R"(["store_manager"])", nullptr, true);
    // As a plain element "platform" gives nothing, while the same word inside role_names does make
    // an owner.
    row("plain platform is not", R"(["platform"])", nullptr, false);
    row("plain cashier", R"(["cashier"])", nullptr, false);
    // Elements that are neither text nor object must be passed over without a match.
    row("plain number", R"([42])", nullptr, false);
    row("plain null and bool", R"([null, true])", nullptr, false);
    // role_names.
    row("role_names Platform", R"([{"role_names": ["Platform"]}])", nullptr, true);
    // The whole role_names list is searched: "Kasir" does not match, the second entry "Owner"
    // does.
    row("role_names Owner", R"([{"role_names": ["Kasir", "Owner"]}])", nullptr, true);
    row("role_names kasir only", R"([{"role_names": ["Kasir"]}])", nullptr, false);
    // A bare text is not treated as a list of one, so even the word "owner" has no effect here.
    row("role_names not array", R"([{"role_names": "owner"}])", nullptr, false);
    // Role text keys in order, first present non-null wins.
    row("role owner", R"([{"role": "Owner"}])", nullptr, true);
    row("role_name admin", R"([{"role_name": "Administrator"}])", nullptr, true);
    row("role_code manager", R"([{"role_code": "MANAGER"}])", nullptr, true);
    row("name pemilik", R"([{"name": "pemilik usaha"}])", nullptr, true);
    row("code owner", R"([{"code": "owner"}])", nullptr, true);
    // The first usable key decides alone. "kasir" is taken from role, does not match, and
    // role_name is not tried afterwards.
    row("role wins over role_name", R"([{"role": "kasir", "role_name": "owner"}])", nullptr, false);
    // A null counts as a missing key, so the search moves on to the next one.
    row("null role falls to role_name", R"([{"role": null, "role_name": "owner"}])", nullptr, true);
    row("role wins over name", R"([{"role": "cashier", "name": "Owner"}])", nullptr, false);
    // Role text has a narrower word list than role_names, where "Platform" is accepted.
    row("platform as role text is not", R"([{"role": "platform"}])", nullptr, false);
    // The kasbon rule does read this key, so the two key lists must not be merged into one.
    row("permission key is not a role text", R"([{"permission": "owner"}])", nullptr, false);
    row("branch_name is not read", R"([{"branch_name": "Owner Street"}])", nullptr, false);
    // One matching element is enough, wherever it stands and whatever the form of the elements
    // before it.
    row("second element owner", R"([{"role": "kasir"}, "admin"])", nullptr, true);
    // The user record, when given.
    row("user business object", "[]", R"({"business": {"name": "Toko"}})", true);
    // What counts is that business is an object. Its content does not matter, so {} qualifies
    // while null does not.
    row("user business empty object", "[]", R"({"business": {}})", true);
    row("user business null", "[]", R"({"business": null})", false);
    row("user group owner", "[]", R"({"groups": ["Owner"]})", true);
    row("user group superadmin", "[]", R"({"groups": ["superadmin"]})", true);
    // groups follows the narrower word list too: "superadmin" passes because it contains "admin",
    // "platform" does not.
    row("user group platform is not", "[]", R"({"groups": ["platform"]})", false);
    row("user groups not array", "[]", R"({"groups": "owner"})", false);
    row("user role manager", "[]", R"({"role": "Branch Manager"})", true);
    row("user role_code pemilik", "[]", R"({"role_code": "PEMILIK"})", true);
    // Role keys of the user follow the same rule of precedence as those of an assignment.
    row("user role wins over role_name", "[]", R"({"role": "kasir", "role_name": "owner"})", false);
    row("user null role falls through", "[]", R"({"role": null, "role_name": "owner"})", true);
    // In an assignment, name is one of the role texts; in a user record it is not, so a display
    // name containing "Owner" must not grant the role.
    row("user name is not a role text", "[]", R"({"name": "Owner Budi"})", false);
    // List and user are alternatives: a user role that does not match cannot take away what the
    // list grants.
    row("user cashier with owner assignment", R"(["owner"])", R"({"role": "kasir"})", true);
}

void TstRoleRules::ownerRole()
{
    QFETCH(QByteArray, assignments);
    QFETCH(QByteArray, userJson);
    QFETCH(bool, expected);
    checkJson(assignments.constData());
    checkJson(userJson.isEmpty() ? nullptr : userJson.constData());
    const QJsonArray a = arr(assignments.constData());
    const auto u = user(userJson.isEmpty() ? nullptr : userJson.constData());
    QCOMPARE(isOwnerRole(a, u), expected);
    // Without a user the call is repeated with one argument, so that leaving the user out is held
    // to the same result as passing nullopt.
    if (!u)
        QCOMPARE(isOwnerRole(a), expected);
}

// The cashier rule looks for a permission that starts with "pos." after lowering. It is
// deliberately tested against wildcards and owner roles, which must not make someone a cashier.
void TstRoleRules::cashierRole_data()
{
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QByteArray("[]") << false;
    QTest::newRow("pos.sell") << QByteArray(R"([{"permissions": ["pos.sell"]}])") << true;
    QTest::newRow("POS.Sell lowered") << QByteArray(R"([{"permissions": ["POS.Sell"]}])") << true;
    // The dot is part of the prefix, so the bare word "pos" falls short of it.
    QTest::newRow("pos without dot") << QByteArray(R"([{"permissions": ["pos"]}])") << false;
    // The prefix has to stand at the start: "x.pos.sell" contains "pos." but does not begin with
    // it.
    QTest::newRow("pos dot inside") << QByteArray(R"([{"permissions": ["x.pos.sell"]}])") << false;
    // The same input is true in posPermission_data(). Being a cashier and being allowed to use the
    // POS are separate questions.
    QTest::newRow("star") << QByteArray(R"([{"permissions": ["*"]}])") << false;
    QTest::newRow("all") << QByteArray(R"([{"permissions": ["all"]}])") << false;
    // Permissions are read from the permissions list of an object, so a plain text element is not
    // taken as a permission.
    QTest::newRow("plain pos.sell skipped") << QByteArray(R"(["pos.sell"])") << false;
    QTest::newRow("permissions not array") << QByteArray(R"([{"permissions": "pos.sell"}])") << false;
    QTest::newRow("second assignment") << QByteArray(R"([{"permissions": ["attendance.view"]}, {"permissions": ["kasbon", "pos.checkout"]}])") << true;
    QTest::newRow("owner is not cashier") << QByteArray(R"([{"role": "owner"}])") << false;
}

void TstRoleRules::cashierRole()
{
    QFETCH(QByteArray, assignments);
    QFETCH(bool, expected);
    checkJson(assignments.constData());
    QCOMPARE(isCashierRole(arr(assignments.constData())), expected);
}

// Two separate facts make an employee: a branch_id that is present and not null, or a permission
// starting with "attendance.".
void TstRoleRules::employeeRole_data()
{
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QByteArray("[]") << false;
    QTest::newRow("numeric branch_id") << QByteArray(R"([{"branch_id": 3}])") << true;
    QTest::newRow("text branch_id") << QByteArray(R"([{"branch_id": "3"}])") << true;
    // The test is for presence, not for a usable number. A check such as branch_id > 0 would break
    // this row and the text row above it.
    QTest::newRow("zero branch_id") << QByteArray(R"([{"branch_id": 0}])") << true;
    // A null branch_id is the same as none, and nothing else in this element qualifies.
    QTest::newRow("null branch_id") << QByteArray(R"([{"branch_id": null}])") << false;
    QTest::newRow("attendance. permission") << QByteArray(R"([{"permissions": ["Attendance.Clock"]}])") << true;
    QTest::newRow("attendance without dot") << QByteArray(R"([{"permissions": ["attendance"]}])") << false;
    // "hr.attendance.view" satisfies the attendance permission rule but not this one, which
    // accepts the prefix at the very start.
    QTest::newRow("hr.attendance is not") << QByteArray(R"([{"permissions": ["hr.attendance.view"]}])") << false;
    QTest::newRow("plain elements skipped") << QByteArray(R"(["attendance.clock", 5])") << false;
    QTest::newRow("pos only, no branch") << QByteArray(R"([{"permissions": ["pos.sell"]}])") << false;
    // The first element has neither a branch nor permissions, so the search must go on to the
    // second.
    QTest::newRow("later element with branch") << QByteArray(R"([{"role": "x"}, {"branch_id": 9}])") << true;
}

void TstRoleRules::employeeRole()
{
    QFETCH(QByteArray, assignments);
    QFETCH(bool, expected);
    checkJson(assignments.constData());
    QCOMPARE(isEmployeeRole(arr(assignments.constData())), expected);
}

// This rule is wider than the cashier rule: besides "pos." it accepts the wildcards "*" and "all"
// and whatever makes an owner.
void TstRoleRules::posPermission_data()
{
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QByteArray("[]") << false;
    QTest::newRow("star") << QByteArray(R"([{"permissions": ["*"]}])") << true;
    QTest::newRow("ALL") << QByteArray(R"([{"permissions": ["ALL"]}])") << true;
    QTest::newRow("pos.sell") << QByteArray(R"([{"permissions": ["pos.sell"]}])") << true;
    QTest::newRow("pos without dot") << QByteArray(R"([{"permissions": ["pos"]}])") << false;
    // "allow_pos" contains the letters "all", so the wildcard has to be compared as a whole word;
    // a substring search would let this row through.
    QTest::newRow("allow_pos is not all") << QByteArray(R"([{"permissions": ["allow_pos"]}])") << false;
    QTest::newRow("plain star skipped") << QByteArray(R"(["*"])") << false;
    QTest::newRow("owner by assignment") << QByteArray(R"([{"role": "owner"}])") << true;
    // A plain text is skipped as a permission but still read as a role, which is why "admin"
    // passes here and "*" in the row above does not.
    QTest::newRow("plain admin") << QByteArray(R"(["admin"])") << true;
    QTest::newRow("attendance only") << QByteArray(R"([{"permissions": ["attendance.clock"], "branch_id": 1}])") << false;
}

void TstRoleRules::posPermission()
{
    QFETCH(QByteArray, assignments);
    QFETCH(bool, expected);
    checkJson(assignments.constData());
    QCOMPARE(hasPosPermission(arr(assignments.constData())), expected);
}

// Payroll and attendance share one shape: the same rows with each rule's own words.
static void hrRows(const char *area, const char *dotted, const char *word, const char *local, const char *other)
{
    // The columns are declared here because the two _data slots do nothing but call this function.
    // The arguments are the area placed after "hr.", the prefix with its dot, the word that must
    // match whole, its local synonym, and the word of the other rule.
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<QByteArray>("userJson");
    QTest::addColumn<bool>("expected");

    // The text is inserted into the JSON as it is, so it must not contain quotes or backslashes.
    // perm("gaji") gives [{"permissions": ["gaji"]}].
    auto perm = [](const QString &p) {
        return QStringLiteral(R"([{"permissions": ["%1"]}])").arg(p).toUtf8();
    };
    // The same wrapping for a user record, which holds its permissions directly and not inside a
    // list of assignments.
    auto userPerm = [](const QString &p) {
        return QStringLiteral(R"({"permissions": ["%1"]})").arg(p).toUtf8();
    };
    const QString a = QLatin1String(area);
    const QString w = QLatin1String(word);
    // An empty QByteArray in the second column means no user, as in ownerRole_data().
    QTest::newRow("empty") << QByteArray("[]") << QByteArray() << false;
    QTest::newRow("star") << perm("*") << QByteArray() << true;
    QTest::newRow("all") << perm("All") << QByteArray() << true;
    // For payroll this is "hr.payroll_view". The area needs no dot after it, so "hr.payroll" works
    // as an open prefix.
    QTest::newRow("hr. prefix") << perm("hr." + a + "_view") << QByteArray() << true;
    QTest::newRow("hr. prefix upper") << perm(("HR." + a).toUpper()) << QByteArray() << true;
    QTest::newRow("dotted prefix") << perm(QLatin1String(dotted) + "view") << QByteArray() << true;
    QTest::newRow("word equals") << perm(w.toUpper()) << QByteArray() << true;
    QTest::newRow("local word") << perm(QLatin1String(local)) << QByteArray() << true;
    // "payrolls" is neither equal to "payroll" nor does it start with "payroll.", so it must fail.
    // This keeps the word match from turning into a plain prefix match.
    QTest::newRow("word plural") << perm(w + "s") << QByteArray() << false;
    QTest::newRow("word after prefix") << perm("my." + w) << QByteArray() << false;
    // "lihat_gaji" fails because the synonym has to match whole. The kasbon rule differs: there
    // "lihat_piutang" passes.
    QTest::newRow("local word inside") << perm(QLatin1String("lihat_") + local) << QByteArray() << false;
    // Payroll rows get "attendance" here and attendance rows get "payroll", so neither right may
    // leak into the other.
    QTest::newRow("other rule's word") << perm(QLatin1String(other)) << QByteArray() << false;
    QTest::newRow("other rule's hr. prefix") << perm(QLatin1String("hr.") + other) << QByteArray() << false;
    QTest::newRow("plain word skipped") << QStringLiteral(R"(["%1"])").arg(w).toUtf8() << QByteArray() << false;
    QTest::newRow("owner assignment") << QByteArray(R"(["owner"])") << QByteArray() << true;
    // The permission rules pass the user on to the owner check: a business object is enough, with
    // an empty list and no permissions at all.
    QTest::newRow("user business") << QByteArray("[]") << QByteArray(R"({"business": {"id": 1}})") << true;
    QTest::newRow("user permission") << QByteArray("[]") << userPerm(w) << true;
    QTest::newRow("user permission star") << QByteArray("[]") << userPerm("*") << true;
    // The strict word match holds for the user's own permissions as well.
    QTest::newRow("user permission not qualifying") << QByteArray("[]") << userPerm(w + "s") << false;
    QTest::newRow("user permissions not array") << QByteArray("[]")
                                               << QStringLiteral(R"({"permissions": "%1"})").arg(w).toUtf8() << false;
    QTest::newRow("user without permissions") << QByteArray("[]") << QByteArray("{}") << false;
}

void TstRoleRules::payrollPermission_data()
{
    // With these words the dotted row becomes "payroll.view" and the synonym row "gaji".
    hrRows("payroll", "payroll.", "payroll", "gaji", "attendance");
}

void TstRoleRules::payrollPermission()
{
    QFETCH(QByteArray, assignments);
    QFETCH(QByteArray, userJson);
    QFETCH(bool, expected);
    checkJson(assignments.constData());
    checkJson(userJson.isEmpty() ? nullptr : userJson.constData());
    const auto u = user(userJson.isEmpty() ? nullptr : userJson.constData());
    QCOMPARE(hasPayrollPermission(arr(assignments.constData()), u), expected);
}

void TstRoleRules::attendancePermission_data()
{
    // The mirror of the payroll call: the last argument is now the word that must be refused.
    hrRows("attendance", "attendance.", "attendance", "absensi", "payroll");
}

void TstRoleRules::attendancePermission()
{
    QFETCH(QByteArray, assignments);
    QFETCH(QByteArray, userJson);
    QFETCH(bool, expected);
    checkJson(assignments.constData());
    checkJson(userJson.isEmpty() ? nullptr : userJson.constData());
    const auto u = user(userJson.isEmpty() ? nullptr : userJson.constData());
    QCOMPARE(hasAttendancePermission(arr(assignments.constData()), u), expected);
}

void TstRoleRules::kasbonPermission_data()
{
    // One column serves both accepted shapes, a list of assignments or a whole user object;
    // kasbonPermission() picks the shape from the parsed text.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("expected");
    auto row = [](const char *name, const char *s, bool e) { QTest::newRow(name) << QByteArray(s) << e; };
    // A list.
    row("empty list", "[]", false);
    row("plain kasbon", R"(["kasbon"])", true);
    row("plain KASBON.view", R"(["KASBON.view"])", true);
    // Plain texts are searched for "kasbon" and "piutang" anywhere inside, unlike the whole-word
    // match of the HR rules.
    row("plain piutang", R"(["lihat_piutang"])", true);
    row("plain star", R"(["*"])", true);
    row("plain all", R"(["ALL"])", true);
    row("plain sales.kasbon", R"(["sales.kasbon"])", true);
    // "credit_sales" counts inside a permissions list, as a row below shows, but not as a plain
    // element.
    row("plain credit_sales not", R"(["credit_sales"])", false);
    row("plain pos.sell not", R"(["pos.sell"])", false);
    // "allowance" begins with "all", so this row fails if the wildcard is ever matched as a
    // prefix.
    row("plain allowance not all", R"(["allowance"])", false);
    row("permission credit_sales", R"([{"permissions": ["credit_sales"]}])", true);
    row("permission Piutang", R"([{"permissions": ["Piutang"]}])", true);
    row("permission star", R"([{"permissions": ["*"]}])", true);
    row("permission pos.kasbon", R"([{"permissions": ["pos.kasbon"]}])", true);
    row("permission pos.sell not", R"([{"permissions": ["pos.sell"]}])", false);
    row("permissions not array", R"([{"permissions": "kasbon"}])", false);
    row("role kasbon_officer", R"([{"role": "kasbon_officer"}])", true);
    row("role star", R"([{"role": "*"}])", true);
    row("role_code all", R"([{"role_code": "All"}])", true);
    // The permission key is read as a role text here, between role_code and code in the table,
    // although the owner rule ignores it.
    row("permission key kasbon", R"([{"permission": "sales.kasbon"}])", true);
    row("code kasbon", R"([{"code": "kasbon"}])", true);
    // Role texts accept "kasbon" and the wildcards but not "piutang", which passes as a plain text
    // or a permission.
    row("role piutang not", R"([{"role": "piutang"}])", false);
    row("role credit not", R"([{"role": "credit"}])", false);
    row("role wins over code", R"([{"role": "kasir", "code": "kasbon"}])", false);
    row("null role falls to code", R"([{"role": null, "code": "kasbon"}])", true);
    // role_name belongs to the owner rule's keys and not to these.
    row("role_name is not read", R"([{"role_name": "kasbon"}])", false);
    row("later element", R"(["pos.sell", {"permissions": ["kasbon.create"]}])", true);
    // A user object.
    row("user empty", "{}", false);
    row("user assignments", R"({"assignments": [{"permissions": ["kasbon.view"]}]})", true);
    // An empty assignments list does not end the search; the user's own permissions are still
    // looked at.
    row("user empty assignments, permissions", R"({"assignments": [], "permissions": ["kasbon.view"]})", true);
    // The key is present and not null, so roles does not replace it, even though the list is
    // empty.
    row("user empty assignments, roles not used", R"({"assignments": [], "roles": ["kasbon"]})", false);
    row("user null assignments, roles", R"({"assignments": null, "roles": ["kasbon"]})", true);
    row("user missing assignments, roles", R"({"roles": [{"role": "kasbon"}]})", true);
    // A text in assignments blocks roles just as an empty list does, yet supplies no elements
    // itself.
    row("user text assignments, roles not used", R"({"assignments": "x", "roles": ["kasbon"]})", false);
    // With assignments unusable and roles blocked, permissions decides, and "piutang" matches
    // there.
    row("user text assignments, permissions", R"({"assignments": "x", "roles": ["kasbon"], "permissions": ["piutang"]})", true);
    // A list with elements settles the answer. "pos.sell" does not match, and the permissions
    // beside it are not consulted.
    row("user assignments win over permissions", R"({"assignments": ["pos.sell"], "permissions": ["kasbon"]})", false);
    // The user's permissions are judged like plain elements, so "credit_sales" fails as it does in
    // a plain list.
    row("user permissions are plain texts", R"({"permissions": ["credit_sales"]})", false);
    row("user permissions not array", R"({"permissions": "kasbon"})", false);
}

void TstRoleRules::kasbonPermission()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, expected);
    checkJson(source.constData());
    const QJsonDocument doc = QJsonDocument::fromJson(source);
    // The rule takes a QJsonValue, so the document must be wrapped as the kind it holds. Calling
    // object() on a list would hand over {} and lose the input.
    const QJsonValue v = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    QCOMPARE(hasKasbonPermission(v), expected);
}

void TstRoleRules::kasbonPermissionOnNonContainers()
{
    QVERIFY(!hasKasbonPermission(QJsonValue()));
    // Undefined is what QJsonObject::value() returns for a missing key, so a caller may pass a
    // lookup straight in.
    QVERIFY(!hasKasbonPermission(QJsonValue(QJsonValue::Undefined)));
    QVERIFY(!hasKasbonPermission(QJsonValue(7)));
    // The text "kasbon" qualifies as an element of a list but not on its own.
    QVERIFY(!hasKasbonPermission(QJsonValue(QStringLiteral("kasbon"))));
    QVERIFY(!hasKasbonPermission(QJsonValue(true)));
}

void TstRoleRules::gates_data()
{
    // Each row runs one login through four decisions, so the table shows where they disagree.
    QTest::addColumn<QByteArray>("assignments");
    QTest::addColumn<QByteArray>("userJson"); // empty: the login answer's user was not an object
    QTest::addColumn<bool>("startup");
    QTest::addColumn<bool>("gate1");
    QTest::addColumn<bool>("gate2");
    QTest::addColumn<bool>("owner");

    // u must not be used to mean "no user" by being null; the rows write "" for that, and gates()
    // turns it into nullopt.
    auto row = [](const char *name, const char *a, const char *u, bool s, bool g1, bool g2, bool o) {
        QTest::newRow(name) << QByteArray(a) << QByteArray(u) << s << g1 << g2 << o;
    };
    row("nobody", "[]", "{}", false, false, false, false);
    row("nobody, no user", "[]", "", false, false, false, false);
    // An owner found in the list passes every gate and is the one kind of row here that is routed
    // to the owner side.
    row("owner by assignment", R"([{"role": "owner"}])", "{}", true, true, true, true);
    row("cashier", R"([{"branch_id": 2, "permissions": ["pos.sell"]}])", "{}", true, true, true, false);
    // Admitted and routed as an employee, but dropped at the next start.
    row("attendance only, no branch", R"([{"permissions": ["attendance.clock"]}])", "{}", false, true, true, false);
    // A branch alone makes an employee, which satisfies both login gates but not the startup gate.
    row("branch only", R"([{"branch_id": 4}])", "{}", false, true, true, false);
    // Admitted only through the user record: refused by gate 2.
    row("user business only", "[]", R"({"business": {"name": "Toko"}})", false, true, false, false);
    row("user payroll permission only", "[]", R"({"permissions": ["payroll"]})", false, true, false, false);
    row("user absensi permission only", "[]", R"({"permissions": ["absensi"]})", false, true, false, false);
    row("user owner group only", "[]", R"({"groups": ["owner"]})", false, true, false, false);
    // A payroll right in the list opens gate 1 alone. Gate 2 refuses it, although it reads the
    // same list.
    row("assignment payroll permission only", R"([{"permissions": ["hr.payroll"]}])", "{}", false, true, false, false);
    // The wildcard gives POS, payroll and attendance rights but makes neither a cashier nor an
    // employee nor an owner, so gate 2 refuses it.
    row("star permission only", R"([{"permissions": ["*"]}])", "{}", false, true, false, false);
    // The cashier assignment carries this login through the gates. Routing reads the list alone,
    // so the business object in the user record does not lead to the owner side.
    row("owner user with cashier assignment", R"([{"branch_id": 1, "permissions": ["pos.sell"]}])",
        R"({"business": {}})", true, true, true, false);
    // Role words for a cashier have no effect; the cashier rule needs a "pos." permission.
    row("plain kasir text", R"(["kasir"])", "{}", false, false, false, false);
}

void TstRoleRules::gates()
{
    QFETCH(QByteArray, assignments);
    QFETCH(QByteArray, userJson);
    QFETCH(bool, startup);
    QFETCH(bool, gate1);
    QFETCH(bool, gate2);
    QFETCH(bool, owner);
    checkJson(assignments.constData());
    const QJsonArray a = arr(assignments.constData());
    const auto u = user(userJson.isEmpty() ? nullptr : userJson.constData());
    QCOMPARE(passesStartupGate(a), startup);
    // Gate 1 is the one decision that receives the user record. That is why rows with an empty
    // list can pass it and fail the other three.
    QCOMPARE(passesLoginGate1(a, u), gate1);
    QCOMPARE(passesLoginGate2(a), gate2);
    QCOMPARE(routesToOwner(a), owner);
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstRoleRules)
#include "tst_rolerules.moc"
