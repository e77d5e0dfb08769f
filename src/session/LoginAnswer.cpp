// Reading the login answer: pure, apart from the screen, so it can be fuzzed without the
// network or coroutines.
#include "LoginScreen.h"
#include "Json.h"
#include "RoleRules.h"

namespace {

const QString kLoginFailed = QStringLiteral("Login gagal. Periksa kembali email dan sandi Anda.");
const QString kGate1Refused =
    QStringLiteral("Akses ditolak. Akun Anda tidak memiliki hak akses atau penugasan cabang yang valid.");
const QString kGate2Refused = QStringLiteral("Akses ditolak. Akun Anda tidak memiliki penugasan yang valid.");

// A branch id is any whole number, as a number or as text ("12", 12.0, "12.00"); anything else
// (12.5, "abc", "") is none.
std::optional<qint64> branchIdFrom(const QJsonValue &v)
{
    return json::wholeOpt(v);
}

bool holdsPosPermission(const QJsonObject &assignment)
{
    const QJsonValue perms = assignment.value(QLatin1String("permissions"));
    if (!perms.isArray())
        return false;
    const QJsonArray list = perms.toArray();
    for (const QJsonValue &p : list) {
        if (json::text(p).toLower().startsWith(QLatin1String("pos.")))
            return true;
    }
    return false;
}

} // namespace

std::optional<qint64> LoginScreen::loginBranchId(const QJsonValue &assignments, const QJsonValue &user)
{
    if (assignments.isArray()) {
        const QJsonArray list = assignments.toArray();
        for (const QJsonValue &a : list) {
            if (!a.isObject())
                continue;
            const QJsonObject o = a.toObject();
            if (json::isPresent(o.value(QLatin1String("branch_id"))) && holdsPosPermission(o)) {
                if (const auto id = branchIdFrom(o.value(QLatin1String("branch_id"))))
                    return id;
                break;
            }
        }
    }
    if (user.isObject()) {
        const QJsonValue own = user.toObject().value(QLatin1String("branch_id"));
        if (json::isPresent(own))
            return branchIdFrom(own);
    }
    return std::nullopt;
}

QString LoginScreen::connectionFailedText(const QString &apiBase)
{
    return QStringLiteral("Gagal terhubung ke server. Pastikan host ") + apiBase + QStringLiteral(" aktif.");
}

LoginScreen::LoginOutcome LoginScreen::readLoginAnswer(const ApiResult &r, const QString &apiBase)
{
    LoginOutcome out;
    const QString unreadable = connectionFailedText(apiBase);
    // No answer, an answer that is not JSON, or JSON that is not an envelope.
    if (!r.answered() || !r.body.isObject()) {
        out.error = unreadable;
        return out;
    }
    if (r.status != 200 || !r.statusTrue()) {
        // A "message" that is not text is an unreadable answer, not a refusal.
        const QJsonValue message = r.object().value(QLatin1String("message"));
        if (json::isPresent(message) && !message.isString())
            out.error = unreadable;
        else
            out.error = r.message().isEmpty() ? kLoginFailed : r.message();
        return out;
    }
    const QJsonValue data = r.data();
    const QJsonValue token = data.toObject().value(QLatin1String("token"));
    if (!data.isObject() || !token.isString()) {
        out.error = unreadable;
        return out;
    }
    const QJsonObject d = data.toObject();
    const QJsonValue user = d.value(QLatin1String("user"));
    const QJsonValue assignments = d.value(QLatin1String("assignments"));
    // Absent, null or not a list: no assignments.
    const QJsonArray list = assignments.toArray();
    const std::optional<QJsonObject> userObject =
        user.isObject() ? std::optional<QJsonObject>(user.toObject()) : std::nullopt;

    if (!passesLoginGate1(list, userObject)) {
        out.error = kGate1Refused;
        return out;
    }
    // An account admitted only through its user record cannot be routed: it is refused before
    // any of its session is written, so nothing of it stays behind.
    if (!passesLoginGate2(list)) {
        out.error = kGate2Refused;
        return out;
    }
    out.token = token.toString();
    out.user = userObject ? QJsonValue(*userObject) : QJsonValue(QJsonValue::Null);
    out.assignments = list;
    out.branchId = loginBranchId(assignments, user);
    out.destination = routesToOwner(list) ? Pages::OwnerMain : Pages::NuvHome;
    return out;
}
