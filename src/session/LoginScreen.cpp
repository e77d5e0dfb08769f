/*
 * Runs the login form: the setters hold what the user typed, handleLogin checks it, and the
 * coroutine runLogin does the rest. runLogin stores the addresses the server choice gives, posts
 * the credentials and hands the answer to readLoginAnswer, which returns either an error text or a
 * complete session. A good answer goes on in fixed order: token saved, session begun and stored,
 * business logo cached, loggedIn emitted. m_loading marks a login in progress and keeps a second
 * one from starting.
 */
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

// Blanks around the address are ignored here, and runLogin trims them too, so the text tested is
// the text sent. The empty case comes first because the pattern would report it as a format error.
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

// An equal value returns early, so a view that writes back what it was just told does not set off
// an endless round of signals. The other setters keep the same rule.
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

void LoginScreen::setHostText(const QString &v)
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
    // The mode is fixed to "offline" so that the preview follows the host field; with "online"
    // serverApiUrl would ignore the host.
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

// Goes through the setters so that the view is notified. With nothing stored, the form starts as
// "online" with an empty host.
void LoginScreen::loadServerConfig()
{
    const LocalStore &store = LocalStore::instance();
    setServerMode(store.getString(SessionKeys::serverMode).value_or(QStringLiteral("online")));
    setHostText(store.getString(SessionKeys::serverIp).value_or(QString()));
}

void LoginScreen::forgotPassword()
{
    emit errorShown(QStringLiteral("Layanan lupa kata sandi hanya tersedia melalui admin."));
}

bool LoginScreen::validate()
{
    // All three checks run before the result is formed, so every faulty field gets its message in
    // one press, and a field that now passes has its old message cleared.
    m_emailError = validateEmail(m_email);
    m_passwordError = validatePassword(m_password);
    m_hostError = validateHost(m_serverMode, m_host);
    emit validationChanged();
    return m_emailError.isEmpty() && m_passwordError.isEmpty() && m_hostError.isEmpty();
}

void LoginScreen::failWith(const QString &message)
{
    setLoading(false);
    emit errorShown(message);
}

void LoginScreen::handleLogin()
{
    // runLogin sets m_loading before it first suspends, so a second press during the request ends
    // here.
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
        // Stored trimmed, so loadServerConfig later shows the host without the blanks that were
        // typed around it.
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
    // Each refusal in readLoginAnswer fills in an error text, so an empty one means that both
    // gates were passed.
    if (!outcome.error.isEmpty()) {
        failWith(outcome.error);
        co_return;
    }

    // The token first: until the user is stored with it, no start-up takes a half-written session.
    const bool inKeychain = co_await guarded(this, TokenVault::instance().save(outcome.token));
    SessionContext *session = SessionContext::begin({outcome.token, outcome.user, outcome.assignments,
                                                     outcome.branchId, currentApiBaseUrl()});
    // The session records where the token ended up: in the keychain if the save succeeded,
    // otherwise in the file.
    session->storeSession(inKeychain ? SessionContext::TokenInKeychain : SessionContext::TokenInFile);

    // A null user turns into an empty object here, so `business` is then undefined and
    // cacheBusinessLogo only removes the previous logo.
    const QJsonValue business = outcome.user.toObject().value(QLatin1String("business"));
    co_await guarded(this, cacheBusinessLogo(business, currentApiBaseUrl()));
    setLoading(false);
    // Emitted last because the view replaces itself on this signal; the session is stored and the
    // logo step finished by then.
    emit loggedIn(outcome.destination, session);
}
