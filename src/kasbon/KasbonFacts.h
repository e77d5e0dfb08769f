#pragma once
// What the kasbon list and its summary read of the cached records: each record's facts read
// once, the search and status filter, the overdue test, and the summary cards' figures.
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "KasbonRecord.h"
#include "Money.h"

namespace kasbon {

// What the list, its groups and the summary read of a record, read once: a keystroke filters
// and groups thousands, and reading a JSON object costs far more than these fields.
struct RecordFacts {
    QString name;              // "customer_name" as text ("" when it is none)
    bool nameReadable = false; // a text, number or flag
    QString phone, invoice;
    QString status; // lower-cased; "unpaid" when missing
    QString due;    // "due_date" as written
    Money total, paid, remaining;
    Money waiting; // repayments not settled yet: beside the figures, in none of them
    bool sample = false;
    bool pending = false; // the record or one of its repayments waits for the server
    bool unsure = false;  // one of those went out without an answer
    bool held = false;    // a new record the server may already list: counted nowhere
    struct Repayment {
        QString at; // "created_at" as written
        Money amount;
    };
    QList<Repayment> repayments;
};
// `marks`: the waiting writes' marks (KasbonMarks::book).
RecordFacts factsOf(const QJsonObject &record, const MarkBook &marks);
QList<RecordFacts> factsOf(const QJsonArray &records, const MarkBook &marks);

// Something left to pay and a due date before `now`.
bool isOverdue(const QJsonObject &record, const QDateTime &now);
// The same over its facts.
bool isOverdue(const RecordFacts &facts, const QDateTime &now);
// The search text and the status filter ("all", "unpaid", "partial", "overdue", "paid").
bool passesFilter(const QJsonObject &record, const QString &search, const QString &filter, const QDateTime &now,
                  const MarkBook &marks);
QJsonArray filterRecords(const QJsonArray &records, const QString &search, const QString &filter, const QDateTime &now,
                         const MarkBook &marks);
// The positions of the records that pass, over their facts.
QList<qsizetype> matchingRecords(const QList<RecordFacts> &facts, const QString &search, const QString &filter,
                                 const QDateTime &now);

struct Summary {
    Money totalDebt;
    int unpaidCount = 0;
    int debtorCount = 0;
    Money todayRepayments;
};
// Over the cached records; repayments count on the local date they were made.
Summary summarise(const QJsonArray &records, const QDate &today, const MarkBook &marks);
Summary summarise(const QList<RecordFacts> &records, const QDate &today);

} // namespace kasbon
