#pragma once
// The base of every screen that works inside a session: the one `session` property a view sets
// when the page is pushed. The session is shared, never copied.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "SessionContext.h"

class SessionScreen : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(SessionContext *session READ session WRITE setSession NOTIFY sessionChanged)
public:
    explicit SessionScreen(QObject *parent = nullptr) : QObject(parent) {}

    SessionContext *session() const { return m_session; }
    void setSession(SessionContext *session);

signals:
    void sessionChanged();

protected:
    // The session's API base and whether it holds a token; without a session, the stored ones.
    QString sessionApiBase() const;
    bool sessionHasToken() const;

    // Called after the session changed (also to none); connect to its signals here.
    virtual void sessionSet() {}

private:
    QPointer<SessionContext> m_session;
};
