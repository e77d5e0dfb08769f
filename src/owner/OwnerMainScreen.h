#pragma once
// The owner's home page: the server badge, the greeting header with the business caption, the
// menu tiles the owner may open, the reload of the stored user and the logout.
#include "SessionScreen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One tile of the owner's menu; `key` names the page a tap opens.
struct OwnerTile {
    QString key; // "monitor", "pos", "attendance", "pin", "payroll"
    QString title;
    QString subtitle;
    QString icon;
    QString tone; // the tile's accent, "#RRGGBB"
    bool operator==(const OwnerTile &) const = default;
};

// How the menu's tiles lie in the room the page gives them: as many columns as make the tiles
// largest while all of them show whole, each tile `aspect` times as wide as high, none wider than
// a tile needs to be.
struct TileGrid {
    int columns = 1;
    double cellWidth = 0;
    double cellHeight = 0;
    bool operator==(const TileGrid &) const = default;
};

class OwnerMainScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // The page's own copy of the user, replaced when the stored record is read again.
    Q_PROPERTY(QVariantMap localUser READ localUserMap NOTIFY localUserChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY localUserChanged)
    Q_PROPERTY(QString userInitial READ userInitial NOTIFY localUserChanged)
    Q_PROPERTY(QString greetingLine READ greetingLine NOTIFY localUserChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY localUserChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY localUserChanged)
    Q_PROPERTY(bool isCloudMode READ isCloudMode NOTIFY serverModeChanged)
    Q_PROPERTY(QString serverBadge READ serverBadge NOTIFY serverModeChanged)
    // [{key, title, subtitle, icon, tone}] in grid order.
    Q_PROPERTY(QVariantList tiles READ tileList NOTIFY givenChanged)
public:
    explicit OwnerMainScreen(QObject *parent = nullptr);

    static QString displayNameOf(const QJsonObject &user);
    static QString initialOf(const QString &name);
    static QString businessNameOf(const QJsonObject &user, const QJsonArray &assignments);
    static QList<OwnerTile> tilesFor(const QJsonArray &assignments, const QJsonObject &user);
    // `count` tiles in `width` x `height`, `spacing` between them; never smaller than `minWidth`
    // (the page then scrolls) nor wider than `maxWidth`.
    static TileGrid menuGrid(int count, double width, double height, double spacing, double aspect = 1.1,
                             double minWidth = 120, double maxWidth = 280);

    QVariantMap localUserMap() const { return m_localUser.toVariantMap(); }
    QString displayName() const { return displayNameOf(m_localUser); }
    QString userInitial() const { return initialOf(displayName()); }
    QString greetingLine() const;
    QString businessName() const { return businessNameOf(m_localUser, m_assignments); }
    QString avatarUrl() const;
    bool isCloudMode() const { return m_isCloudMode; }
    QString serverBadge() const;
    QVariantList tileList() const;

    // menuGrid as {columns, cellWidth, cellHeight}.
    Q_INVOKABLE QVariantMap tileGrid(int count, double width, double height, double spacing) const;
    Q_INVOKABLE void open();
    Q_INVOKABLE void checkServerMode();
    // Re-reads "auth_user" (after the profile page closes); a record that is not an object is
    // not applied.
    Q_INVOKABLE void reloadLocalUser();
    // The confirmed logout: the server and printer settings survive.
    Q_INVOKABLE void handleLogout();

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void givenChanged();
    void localUserChanged();
    void serverModeChanged();

protected:
    void sessionSet() override;

private:
    QJsonObject m_user;
    QJsonArray m_assignments;
    QJsonObject m_localUser;
    bool m_opened = false;
    bool m_isCloudMode = false;
};
