#pragma once
// What one request gave back. Kept apart from the client so the code that reads answers can be
// built and checked without the network or coroutines.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

struct ApiResult {
    // Cancelled: the owner given to ApiClient was destroyed (or aborted it) before an answer.
    // OutcomeUnknown: a write that may have reached the server but got no whole answer (its
    // deadline passed or the connection closed after it went out, or the answer's body was cut
    // off); the server may or may not have done it. A write that never left this machine (also
    // one whose deadline passed before it was sent) is a NetworkError. Reads never give it; a
    // read whose body was cut off is a NetworkError.
    enum class Kind { Answered, TimedOut, NetworkError, NotJson, Cancelled, OutcomeUnknown };
    Kind kind = Kind::NetworkError;
    int status = 0;      // HTTP status when the server answered (also for NotJson)
    QJsonValue body;     // the decoded JSON (Answered only)
    QByteArray raw;      // the body bytes as received
    QString error;       // the platform's description of a network failure
    QDateTime serverDate; // the answer's "Date" header (UTC); invalid without one

    bool answered() const { return kind == Kind::Answered; }
    bool outcomeUnknown() const { return kind == Kind::OutcomeUnknown; }
    // What a write's result leaves open: no whole answer, or an answer that says the server may
    // have done it or may do it later (any 5xx, a proxy's 502/504 among them, 408, 429). Such a
    // write is settled by a read or by the user, never sent again by itself.
    bool writeUnsettled() const;
    QJsonObject object() const { return body.toObject(); }
    // The envelope's "status" is the boolean true.
    bool statusTrue() const;
    // The envelope's "status" is the boolean false.
    bool statusFalse() const;
    // The common success rule: HTTP 200 with "status" true.
    bool ok() const { return answered() && status == 200 && statusTrue(); }
    // The envelope's "message" when it is a non-empty text.
    QString message() const;
    QJsonValue data() const { return object().value(QLatin1String("data")); }
    // For the log: the status, the body's size and, where the body holds lists, how many items
    // each has ("HTTP 200, 5321 bytes, data.employees: 12 items"); never what the body says.
    // The log is a file support asks for; an answer carries names, phones and addresses.
    QString logSummary() const;
};
