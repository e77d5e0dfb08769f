#pragma once
// Which stored sale, if any, is the one a write stored when its answer never came. Pure rules:
// the look that reads the server (StoredSaleFinder) hands them what it read.
//
// A stored sale is that write's only when the till can show it was not on the server before the
// write went out (it is missing from the shift's sales read before the send), it is of this
// cashier, branch and shift where it says so, and it agrees with every field the write fixed
// that the stored record carries. A field the record does not carry is not judged; a field it
// carries and that differs rules it out, except the fields a server may keep in its own form
// (the cashier, the member, the method and the paid amount): those rule out only once this
// server has shown it stores them as sent (SaleEchoes); until then a stored sale that differs
// only there is the cashier's to confirm. Clocks and zones never decide: the server's times only
// sort and show a list.
#include "Money.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace pos {

// What the write fixed of the sale it would store. Empty or unset fields are not judged.
struct ExpectedSale {
    // The lines as sent: "product_id" / "product_name", "variant_id" / "variant_name", "qty",
    // "price" (the unit price, add-ons included) and "addons" ("addon_id" / "addon_name").
    QJsonArray lines;
    std::optional<Money> total;
    QString method;                  // "cash", "qris", "kasbon", ...
    std::optional<Money> paid;
    QString referenceNo;             // the payment's reference; empty when it was sent as none
    bool referenceFixed = false;     // whether the write sent a reference field at all
    // The customer: a member's id, or none with the walk-in name (trimmed; empty when none).
    bool customerFixed = false;
    std::optional<qint64> contactId;
    QString walkinName;
    // Who stores it: a record that names another cashier ("user_id" / "cashier_id"), branch or
    // shift is not this write's. Unset: not judged.
    std::optional<qint64> cashierId;
    std::optional<qint64> branchId;
    std::optional<qint64> shiftId;
    QDateTime sentAt;                // when it went out, on the server's clock (UTC); shown only
    QDateTime sentLocal;             // when it went out, on this till's clock (UTC); shown only
    // The sales of the shift the till knew before it went out: those it read, those answered to
    // it, those it looked at.
    QSet<qint64> known;
    // `known` holds a complete read of the shift's sales made before the send. Without it a
    // match may be a sale made elsewhere: the look never decides alone, the cashier picks.
    bool knownRead = false;
    // The first day of the order list that read covered (where the shift's detail lists no
    // sales): the look reads the list from there. Empty: not read from the list.
    QString listFrom;
    // A write that left the till with its sale not known: the only records that can be its, those
    // a complete list made once it was stored by held (PendingWrites::weighedListed). Unset: any.
    std::optional<QSet<qint64>> within;

    // Kept with a pending write (PendingWrite::context) and read back after a restart.
    QJsonObject toJson() const;
    static ExpectedSale fromJson(const QJsonObject &o);
};

// A cart sale's expected fields from the body it posted and the total it showed.
ExpectedSale expectedCartSale(const QJsonObject &orderBody, Money total);

// What one server has shown of the fields it may keep in its own form. A field counts as kept as
// sent only once a stored sale showed it so where another form would have shown otherwise: the
// paid amount from a sale paid with change (paid is not the total), the cashier per user and only
// when that user's id is none of the record's other ids, the method per method word, the member
// from a sale with a member. Once the server shows a field in another form, that field never
// rules a sale out again on this server. The fields: "user_id", "cashier_id" and "cashier.id"
// (who made it), "contact" (the member: "contact_id", else "contact"."id"), "method" and "paid".
struct SaleEchoes {
    // "<field>": false once shown in another form; "paid" / "contact": true once shown as sent;
    // "<field>#<user id or method word>": true once shown as sent for that user or word.
    QHash<QString, bool> known;
    // Whether `field` rules a sale out for `e` (its cashier, its method).
    bool rulesOut(const QString &field, const ExpectedSale &e) const;
    // A fact once shown in another form stays; other facts add up.
    void learn(const SaleEchoes &shown);
    QJsonObject toJson() const;
    static SaleEchoes fromJson(const QJsonObject &o);
    // The key of `field` for what `e` sent: "user_id#2", "method#cash", "paid".
    static QString keyOf(const QString &field, const ExpectedSale &e);
};
// What a stored sale known to be an answered write's (`stored`, as the look reads it) shows
// against what went out (`sent`), only where the forms differ.
SaleEchoes echoesShown(const QJsonObject &stored, const ExpectedSale &sent);

// A member id as sent or stored: null, missing, "", "0" and 0 all say "no member".
std::optional<qint64> memberIdOf(const QJsonValue &v);

// How a row of a list of stored sales (a shift's "orders", the order list) stands.
enum class RowFit { No, May, Unreadable };
// No: known before, another total, or another cashier, branch or shift. May: its detail must be
// read. Unreadable: it may be the sale but carries no readable id, so its detail cannot be read.
// Another cashier rules a row out only where this server echoes the cashier.
RowFit rowFit(const QJsonObject &row, const ExpectedSale &e, const SaleEchoes &echoes = {});
// The ids of the rows that may be the sale, in list order; `unreadable` is set when some row
// may be it but cannot be read.
QList<qint64> saleCandidates(const QJsonArray &rows, const ExpectedSale &e, bool *unreadable,
                             const SaleEchoes &echoes = {});

// How a stored sale in full (GET "/orders/{id}") stands against everything the write fixed
// that it carries: cashier, branch, shift, lines, total, method, paid amount, reference and
// customer.
struct SaleVerdict {
    // No: not the write's. Same: agrees with all of it. Doubtful: agrees but for fields this
    // server may keep in its own form (`doubts`, as a cashier reads them: "kasir", ...).
    enum class Fit { No, Same, Doubtful };
    Fit fit = Fit::No;
    QStringList doubts;
};
SaleVerdict judgeSale(const QJsonObject &order, const ExpectedSale &e, const SaleEchoes &echoes = {});
// judgeSale gives Same.
bool saleMatches(const QJsonObject &order, const ExpectedSale &e, const SaleEchoes &echoes = {});
// Why doubtful sales (`rows` of them) are offered as a choice, naming their `doubts`.
QString doubtReason(const QStringList &doubts, qsizetype rows = 1);

// A stored sale's "items" are the sent lines, in any order: the same products (by id when the
// stored line has one, else by name), variants, add-ons, quantities and unit prices. A variant
// sent or stored as null, "" or 0 is "no variant".
bool sameSaleLines(const QJsonArray &stored, const QJsonArray &sent);

// Two amounts that a server storing whole rupiah would keep alike (less than Rp 1 apart).
bool sameAmount(Money a, Money b);

} // namespace pos
