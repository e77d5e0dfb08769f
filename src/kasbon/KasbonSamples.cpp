/*
 * Builds a fixed set of kasbon notes as JSON, with dates that move with the clock. Small helpers
 * in the unnamed namespace turn literals into line items, repayments and whole notes, and the one
 * public function assembles them into an array. Nothing is read from or written to a store, so
 * each call gives a fresh, independent array.
 */
#include "KasbonSamples.h"
#include "KasbonRecord.h"
#include "Clock.h"

namespace kasbon {

namespace {

// Only the remaining amount is worked out here. Status, paid amount and repayments are taken as
// given and not checked against each other, so the caller must keep them in step.
QJsonObject sample(const char *id, const char *invoice, int contactId, const char *name, const char *phone,
                   qint64 total, qint64 paid, const char *status, const QDateTime &created, const QDateTime &due,
                   const char *notes, QJsonArray items, QJsonArray repayments)
{
    // For 250000 owed and 100000 paid, remaining_amount becomes 150000. The kIsSample mark is what
    // KasbonService tests to leave a note out of the saved cache and to refuse a payment on it.
    return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)},
                       {QStringLiteral("invoice_no"), QString::fromUtf8(invoice)},
                       {QStringLiteral("contact_id"), contactId},
                       {QStringLiteral("customer_name"), QString::fromUtf8(name)},
                       {QStringLiteral("customer_phone"), QString::fromUtf8(phone)},
                       {QStringLiteral("customer_avatar"), QJsonValue()},
                       {QStringLiteral("total_amount"), total},
                       {QStringLiteral("paid_amount"), paid},
                       {QStringLiteral("remaining_amount"), total - paid},
                       {QStringLiteral("status"), QString::fromUtf8(status)},
                       {QStringLiteral("created_at"), isoLocal(created)},
                       {QStringLiteral("due_date"), isoLocal(due)},
                       {QStringLiteral("notes"), QString::fromUtf8(notes)},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("repayments"), repayments},
                       {kIsSample, true}};
}

// The price is for one unit: a note's total is the sum of qty times price.
QJsonObject item(const char *name, int qty, qint64 price)
{
    return QJsonObject{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("qty"), qty},
                       {QStringLiteral("price"), price}};
}

// The amount is not added to the note's paid_amount; that figure is passed to sample() separately.
QJsonObject sampleRepayment(const char *id, qint64 amount, const char *method, const QDateTime &at, const char *notes)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)},
                       {QStringLiteral("amount"), amount},
                       {QStringLiteral("payment_method"), QString::fromUtf8(method)},
                       {QStringLiteral("created_at"), isoLocal(at)},
                       {QStringLiteral("notes"), QString::fromUtf8(notes)},
                       {QStringLiteral("cashier_name"), QStringLiteral("Kasir Utama")}};
}

} // namespace

QJsonArray sampleNotes()
{
    // Read once, so the offsets between all dates are exact: KB-1003 always falls due seven days
    // after it was created.
    const QDateTime t = Clock::now();
    // When editing, keep each total equal to its items and each paid amount equal to its
    // repayments. KB-1001: 70000 + 78000 + 34000 + 68000 = 250000. The notes cover partly paid,
    // unpaid past its due date, paid off, and unpaid but not yet due.
    return QJsonArray{
        sample("KB-1001", "INV/20260718/001", 101, "Sri Wahyuningsih", "0812-0000-1101", 250000, 100000, "partial",
               t.addDays(-2), t.addDays(5), "Belanja sembako & snack kasbon kasir",
               {item("Minyak Goreng 2L", 2, 35000), item("Beras Premium 5kg", 1, 78000),
                item("Gula Pasir 1kg", 2, 17000), item("Kopi Bubuk Cap Kapal Layar 200g", 2, 34000)},
               {sampleRepayment("REP-1001-1", 100000, "cash", t.addDays(-1), "DP awal kasbon")}),
        sample("KB-1002", "INV/20260717/005", 102, "Bambang Sutrisno", "0813-0000-2202", 180000, 0, "unpaid",
               t.addDays(-3), t.addDays(-1), "Kasbon catering kantor",
               {item("Nasi Kotak Ayam Bakar", 6, 25000), item("Es Teh Manis", 6, 5000)}, {}),
        sample("KB-1003", "INV/20260715/012", 103, "Rina Marlina", "0857-0000-3303", 320000, 320000, "paid",
               t.addDays(-5), t.addDays(2), "Pelunasan lunas",
               {item("Gas Melon Cap Api Biru 3kg", 5, 22000), item("Air Mineral Galon", 10, 21000)},
               {sampleRepayment("REP-1003-1", 320000, "qris", t.addSecs(-4 * 3600), "Pelunasan via QRIS")}),
        sample("KB-1004", "INV/20260719/002", 104, "Agus Prasetyo", "0878-0000-4404", 95000, 0, "unpaid", t,
               t.addDays(7), "Kasbon harian toko",
               {item("Deterjen Bubuk 1kg", 2, 24000), item("Sabun Mandi Pack", 1, 27000), item("Shampoo 170ml", 1, 20000)},
               {}),
    };
}

} // namespace kasbon
