#pragma once
// The employee launcher: greeting, branch and role, the server badge, one card per module the
// user may open, the clock that keeps the greeting current, and the logout.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "Pages.h"
#include "SessionScreen.h"

// One module of the launcher's grid; `key` names the module a tap opens.
struct ModuleCard {
    QString key;   // "pos", "attendance", "payslip"
    QString title;
    QString subtitle;
    QString icon;  // an AppIcon name
    bool operator==(const ModuleCard &) const = default;
};

// The session goes on to the cashier hub unchanged; the header shows a copy of the user of its own.
class NuvHomeScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariantMap localUser READ localUserMap NOTIFY localUserChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY nowChanged)
    // greeting + ", " + name + " 👋"
    Q_PROPERTY(QString greetingLine READ greetingLine NOTIFY headerChanged)
    Q_PROPERTY(QString cashierName READ cashierName NOTIFY localUserChanged)
    Q_PROPERTY(QString userInitial READ userInitial NOTIFY localUserChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY localUserChanged)
    Q_PROPERTY(QString branchName READ branchName NOTIFY localUserChanged)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY givenChanged)
    Q_PROPERTY(bool isCloudMode READ isCloudMode NOTIFY serverModeChanged)
    Q_PROPERTY(QString serverBadge READ serverBadge NOTIFY serverModeChanged)
    // The bottom navigation's selection: "Beranda" always, as "Exit" only asks.
    Q_PROPERTY(int selectedNavIndex READ selectedNavIndex CONSTANT)
    // [{key, title, subtitle, icon}] in grid order.
    Q_PROPERTY(QVariantList cards READ cardList NOTIFY givenChanged)
    // This user's clockings on this server whose outcome is not known yet, kept on this till
    // (perhaps while another user was signed in): what each is, for the launcher to show.
    Q_PROPERTY(QStringList keptClockings READ keptClockings NOTIFY keptClockingsChanged)
    Q_PROPERTY(QString keptClockingsLine READ keptClockingsLine NOTIFY keptClockingsChanged)
public:
    explicit NuvHomeScreen(QObject *parent = nullptr);

    // Pure rules behind the header, the badge and the grid.
    static QString greetingForHour(int hour);
    static QString cashierNameOf(const QJsonObject &user);
    static QString initialOf(const QString &name);
    static QString branchNameOf(const QJsonArray &assignments, const QJsonObject &user);
    static QString roleLabelOf(const QJsonArray &assignments);
    // `storedMode` is the stored "server_mode" (none when missing); `storeReadable` false when
    // the store could not be read at all.
    static bool cloudModeFor(const std::optional<QString> &storedMode, bool storeReadable, const QString &apiBase);
    static QList<ModuleCard> moduleCardsFor(const QJsonArray &assignments, const QJsonObject &user);

    // The session's user and assignments (empty without a session).
    QJsonObject user() const;
    QJsonArray assignments() const;

    QJsonObject localUser() const { return m_localUser; }
    QVariantMap localUserMap() const { return m_localUser.toVariantMap(); }
    QDateTime now() const { return m_now; }
    QString greeting() const;
    QString greetingLine() const;
    QString cashierName() const;
    QString userInitial() const;
    QString avatarUrl() const;
    QString branchName() const;
    QString roleLabel() const;
    bool isCloudMode() const { return m_isCloudMode; }
    QString serverBadge() const;
    int selectedNavIndex() const { return 0; }
    QList<ModuleCard> cards() const;
    QVariantList cardList() const;
    bool clockRunning() const { return m_clock.isActive(); }
    QStringList keptClockings() const { return m_keptClockings; }
    QString keptClockingsLine() const { return m_keptClockings.join(QStringLiteral("; ")); }
    // Reads them again (the attendance page may have settled them).
    Q_INVOKABLE void reloadKeptClockings();

    // Opening: copies the session's user, starts the clock and decides the badge. Runs once; a
    // view calls it when its properties are set (componentComplete).
    Q_INVOKABLE void open();
    Q_INVOKABLE void checkServerMode();
    // Re-reads "auth_user" into the header's copy (after the profile page closes).
    Q_INVOKABLE void reloadLocalUser();
    // Opens the module of a card: emits pageRequested with its page.
    Q_INVOKABLE void openModule(const QString &key);
    Q_INVOKABLE void navigateToPOS() { openModule(QStringLiteral("pos")); }
    Q_INVOKABLE void navigateToAttendance() { openModule(QStringLiteral("attendance")); }
    Q_INVOKABLE void navigateToPayslip() { openModule(QStringLiteral("payslip")); }
    // "Keluar": ends the session; the server and printer settings survive.
    Q_INVOKABLE void logout();

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void givenChanged();
    void localUserChanged();
    void nowChanged();
    void headerChanged();
    void serverModeChanged();
    void keptClockingsChanged();
    // The view pushes `page` above the launcher, in the same session.
    void pageRequested(Pages::Page page);

protected:
    void sessionSet() override;

private:
    void tick();
    void givenUpdated();

    QJsonObject m_localUser;
    QDateTime m_now;
    QTimer m_clock;
    bool m_opened = false;
    bool m_isCloudMode = false;
    QStringList m_keptClockings;
};
