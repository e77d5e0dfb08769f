#pragma once
// The kasbon cache of one server and user: the notes as this till last read and wrote them, and
// the repayment log. A note of one server is never read against another's list, so both are kept
// per server ("kasbon_list:<server>/uid:<id>", "kasbon_repayments:<server>/uid:<id>"). Samples are
// never stored. A waiting write is kept here with its status ("pending": it never left; "sent":
// it went out, and its life is in the store of unsettled writes); what it was listed beside
// lives with that life (KasbonCacheForm). An older cache is taken over as it is first read
// (KasbonOlderCaches).
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "KasbonFacts.h"

class KasbonCache
{
public:
    // `server` the API base as the session names it (any form of its address files together);
    // `user` the signed-in user's record.
    KasbonCache(QString server, QJsonObject user);

    const QString &server() const { return m_server; }
    const QJsonObject &user() const { return m_user; }

    QString listKey() const;
    QString logKey() const;
    QString readAtKey() const;
    // The notes; empty when the cache cannot be read. What a waiting write was listed beside is
    // read apart (KasbonMarks::book).
    QJsonArray notes() const;
    // Replaces the notes (samples left out).
    void keep(const QJsonArray &records) const;
    // The repayments made here, newest first.
    QJsonArray repaymentLog() const;
    void logRepayment(const QJsonObject &entry) const;

    kasbon::Summary summary() const;
    // When the server last answered the list whole (kept with the notes); invalid when unknown.
    QDateTime readAt() const;
    void noteRead(const QDateTime &at) const;
    // A new kasbon or a repayment waits for the server.
    bool holdsWaitingWrites() const;

    // The user's part of the keys: its id (else its outlet's), "default" when it names none.
    static QString uidOf(const QJsonObject &user);
    // The list and log of every user who holds a waiting write: it is sent after the next login.
    static QStringList keysKeptAtLogout();

private:
    QString m_server;
    QJsonObject m_user;
};
