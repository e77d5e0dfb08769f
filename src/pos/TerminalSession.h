#pragma once
// What the terminal's parts need of the session: its server, bearer token, branch and cashier,
// and requests built from them. The terminal hands the session over as its page is given one;
// the parts read it from here, never from the terminal.
#include "ApiClient.h"
#include "SessionContext.h"

#include <QObject>
#include <QPointer>

#include <optional>

class TerminalSession : public QObject
{
    Q_OBJECT
public:
    explicit TerminalSession(QObject *parent = nullptr) : QObject(parent) {}

    SessionContext *session() const { return m_session; }
    void setSession(SessionContext *session);

    // The session's server and token; without a session, the stored server and no token.
    QString baseUrl() const;
    QString token() const;
    // The branch chosen for the session, else the cashier's own.
    std::optional<qint64> branchId() const;
    // A request to that server for `path`, with the token and the usual deadline.
    ApiRequest request(const QString &path) const;

signals:
    void sessionChanged();

private:
    QPointer<SessionContext> m_session;
};
