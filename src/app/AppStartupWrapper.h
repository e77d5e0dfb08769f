#pragma once
// The first page: restores the stored session, verifies it with the server and decides which
// page shows — the login, the owner's console or the employee launcher.
#include "Pages.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

#include "SessionContext.h"

class AppStartupWrapper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    // Login, OwnerMain or NuvHome once decided.
    Q_PROPERTY(Pages::Page destination READ destination NOTIFY changed)
    // The restored session; null when the login shows.
    Q_PROPERTY(SessionContext *session READ session NOTIFY changed)
public:
    explicit AppStartupWrapper(QObject *parent = nullptr);

    bool checking() const { return m_checking; }
    Pages::Page destination() const { return m_destination; }
    SessionContext *session() const { return m_session; }

    // Runs the start-up check once; the outcome becomes this object's state.
    Q_INVOKABLE void checkSession();

signals:
    void changed();
    void finished();

private:
    QCoro::Task<void> runCheck();
    void decide(Pages::Page destination);

    bool m_started = false;
    bool m_checking = true;
    Pages::Page m_destination = Pages::Startup;
    QPointer<SessionContext> m_session;
};
