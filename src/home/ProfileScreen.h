#pragma once
// The signed-in user's own record, with the photo and password changes. Everything shown comes
// from the values it is given; only the two changes talk to the server.
#include "SessionScreen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class ProfileScreen : public SessionScreen, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // The caller's current user record; the session's login-time record when none is given.
    Q_PROPERTY(QVariantMap userData READ userData WRITE setUserData NOTIFY givenChanged)
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY givenChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    Q_PROPERTY(QString email READ email NOTIFY userChanged)
    Q_PROPERTY(QString roleChip READ roleChip NOTIFY givenChanged)
    Q_PROPERTY(QString businessHeading READ businessHeading NOTIFY givenChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY userChanged)
    Q_PROPERTY(QString branchTotal READ branchTotal NOTIFY userChanged)               // "3 Cabang"
    Q_PROPERTY(QStringList assignedBranches READ assignedBranches NOTIFY givenChanged)
    Q_PROPERTY(QString branchName READ branchName NOTIFY userChanged)
    Q_PROPERTY(QString branchAddress READ branchAddress NOTIFY userChanged)
    Q_PROPERTY(QString branchPhone READ branchPhone NOTIFY userChanged)
    Q_PROPERTY(QString username READ username NOTIFY userChanged)
    Q_PROPERTY(QString userPhone READ userPhone NOTIFY userChanged)
    Q_PROPERTY(QString userAddress READ userAddress NOTIFY userChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY uploadingChanged)
    Q_PROPERTY(bool passwordBusy READ passwordBusy NOTIFY passwordBusyChanged)
    // A camera to take the photo with; without one only the file dialog is offered.
    Q_PROPERTY(bool hasCamera READ hasCamera CONSTANT)
public:
    explicit ProfileScreen(QObject *parent = nullptr);

    // This page's own owner test: a role name holding owner, admin, manager or pemilik, or a
    // group equal to one of the administrative groups.
    static bool isOwnerOf(const QJsonArray &assignments, const QJsonObject &user);
    // The first letters of the first two words (split at single blanks), else "U".
    static QString initialsOf(const QString &name);
    static QString displayNameOf(const QJsonObject &user);
    // The password form's own checks; an empty text when the form may be sent.
    static QString passwordFormError(const QString &current, const QString &next, const QString &confirm);

    QJsonObject user() const { return m_user; }
    QVariantMap userData() const { return m_given.toVariantMap(); }
    void setUserData(const QVariantMap &user);

    bool isOwner() const { return isOwnerOf(m_assignments, m_user); }
    QString displayName() const { return displayNameOf(m_user); }
    QString initials() const { return initialsOf(displayName()); }
    QString avatarUrl() const;
    QString email() const;
    QString roleChip() const;
    QString businessHeading() const;
    QString businessName() const;
    QString branchTotal() const;
    QStringList assignedBranches() const;
    QString branchName() const;
    QString branchAddress() const;
    QString branchPhone() const;
    QString username() const;
    QString userPhone() const;
    QString userAddress() const;
    QString appVersion() const { return QStringLiteral("v1.0.3-premium"); }
    bool isUploading() const { return m_uploading; }
    bool passwordBusy() const { return m_passwordRequest != nullptr; }
    bool hasCamera() const;

    // Takes the copy of the session's user; once. A view calls it when its properties are set.
    Q_INVOKABLE void open();
    // A picked picture (a local file): re-encoded as JPEG and sent as the new avatar.
    Q_INVOKABLE void pickAndUploadImage(const QUrl &file);
    // "Simpan" of the password dialog: checks the form, then sends it.
    Q_INVOKABLE void changePassword(const QString &current, const QString &next, const QString &confirm);
    // "Batal" while the password request waits: abandons it; the dialog shows its fields again.
    Q_INVOKABLE void cancelPasswordChange();

    void classBegin() override {}
    void componentComplete() override { open(); }

signals:
    void givenChanged();
    void userChanged();
    void uploadingChanged();
    void passwordBusyChanged();
    // The view shows a snack bar, green for a success.
    void toastShown(const QString &message, bool isSuccess);
    // The password was changed: the dialog closes.
    void passwordChanged();

private:
    QCoro::Task<void> upload(QString localPath);
    QCoro::Task<void> sendPassword(QString current, QString next, QString confirm);
    void showToast(const QString &message, bool isSuccess = false) { emit toastShown(message, isSuccess); }
    QString userText(std::initializer_list<const char *> path, const QString &fallback, bool blankFalls) const;

    void sessionSet() override;
    QJsonArray m_assignments;
    QJsonObject m_given;
    QJsonObject m_user;
    bool m_opened = false;
    bool m_uploading = false;
    // The running password request's owner; destroying it aborts the request.
    QPointer<QObject> m_passwordRequest;
};
