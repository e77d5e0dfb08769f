#pragma once
// A kasbon record as it is cached: a JSON object (amounts in it are numbers) read from a server
// row, with the keys this client adds to the records and repayments it writes, whether one waits
// for the server, a repayment applied to it, its goods lines, and its times and dates as written
// and shown.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "Money.h"

namespace kasbon {

// Keys this client adds to the records and repayments it writes.
inline const QString kClientRef = QStringLiteral("client_ref");     // the write's Idempotency-Key
inline const QString kSyncStatus = QStringLiteral("sync_status");   // "pending" or "rejected"
inline const QString kQueuedAt = QStringLiteral("queued_at");       // epoch ms of the write
inline const QString kStatusBefore = QStringLiteral("status_before"); // a repayment's record status before it
inline const QString kIsSample = QStringLiteral("is_sample");
// It reached the wire (the outcome may be unknown); in the cache as "sent".
inline const QString kWentOut = QStringLiteral("went_out");
// A waiting write's marks, for reading a list that echoes nothing back. They live with its life
// in the store of unsettled writes (KasbonMarks), never in the cache.
inline const QString kSentDays = QStringLiteral("sent_days");     // the local days ("yyyy-MM-dd") it went out on
inline const QString kSeenBefore = QStringLiteral("seen_before"); // look-alike rows or payments listed before it went out
inline const QString kPaidBefore = QStringLiteral("paid_before"); // a repayment: what its note had paid on the server before
inline const QString kLookAlikes = QStringLiteral("look_alikes"); // new look-alikes the last list held; it counts nowhere then
inline const QString kLookAlikeKeys = QStringLiteral("look_alike_keys"); // which rows or payments those were
// Kept in the store of unsettled writes (PendingWrites) while its outcome is unknown; one that is
// gone from there was set aside by the cashier.
inline const QString kFiled = QStringLiteral("filed");
// The list could not be read right before it went out: what is "new" is not known, so a
// look-alike never settles it alone (the cashier does).
inline const QString kUnreadBefore = QStringLiteral("unread_before");
// Which of "notes" and "due_date" a listed row carried (the others are this till's defaults).
inline const QString kCarried = QStringLiteral("carried");
inline const QString kPending = QStringLiteral("pending");
inline const QString kRejected = QStringLiteral("rejected");

// Local time as written into records: "2024-03-05T14:30:00.123" (no zone).
QString isoLocal(const QDateTime &t);
// An ISO 8601 date or date-time ("T" or a space); a date alone is local midnight; a zone is
// honoured. None when it does not read.
std::optional<QDateTime> parseIsoTime(const QString &text);

// A server row as a record; none when the row cannot be read (not an object, a customer
// avatar that is no text, items that are no list, an item that is no object).
std::optional<QJsonObject> recordFromRow(const QJsonValue &row, const QDateTime &now);

// A record's amount under `key`, read leniently (0 when unreadable).
Money amountOf(const QJsonObject &record, const QString &key);
Money remainingOf(const QJsonObject &record);
// A record's or a repayment's reference (its write's Idempotency-Key); "" when it has none.
QString refOf(const QJsonObject &entry);

// The calendar day a time text starts with ("yyyy-MM-dd..."), read without parsing the whole
// time: zone offsets run from -12 to +14 hours, so the instant's local day here lies within two
// days of it.
std::optional<QDate> leadingDay(QStringView text);

// Waiting writes' marks by their reference, read from where they live (KasbonMarks::book).
using MarkBook = QHash<QString, QJsonObject>;
// The mark `key` of the write `entry`; undefined when it has none.
QJsonValue markOf(const MarkBook &marks, const QJsonObject &entry, const QString &key);

// Whether a record or a repayment still waits for the server.
bool isPending(const QJsonObject &entry);
// Whether a record holds a repayment that waits for the server.
bool hasPendingRepayment(const QJsonObject &record);
// A waiting write that went out and got no answer: the server may hold it.
bool isUnsure(const QJsonObject &entry);
// A waiting write whose look-alikes the server lists already: counted nowhere until settled.
bool isHeld(const QJsonObject &entry, const MarkBook &marks);
// "BELUM PASTI" (went out, no answer) or "BELUM TERKIRIM" (never left); "" when it waits for nothing.
QString pendingLabel(const QJsonObject &entry);
// The same for a record and the repayments on it.
QString recordPendingLabel(const QJsonObject &record);

// A repayment applied to a record: the entry at the head of its repayments and, once settled,
// remaining − amount, paid + amount and the status; one still waiting for the server is held
// beside the figures (KasbonWaiting).
QJsonObject applyRepayment(QJsonObject record, const QJsonObject &entry);
// The change undone: the entry removed and its amount given back (a held entry gave nothing).
QJsonObject undoRepayment(QJsonObject record, const QString &clientRef, const MarkBook &marks);
// A waiting entry held on a record without changing its figures.
QJsonObject holdRepayment(QJsonObject record, const QJsonObject &entry);

// One goods line as every view and the recap read it: the name ("name", "item_name",
// "product_name", else "Barang"), the quantity as a real number ("qty", else "quantity"; 1 when
// missing or unreadable), the unit price ("price", else "unit_price"; 0) and their product.
struct GoodsLine {
    QString name;
    double qty = 1;
    Money unitPrice;
    Money amount;
};
GoodsLine readGoodsLine(const QJsonValue &line);
QList<GoodsLine> goodsLines(const QJsonObject &record);
// 2 → "2", 2.5 → "2.5".
QString qtyText(double qty);

// The cashier recorded on a repayment: the employee's names, else "name", "username", "Kasir".
QString cashierName(const QJsonObject &user);
// "5/3/2024"; "-" for nothing; a text that is no date as it stands. A time with a zone shows
// its local date.
QString formatDate(const QString &text);
// A due date as "dd/MM/yyyy" from the calendar date it carries; none when it does not read.
std::optional<QDate> dueDay(const QJsonObject &record);

} // namespace kasbon
