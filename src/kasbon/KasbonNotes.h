#pragma once
// The kasbon notes as read: the list from the first endpoint that answers it ("/kasbon/list",
// "/kasbon", "/orders?payment_method=kasbon"), page by page, merged into the cache of its server
// and user (a row that echoes a waiting write's reference settles it; look-alikes hold it for
// the cashier); else the cache; else the samples. Every complete read is a look for the waiting
// writes (KasbonWriteLife).
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include "KasbonFacts.h"

// Where a fetched list came from.
struct KasbonList {
    enum class Source { Server, Cache, Samples };
    QJsonArray records; // filtered
    QList<kasbon::RecordFacts> facts; // one per record, in order
    kasbon::MarkBook marks;           // of the waiting writes among them
    Source source = Source::Samples;
    // When the server answered the list shown (from the cache: its last whole read; invalid
    // when not known).
    QDateTime readAt;
};

namespace kasbon {

// The notes a search and a status chip leave. Never fails. `owner` (a screen) aborts the
// requests when it goes.
QCoro::Task<KasbonList> fetchNotes(QString apiBase, QString search, QString statusFilter, QString token, QJsonObject user,
                                   QObject *owner = nullptr);
// A fresh read of the whole list (merged into the cache): true when the server answered it.
QCoro::Task<bool> listedNow(QString apiBase, QString token, QJsonObject user);

// Writes made in this process, in order: a fetch that started before one of them may not hold
// it yet, so the merge keeps it.
void noteWrite(const QString &ref);

} // namespace kasbon
