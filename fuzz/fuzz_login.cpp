// The login answer and the start-up profile check on any status and body: no session comes from
// a refused or unreadable answer, an accepted one always names its page, and nothing crashes.
// Input: one byte picks how the request ended, one the HTTP status, the rest is the body.
#include "FuzzCheck.h"
#include "LoginScreen.h"
#include "RoleRules.h"
#include "StartupCheck.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <iterator>

namespace {

ApiResult resultFrom(const QByteArray &input)
{
    static const int statuses[] = {200, 201, 204, 301, 400, 401, 403, 404, 408, 422, 429, 500, 502, 503, 0, 200};
    ApiResult r;
    const auto kind = input.size() > 0 ? quint8(input.at(0)) % 5 : 0;
    r.kind = static_cast<ApiResult::Kind>(kind);
    r.status = input.size() > 1 ? statuses[quint8(input.at(1)) % std::size(statuses)] : 200;
    r.raw = input.mid(2);
    if (r.kind == ApiResult::Kind::Answered) {
        // As the client decodes: a body that is not JSON is its own kind.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.raw, &error);
        if (error.error != QJsonParseError::NoError)
            r.kind = ApiResult::Kind::NotJson;
        else
            r.body = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    } else if (r.kind != ApiResult::Kind::NotJson) {
        r.status = 0;
    }
    return r;
}

} // namespace

VELKO_FUZZ_TARGET(login)
{
    const ApiResult r = resultFrom(input);

    const LoginScreen::LoginOutcome out = LoginScreen::readLoginAnswer(r, QStringLiteral("http://10.0.0.2/api/v1"));
    const bool admitted = out.error.isEmpty();
    FUZZ_CHECK(admitted == (out.destination != Pages::Login));
    if (admitted) {
        FUZZ_CHECK(r.ok());
        const QJsonValue token = r.data().toObject().value(QLatin1String("token"));
        FUZZ_CHECK(token.isString() && out.token == token.toString());
        FUZZ_CHECK(out.destination == Pages::OwnerMain || out.destination == Pages::NuvHome);
        FUZZ_CHECK(out.user.isObject() || out.user.isNull());
        const std::optional<QJsonObject> user =
            out.user.isObject() ? std::optional<QJsonObject>(out.user.toObject()) : std::nullopt;
        FUZZ_CHECK(passesLoginGate1(out.assignments, user) && passesLoginGate2(out.assignments));
    } else {
        // Nothing of a refused answer may be stored.
        FUZZ_CHECK(out.token.isEmpty() && out.assignments.isEmpty() && !out.branchId);
    }

    const startup::ProfileVerdict verdict = startup::readProfileAnswer(r);
    if (r.status == 401 || r.status == 403)
        FUZZ_CHECK(verdict == startup::ProfileVerdict::SignOut);
    else if (!r.answered())
        FUZZ_CHECK(verdict == startup::ProfileVerdict::Offline);
    if (verdict == startup::ProfileVerdict::Refresh)
        FUZZ_CHECK(r.ok());
    if (r.answered() && r.statusFalse())
        FUZZ_CHECK(verdict == startup::ProfileVerdict::SignOut);
}
