#pragma once
// Pure rules of customer credit (kasbon): reading server rows into records, the filter, the
// overdue test, the summary, customer groups and their badges, the merge of a fetched list
// with what was written here but not yet confirmed, and the texts the kasbon screen shows.
// A record is a JSON object as it is cached; amounts in it are numbers.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "Money.h"

struct ApiResult;

namespace kasbon {

// Keys this client adds to the records and repayments it writes.
inline const QString kClientRef = QStringLiteral("client_ref");     // the write's Idempotency-Key
inline const QString kSyncStatus = QStringLiteral("sync_status");   // "pending" or "rejected"
inline const QString kQueuedAt = QStringLiteral("queued_at");       // epoch ms of the write
inline const QString kStatusBefore = QStringLiteral("status_before"); // a repayment's record status before it
inline const QString kIsSample = QStringLiteral("is_sample");
// A write's facts for reading a list that echoes nothing back.
inline const QString kWentOut = QStringLiteral("went_out");       // it reached the wire (the outcome may be unknown)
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
RecordFacts factsOf(const QJsonObject &record);
QList<RecordFacts> factsOf(const QJsonArray &records);

// Something left to pay and a due date before `now`.
bool isOverdue(const QJsonObject &record, const QDateTime &now);
// The search text and the status filter ("all", "unpaid", "partial", "overdue", "paid").
bool passesFilter(const QJsonObject &record, const QString &search, const QString &filter, const QDateTime &now);
QJsonArray filterRecords(const QJsonArray &records, const QString &search, const QString &filter, const QDateTime &now);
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
Summary summarise(const QJsonArray &records, const QDate &today);
Summary summarise(const QList<RecordFacts> &records, const QDate &today);

// Whether a record or a repayment still waits for the server.
bool isPending(const QJsonObject &entry);
// Whether a record holds a repayment that waits for the server.
bool hasPendingRepayment(const QJsonObject &record);
// A waiting write that went out and got no answer: the server may hold it.
bool isUnsure(const QJsonObject &entry);
// A waiting write whose look-alikes the server lists already: counted nowhere until settled.
bool isHeld(const QJsonObject &entry);
// "BELUM PASTI" (went out, no answer) or "BELUM TERKIRIM" (never left); "" when it waits for nothing.
QString pendingLabel(const QJsonObject &entry);
// The same for a record and the repayments on it.
QString recordPendingLabel(const QJsonObject &record);

// A look-alike is never taken for a write alone, whoever made it: kasbon rows carry no cashier,
// shift or till, so one made by another till for the same customer, amount and notes while this
// write was on its way looks the same. Only a row or payment echoing the write's reference
// settles it; look-alikes hold it, out of every figure, for the cashier to decide.
// Whether a listed row may be the new kasbon `pending` (same customer by contact id, else name
// and phone; same amount; the same notes and due date where the row carries them). Its day
// decides nothing: whether it is new is told by the list read right before the send.
bool createLooksLike(const QJsonObject &pending, const QJsonObject &row);
// The ids of the listed records that already look like `pending` (before it goes out).
QJsonArray lookAlikeIds(const QJsonArray &records, const QJsonObject &pending);
// What a repayment on `record` must not take for itself: the payments listed there now.
QJsonArray listedPaymentKeys(const QJsonObject &record);
// What the server had paid on `record`: its paid amount less the waiting payments applied here.
Money serverPaid(const QJsonObject &record);
// What the payments listed on `record` that `keys` name ("<note id>/<payment>") paid together.
Money listedPaid(const QJsonObject &record, const QJsonArray &keys);

struct CustomerGroup {
    QString key;
    QString customerName;
    QString customerPhone;
    QJsonValue customerAvatar;
    Money totalDebt, totalPaid, totalRemaining;
    Money totalWaiting; // repayments not settled yet, beside the remaining
    int kasbonCount = 0;
    int unpaidCount = 0;
    bool hasOverdue = false;
    bool isSample = false;  // built from sample records
    bool hasPending = false; // a record or repayment in it not yet sent
    bool hasUnsure = false;  // one of those went out without an answer
    QJsonArray invoices;
};
QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QDateTime &now);
// The same with the records' facts already read (one per record, in order).
QList<CustomerGroup> groupByCustomer(const QJsonArray &records, const QList<RecordFacts> &facts, const QDateTime &now);

// The paid share of a group, 0 to 1 (0 without a total).
double paidFraction(const CustomerGroup &g);
// 100 times the paid share, halves rounding up.
int paidPercent(const CustomerGroup &g);
struct Badge {
    QString text;
    QColor colour;
};
Badge statusBadge(const CustomerGroup &g);
// The record that "Bayar Kas Bon" pays: the first with something left beside its waiting
// repayments that is neither a sample nor waiting for the server. -1 when none.
int payTarget(const CustomerGroup &g);

// The filter badge's short name.
QString filterName(const QString &filter);
// The cashier recorded on a repayment: the employee's names, else "name", "username", "Kasir".
QString cashierName(const QJsonObject &user);
// "5/3/2024"; "-" for nothing; a text that is no date as it stands. A time with a zone shows
// its local date.
QString formatDate(const QString &text);

// How the server took a write.
enum class WriteOutcome { Accepted, Refused, Pending };
WriteOutcome classifyWrite(const ApiResult &r);
// Whether a write got as far as the wire (a pending one may then be on the server).
bool wentOut(const ApiResult &r);
// What the cashier's "Kirim Ulang" came to. It looks at the server's list first and sends only
// when the look went through and still shows nothing of the write.
enum class ResendOutcome {
    NotWaiting, // nothing waits under that key, or it is being looked at or sent now
    LookFailed, // the list could not be read: nothing sent
    OnServer,   // the look found it: settled, nothing sent
    LookAlikes, // the server lists look-alikes: the cashier decides, nothing sent
    TooEarly,   // the look found nothing, but too soon after the send to tell: nothing sent
    Missing,    // only a look was asked: it found nothing, late enough; it may now be sent again
    Accepted,
    Refused,
    Unknown, // sent again, again without an answer
    NotSent, // it could not leave this time either
};
// A refusal's text: the body's "message", else "Gagal memproses transaksi.".
QString refusalMessage(const ApiResult &r);
// Where a write without an answer stands after the read that followed it.
enum class WaitState {
    Settled,    // the list echoed it: it is on the server
    LookAlikes, // the list holds look-alikes: the cashier decides
    Unsure,     // went out, nothing of it listed yet: the server may still be working on it
    NotSent,    // it never left
};
// Where a waiting write (by its reference) stands in the cached records.
WaitState waitStateOf(const QJsonArray &records, const QString &ref);
// What the cashier is told of a write without an answer, after what the read found. Never
// "berhasil" unless the list holds it.
QString pendingWriteMessage(bool create, const QString &customer, Money amount, WaitState state);

// A fetched list joined with the cache it replaces: records and repayments written here that
// wait for the server (or whose reference is in `recent`, written while the fetch ran) are kept:
// pending records at the head, pending repayments applied again to their row (also to the row
// that confirms the record they were taken on). A row or a repayment echoing a reference
// settles it; nothing else does. A write that went out whose look-alikes the list holds (new
// since the list read right before it went out: a row of the same customer, amount, notes and
// due date; a payment of the same amount, method and notes on its note, or the note's paid
// amount grown by it) waits, held out of every figure, for the cashier; which they are is kept
// with it. `settled` receives the references settled. The till's own records (`own`: the ids of
// kasbon rows, "<note id>/<payment>" for payments) this till was answered with or the cashier took
// for a write are never a look-alike of another write.
QJsonArray mergeFetched(const QJsonArray &server, const QJsonArray &cache, const QSet<QString> &recent,
                        QStringList *settled = nullptr, const QSet<QString> &own = {});

// A write made here that got no definite answer: it waits in the cache until the cashier sends
// it again (with its first key and body) or a fetch shows the server holds it.
struct UnsentWrite {
    QString ref;     // its Idempotency-Key and "client_ref"
    bool create = false; // a new kasbon; else a repayment
    QString customer, invoice;
    Money amount;
    QString createdAt;
    qint64 queuedAt = 0;
    bool wentOut = false; // it may be on the server
    int lookAlikes = 0;   // new look-alikes the server lists
    // From its life in the store of unsettled writes (a write that went out):
    QDateTime lookDue;       // when a look may tell that it is not there, as the wall clock went when read
    qint64 lookDueMono = -1; // the same on the clock that does not step (Clock::monotonicMs)
    QDateTime sentAt;        // its latest send: one wait per send
    bool wasMissing = false; // a look after its send found nothing: a later look-alike may be it, stored late
    bool mayResend = false;  // a look late enough found nothing: it may go out again
    // Kept for another server (named here): looked for and sent again only there.
    QString elsewhere;
};
// The unsent writes of the cached records, oldest first.
QList<UnsentWrite> unsentWrites(const QJsonArray &records);
// What a waiting write's row says of the `count` look-alikes the server lists (1 or more),
// worded for one or for several; `wasMissing`: they turned up after a look had found nothing.
QString lookAlikeNote(int count, bool wasMissing);

// A repayment applied to a record: the entry at the head of its repayments and, once settled,
// remaining − amount, paid + amount and the status; one still waiting for the server is held
// beside the figures (KasbonWaiting).
QJsonObject applyRepayment(QJsonObject record, const QJsonObject &entry);
// The change undone: the entry removed and its amount given back (a held entry gave nothing).
QJsonObject undoRepayment(QJsonObject record, const QString &clientRef);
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

// A quick button's amount: the share of the remaining amount, whole rupiah, halves away from 0.
qint64 quickAmount(Money remaining, double share);
// What the repayment form's estimate shows for the typed text (read as a typed amount, 0 when
// refused): whether it pays the kasbon off, else what is left.
struct RepaymentEstimate {
    bool paysOff = false;
    Money left;
};
RepaymentEstimate estimateAfter(Money remaining, const QString &typed);
// An amount above the remaining by less than a rupiah (the rounded "100%" of a remaining amount
// with a fraction) settles exactly the remaining amount; any other amount stays.
Money settledAmount(Money amount, Money remaining);

// A new kasbon's due date as the form shows it: "Selasa, 12 Maret 2024".
QString dueDateLabel(const QDate &day);
// Its initial value: the opening moment plus seven days.
QDateTime defaultDueDate(const QDateTime &openedAt);

// A due date as "dd/MM/yyyy" from the calendar date it carries; none when it does not read.
std::optional<QDate> dueDay(const QJsonObject &record);

} // namespace kasbon
