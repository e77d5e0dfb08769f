#include "core/Guarded.h"
#include "LoginScreen.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "RoleRules.h"
#include "ServerAddresses.h"
#include "Session.h"
#include "SessionContext.h"
#include "TokenVault.h"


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

LoginScreen::LoginScreen(QObject *parent) : QObject(parent) {}

QString LoginScreen::getApiUrl(const QString &mode, const QString &host)
{
    return serverApiUrl(mode, host);
}

QString LoginScreen::getAttendanceApiUrl(const QString &mode, const QString &host)
{
    return serverAttendanceApiUrl(mode, host);
}

QString LoginScreen::getServerStaticBase(const QString &mode, const QString &host)
{
    return serverStaticBase(mode, host);
}

const QRegularExpression &LoginScreen::emailPattern()
{
    // Letters, digits, "_", "-" and "." before the "@"; labels each followed by "."; a last label of
    // 2 to 4 characters. \w stays ASCII as no Unicode option is set.
    static const QRegularExpression pattern(QStringLiteral(R"(^[\w.-]+@([\w-]+\.)+[\w-]{2,4}$)"));
    return pattern;
}

QString LoginScreen::validateEmail(const QString &email)
{
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Email wajib diisi");
    if (!emailPattern().match(trimmed).hasMatch())
        return QStringLiteral("Format email tidak valid");
    return {};
}

QString LoginScreen::validatePassword(const QString &password)
{
    // Not trimmed: a password of blanks is a password.
    return password.isEmpty() ? QStringLiteral("Kata sandi tidak boleh kosong") : QString();
}

QString LoginScreen::validateHost(const QString &mode, const QString &host)
{
    if (mode == QLatin1String("online"))
        return {};
    return host.trimmed().isEmpty() ? QStringLiteral("IP Address server wajib diisi") : QString();
}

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

void LoginScreen::setEmail(const QString &v)
{
    if (v == m_email)
        return;
    m_email = v;
    emit emailChanged();
}

void LoginScreen::setPassword(const QString &v)
{
    if (v == m_password)
        return;
    m_password = v;
    emit passwordChanged();
}

void LoginScreen::setHost(const QString &v)
{
    if (v == m_host)
        return;
    m_host = v;
    emit hostChanged();
}

void LoginScreen::setServerMode(const QString &v)
{
    if (v == m_serverMode)
        return;
    m_serverMode = v;
    emit serverModeChanged();
}

QString LoginScreen::apiPreview() const
{
    return QStringLiteral("URL API: ") + getApiUrl(QStringLiteral("offline"), m_host);
}

void LoginScreen::setPasswordHidden(bool v)
{
    if (v == m_passwordHidden)
        return;
    m_passwordHidden = v;
    emit passwordHiddenChanged();
}

void LoginScreen::setRemember(bool v)
{
    if (v == m_remember)
        return;
    m_remember = v;
    emit rememberChanged();
}

void LoginScreen::setLoading(bool v)
{
    if (v == m_loading)
        return;
    m_loading = v;
    emit loadingChanged();
}

void LoginScreen::loadServerConfig()
{
    const LocalStore &store = LocalStore::instance();
    setServerMode(store.getString(SessionKeys::serverMode).value_or(QStringLiteral("online")));
    setHost(store.getString(SessionKeys::serverIp).value_or(QString()));
}

void LoginScreen::forgotPassword()
{
    emit errorShown(QStringLiteral("Layanan lupa kata sandi hanya tersedia melalui admin."));
}

bool LoginScreen::validate()
{
    m_emailError = validateEmail(m_email);
    m_passwordError = validatePassword(m_password);
    m_hostError = validateHost(m_serverMode, m_host);
    emit validationChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty() && m_hostError.isEmpty();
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

void LoginScreen::failWith(const QString &message)
{
    setLoading(false);
    emit errorShown(message);
}

void LoginScreen::handleLogin()
{
    if (m_loading)
        return;
    if (!validate())
        return;
    runLogin();
}

QCoro::Task<void> LoginScreen::runLogin()
{
    setLoading(true);

    const QString email = m_email.trimmed();
    const QString password = m_password;
    const QString mode = m_serverMode;
    const QString host = m_host;

    const QString base = getApiUrl(mode, host);
    setCurrentApiBaseUrl(base);

    // The server choice is kept even when the login fails: the next start uses it.
    {
        LocalStore &store = LocalStore::instance();
        store.setString(SessionKeys::apiUrl, base);
        store.setString(SessionKeys::serverMode, mode);
        store.setString(SessionKeys::serverIp, host.trimmed());
        store.setString(SessionKeys::attendanceApiUrl, getAttendanceApiUrl(mode, host));
        store.setString(SessionKeys::serverStaticBase, getServerStaticBase(mode, host));
    }

    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    const ApiResult r = co_await guarded(
        this, ApiClient::instance().postJson(base, QStringLiteral("/login"), QString(), body, timing().request, this));

    const LoginOutcome outcome = readLoginAnswer(r, currentApiBaseUrl());
    if (!outcome.error.isEmpty()) {
        failWith(outcome.error);
        co_return;
    }

    // The token first: until the user is stored with it, no start-up takes a half-written session.
    const bool inKeychain = co_await guarded(this, TokenVault::instance().save(outcome.token));
    SessionContext *session = SessionContext::begin({outcome.token, outcome.user, outcome.assignments,
                                                     outcome.branchId, currentApiBaseUrl()});
    session->storeSession(inKeychain ? SessionContext::TokenInKeychain : SessionContext::TokenInFile);

    const QJsonValue business = outcome.user.toObject().value(QLatin1String("business"));
    co_await guarded(this, cacheBusinessLogo(business, currentApiBaseUrl()));
    setLoading(false);
    emit loggedIn(outcome.destination, session);
}
