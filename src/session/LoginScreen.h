#pragma once
// The login page: server choice (cloud or a self-hosted server), e-mail and password. Holds the
// form's state and runs the login; the view only lays it out.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include "ApiClient.h"
#include "Pages.h"
#include <optional>

#include "SessionContext.h"

class LoginScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString host READ hostText WRITE setHostText NOTIFY hostChanged)
    // "online" (the cloud server) or "offline"; any stored value other than "online" is self-hosted.
    Q_PROPERTY(QString serverMode READ serverMode WRITE setServerMode NOTIFY serverModeChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY serverModeChanged)
    // "URL API: " and the API base the host field gives, updated at every keystroke.
    Q_PROPERTY(QString apiPreview READ apiPreview NOTIFY hostChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(bool remember READ remember WRITE setRemember NOTIFY rememberChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // Field messages from the last press of "Masuk"; empty when the field passed.
    Q_PROPERTY(QString emailError READ emailError NOTIFY validationChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY validationChanged)
    Q_PROPERTY(QString hostError READ hostError NOTIFY validationChanged)
public:
    explicit LoginScreen(QObject *parent = nullptr);

    // The addresses derived from the server choice at login.
    Q_INVOKABLE static QString getApiUrl(const QString &mode, const QString &host);
    static QString getAttendanceApiUrl(const QString &mode, const QString &host);
    static QString getServerStaticBase(const QString &mode, const QString &host);

    // Field rules, each giving the message to show or the empty text.
    static const QRegularExpression &emailPattern();
    static QString validateEmail(const QString &email);
    static QString validatePassword(const QString &password);
    // Only a self-hosted server needs a host.
    static QString validateHost(const QString &mode, const QString &host);

    // The branch the point of sale works for: the "branch_id" of the first assignment holding a
    // "pos." permission, else the user's own "branch_id"; none when neither reads as a whole number.
    static std::optional<qint64> loginBranchId(const QJsonValue &assignments, const QJsonValue &user);

    // The connection failure text for the API base in use.
    static QString connectionFailedText(const QString &apiBase);

    // What the login answer means: an error to show, or the session to store and the page to
    // open (the owner's console or the employee launcher). Both role gates are applied here.
    struct LoginOutcome {
        QString error;
        QString token;
        QJsonValue user;          // the user object, or null
        QJsonArray assignments;
        std::optional<qint64> branchId;
        Pages::Page destination = Pages::Login;
    };
    static LoginOutcome readLoginAnswer(const ApiResult &answer, const QString &apiBase);

    QString email() const { return m_email; }
    void setEmail(const QString &v);
    QString password() const { return m_password; }
    void setPassword(const QString &v);
    // The host field as typed; not host(), which reads as QUrl::host() to whoever follows the calls.
    QString hostText() const { return m_host; }
    void setHostText(const QString &v);
    QString serverMode() const { return m_serverMode; }
    void setServerMode(const QString &v);
    bool offline() const { return m_serverMode != QLatin1String("online"); }
    QString apiPreview() const;
    bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool v);
    bool remember() const { return m_remember; }
    void setRemember(bool v);
    bool loading() const { return m_loading; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }
    QString hostError() const { return m_hostError; }

    // Reads the stored server choice into the form (on opening).
    Q_INVOKABLE void loadServerConfig();
    // The "Masuk" button: validates, then logs in (ignored while a login runs).
    Q_INVOKABLE void handleLogin();
    Q_INVOKABLE void togglePasswordHidden() { setPasswordHidden(!m_passwordHidden); }
    // "Lupa Sandi?": the reset runs through the admin only.
    Q_INVOKABLE void forgotPassword();

signals:
    void emailChanged();
    void passwordChanged();
    void hostChanged();
    void serverModeChanged();
    void passwordHiddenChanged();
    void rememberChanged();
    void loadingChanged();
    void validationChanged();
    // A message for the red snack bar.
    void errorShown(const QString &message);
    // The login succeeded: the view replaces itself with `destination`, handing on `session`.
    void loggedIn(Pages::Page destination, SessionContext *session);

private:
    bool validate();
    void setLoading(bool v);
    void failWith(const QString &message);
    QCoro::Task<void> runLogin();

    QString m_email;
    QString m_password;
    QString m_host;
    QString m_serverMode = QStringLiteral("online");
    bool m_passwordHidden = true;
    bool m_remember = false;
    bool m_loading = false;
    QString m_emailError;
    QString m_passwordError;
    QString m_hostError;
};
