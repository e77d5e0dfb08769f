#pragma once
// The pure rules of paying for a cart: cash suggestions, the discount's bounds, the order the
// checkout posts, and the receipt data a completed sale or a preview hands to the success sheet.
#include "Money.h"
#include "PosModels.h"
#include "ReceiptText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

namespace pos {

// At most five amounts to offer as cash received, ascending: the total itself, the total rounded
// up to 5,000 / 10,000 / 50,000 / 100,000 and the notes above it.
QList<Money> paymentSuggestions(Money total);

// An amount as the cash input shows it: whole rupiah, the fraction dropped.
QString wholeDigits(Money m);
// The member's "email" without surrounding spaces; empty without a member or a text address.
QString memberEmail(const std::optional<QJsonObject> &member);
// Both name the same member (by id), or both none.
bool sameMember(const std::optional<QJsonObject> &a, const std::optional<QJsonObject> &b);

// A checkout sheet's own values, the same for the cart's sale and a table's payment: the method,
// the amount received as typed and as read, the receipt e-mail and the notes.
struct CheckoutValues {
    static inline const QString kNotes = QStringLiteral("Transaksi POS Kasir Mobile");
    QString method = QStringLiteral("cash");
    Money paid;
    QString amountText;
    bool sendEmail = false;
    QString email;
    QString notes = kNotes;

    // Afresh for `total`: cash, the exact amount, no receipt e-mailed to `email`, the usual notes.
    void reset(Money total, const QString &email);
    // Kas bon only when `kasbonAllowed`; any method but cash pays the whole `total`.
    void chooseMethod(const QString &chosen, Money total, bool kasbonAllowed);
    // The cash input as typed; read as a typed rupiah amount, 0 when unreadable.
    void typeAmount(const QString &text);
    // One of the suggestions for `total`; false when there is no such one.
    bool pickSuggestion(int index, Money total);
    // The method in force: kas bon without the right to it is cash.
    QString methodShown(bool kasbonAllowed) const;
    // The suggestions as the sheet shows them: "Uang Pas" for the total itself, else "Rp 50.000".
    static QVariantList suggestionTexts(Money total);
};

// A typed percent: digits with an optional "." point ("2.5"); none for anything else.
std::optional<double> readPercent(const QString &typed);
// Why a typed discount is refused, empty when it is accepted. "fixed" reads rupiah as typed
// amounts are read; "percent" reads a decimal number. Blank input is a discount of 0.
QString discountRefusal(const QString &typed, const QString &type, Money subtotal);
// The accepted value of a typed discount (0 for blank input); call after discountRefusal.
double discountValueOf(const QString &typed, const QString &type);

// The customer as the receipt names them: the member's name ("-" without one), else the trimmed
// walk-in name or "Walk-in".
QString customerText(const QString &customerType, const std::optional<QJsonObject> &member,
                     const QString &walkinName);

// What a checkout sheet says while a member's sale waits for the cashier to pick the member (a
// lost registration's look-alikes); empty when nothing waits.
QString memberPickText(const QString &customerType, bool pickAwaited);

struct OrderInput {
    std::optional<qint64> branchId;
    QString notes;
    Money discount;
    Money tax;
    QString customerType;
    std::optional<QJsonObject> member;
    QString walkinName;
    QList<CartItem> cart;
    bool sendEmail = false;
    QString email;
    QString method;      // "cash", "qris" or "kasbon"
    Money paid;
    QString referenceNo; // empty for cash
};
// The body of the sale POST.
QJsonObject orderBody(const OrderInput &in);

// The success sheet's data after a completed sale: the server's order (`answerData`, may be
// empty) with the chosen payment and the customer text.
ReceiptData completedSaleReceipt(const QJsonObject &answerData, const QString &method, Money paid,
                                 const QString &customer);
// A receipt made here: the preview's draft (its "DRAFT-" number from `now`), or, when the server
// stored a sale but its answer could not be read, the sale without an invoice number.
ReceiptData localReceipt(const QJsonObject &user, const CartTotals &totals, const QString &method, Money paid,
                         const QString &customer, const QDateTime &now, bool draft);

// What the on-screen receipt reads: the same fields as the printed one, but a missing branch
// reads "Cabang Kasir Utama" and a missing date "-".
receipt::SaleReceiptFields receiptViewFields(const ReceiptData &data, const QJsonObject &user,
                                             const QList<receipt::ReceiptLine> &lines);

// The invoice id of a receipt e-mail: the first present of "id", "invoice_id" read as a whole
// number above 0; none otherwise.
std::optional<qint64> receiptEmailId(const ReceiptData &data);

// A posted order line (CartItem::toJson) as a cart line again, for the receipt of a sale taken
// back from the store; its unit price (add-ons included) stays what was sent.
CartItem cartItemFromSent(const QJsonObject &line, const QString &category);

// The torn-paper outline of a receipt of w x h: teeth 8 wide and 6 deep along the top and
// bottom edges, as a closed list of points.
QList<QPointF> ticketClip(double w, double h);

} // namespace pos
