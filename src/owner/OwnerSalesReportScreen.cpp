/*
 * Defines what the sales and expense lists show. Each constructor pairs the role names of its row
 * model with functions that make the value from one row's JSON object, so the rows stay as the
 * server sent them and the wording lives here. The list base hands over new rows through setRows,
 * which replaces the model's content as a whole. The two screens differ in how long they wait for
 * an answer and in where their old rows are freed.
 */
#include "OwnerSalesReportScreen.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "OwnerPalette.h"
#include "OwnerRecords.h"
#include "WorkerDecode.h"

namespace {

QString textOr(const QJsonObject &o, const char *key, const QString &missing)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return json::isPresent(v) ? json::text(v) : missing;
}


QVariant rowId(const QJsonObject &o)
{
    // An unreadable id becomes 0, which OwnerReceiptFlow::showOrderDetail turns down without
    // asking the server.
    return json::wholeOpt(o.value(QLatin1String("id"))).value_or(0);
}

} // namespace

namespace owner {

PaymentBadge paymentBadge(const QJsonValue &method)
{
    // Case does not matter: "QRIS" and "qris" both give the digital badge. A missing or unknown
    // method falls through to "Tunai", so every sale has a badge.
    const QString m = json::text(method).toLower();
    if (m == QLatin1String("qris") || m == QLatin1String("digital"))
        return {QStringLiteral("Digital"), palette::digital()};
    if (m == QLatin1String("kasbon"))
        return {QStringLiteral("Kasbon"), palette::kasbon()};
    return {QStringLiteral("Tunai"), palette::cash()};
}

} // namespace owner

OwnerSalesReportScreen::OwnerSalesReportScreen(QObject *parent)
    : OwnerListReport(parent),
      m_rows({{"orderId", [](const QJsonObject &o) { return rowId(o); }},
              {"invoice", [](const QJsonObject &o) { return textOr(o, "invoice_no", QStringLiteral("-")); }},
              {"amount",
               [](const QJsonObject &o) { return formatRpFull(owner::readMoney(json::first(o, {"total", "grand_total"}))); }},
              {"badge", [](const QJsonObject &o) { return owner::paymentBadge(o.value(QLatin1String("payment_method"))).text; }},
              {"badgeColor",
               [](const QJsonObject &o) {
                   // Word and colour come from the same field through the same function, so the
                   // two roles cannot disagree.
                   return QVariant::fromValue(owner::paymentBadge(o.value(QLatin1String("payment_method"))).colour);
               }},
              {"line",
               [](const QJsonObject &o) {
                   return textOr(o, "created_at", QStringLiteral("-")) + QStringLiteral(" • ")
                        + textOr(o, "branch_name", QStringLiteral("-"));
               }}},
             this)
{
}

int OwnerSalesReportScreen::timeoutMs() const
{
    return timing().ownerReports;
}

OwnerSalesReportScreen::~OwnerSalesReportScreen()
{
    // The model is emptied before it is destroyed, and its rows go to the worker; left to the
    // member's own destructor, a long list would be freed on this thread.
    releaseOnWorker(m_rows.reset({}));
}

void OwnerSalesReportScreen::setRows(QList<QJsonObject> rows)
{
    // A year of orders is a hundred thousand rows: the old ones are freed off this thread.
    releaseOnWorker(m_rows.reset(std::move(rows)));
}

OwnerExpenseReportScreen::OwnerExpenseReportScreen(QObject *parent)
    : OwnerListReport(parent),
      m_rows({{"number", [](const QJsonObject &o) { return textOr(o, "expense_number", QStringLiteral("-")); }},
              {"amount", [](const QJsonObject &o) { return formatRpFull(owner::readMoney(o.value(QLatin1String("amount")))); }},
              {"line",
               [](const QJsonObject &o) {
                   return textOr(o, "expense_date", QStringLiteral("-")) + QStringLiteral(" • ")
                        + textOr(o, "branch_name", QStringLiteral("-"));
               }},
              {"detail",
               [](const QJsonObject &o) {
                   const QString notes = textOr(o, "notes", QString());
                   // The detail words some gaps differently from the row: an expense without a
                   // branch shows "-" in the list but "Semua Cabang" here, and a missing number
                   // becomes the sheet's title.
                   return QVariantMap{
                       {QStringLiteral("title"), textOr(o, "expense_number", QStringLiteral("Detail Pengeluaran"))},
                       {QStringLiteral("date"), textOr(o, "expense_date", QStringLiteral("-"))},
                       {QStringLiteral("branch"), textOr(o, "branch_name", QStringLiteral("Semua Cabang"))},
                       {QStringLiteral("account"), textOr(o, "cash_account_name", QStringLiteral("-"))},
                       {QStringLiteral("amount"), formatRupiah(owner::readMoney(o.value(QLatin1String("amount"))))},
                       {QStringLiteral("notes"), notes.isEmpty() ? QStringLiteral("(Tidak ada catatan)") : notes}};
               }}},
             this)
{
}

int OwnerExpenseReportScreen::timeoutMs() const
{
    return timing().request;
}

void OwnerExpenseReportScreen::setRows(QList<QJsonObject> rows)
{
    // Unlike the sales list, the old rows are not handed to the worker.
    m_rows.reset(std::move(rows));
}
