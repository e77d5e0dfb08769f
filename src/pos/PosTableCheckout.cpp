// Paying a table: the whole order through the table checkout, or a part of it through the split
// bill; each ends on the success sheet with its receipt.
#include "PosTerminalScreen.h"

#include "ApiClient.h"
#include "Checkout.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "TableRules.h"

#include <QDebug>
#include "core/Logging.h"

namespace {

QString rp(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

// The id is turned to text and passed through ApiClient::segment before it joins the path; the
// action is appended as it stands, so callers hand in fixed words ("pay", "split") and never typed
// text.
QString orderPath(const QJsonObject &order, const char *action)
{
    return QStringLiteral("/pos/table-order/") + ApiClient::segment(json::text(order.value(QLatin1String("id"))))
           + QLatin1Char('/') + QLatin1String(action);
}

// Both texts stand for a request that got no answer; a refusal by the server is worded from its
// own message instead.
const QString kPayNetworkError = QStringLiteral("Kesalahan jaringan saat memproses pembayaran.");
const QString kSplitNetworkError = QStringLiteral("Kesalahan jaringan. Gagal memproses split bill.");

} // namespace

// ---- table checkout ------------------------------------------------------------------------

void PosTerminalScreen::showTableCheckoutSheet()
{
    if (!m_currentTableOrder)
        return;
    // Starting from a fresh TablePay keeps the amount, notes and error of an earlier table out of
    // this one.
    m_tablePay = TablePay{};
    m_tablePay.open = true;
    // The sheet works on its own copy of the order, so the path and total of the payment stay with
    // the order it was opened for, even if m_currentTableOrder is reloaded meanwhile.
    m_tablePay.order = *m_currentTableOrder;
    m_tablePay.total = json::money(m_tablePay.order.value(QLatin1String("grand_total")));
    // The amount starts at the exact total: for a grand_total of 50000 the field reads 50000,
    // nothing is short, and cash can be paid without typing.
    m_tablePay.paid = m_tablePay.total;
    m_tablePay.amountText = pos::wholeDigits(m_tablePay.total);
    // The order's own member only: a payment or a debt never moves to an unrelated customer.
    const QJsonValue contactId = m_tablePay.order.value(QLatin1String("contact_id"));
    // Both a positive contact id and a loaded member list are needed; an order of contact 12
    // opened while m_contacts is still empty starts as a walk-in.
    if (json::whole(contactId) > 0 && !m_contacts.isEmpty()) {
        m_customerType = QStringLiteral("member");
        const qsizetype at = pos::memberIndexById(m_contacts, contactId);
        // A contact missing from the list leaves the type at "member" with nobody selected.
        // tablePayBodyNow then sends a null contact_id, and payTable refuses kasbon until a member
        // is picked.
        if (at >= 0)
            m_selectedMember = m_contacts.at(at).toObject();
        else
            m_selectedMember.reset();
    } else {
        m_customerType = QStringLiteral("walkin");
        m_selectedMember.reset();
    }
    // The customer fields belong to the whole screen and were written directly above, so their
    // other readers must be told as well as the sheet.
    emit membersChanged();
    m_tablePay.email = m_customerType == QLatin1String("member") ? pos::memberEmail(m_selectedMember) : QString();
    emit tablePayChanged();
    emit tablePayRequested();
}

void PosTerminalScreen::closeTableCheckoutSheet()
{
    if (!m_tablePay.open)
        return;
    // A payment on its way still ends on its receipt (payTable does not look at the sheet).
    m_tablePay.open = false;
    emit tablePayChanged();
    emit tablePayClosed();
}

void PosTerminalScreen::chooseTablePayMethod(const QString &method)
{
    // Cash keeps the amount already typed, since it may exceed the total and give change. The
    // other methods are paid exactly, so a typed 100000 for a bill of 50000 falls back to 50000
    // when qris is chosen. An unknown method, or kasbon while it is not allowed, changes nothing,
    // but the signal still goes out so the view shows the method that was kept.
    if (method == QLatin1String("cash")) {
        m_tablePay.method = method;
    } else if (method == QLatin1String("qris") || (method == QLatin1String("kasbon") && kasbonAllowed())) {
        m_tablePay.method = method;
        m_tablePay.paid = m_tablePay.total;
        m_tablePay.amountText = pos::wholeDigits(m_tablePay.paid);
    }
    emit tablePayChanged();
}

void PosTerminalScreen::typeTableAmount(const QString &text)
{
    m_tablePay.amountText = text;
    // The text stays exactly as typed while the amount is parsed from it; text that yields no
    // amount counts as Money(), not as the previous amount.
    m_tablePay.paid = parseTypedRupiah(text).value_or(Money());
    emit tablePayChanged();
}

void PosTerminalScreen::pickTableSuggestion(int index)
{
    // The list is worked out again from the same total as in tablePayView, so the index of the
    // tapped button points to the same amount here. Both calls must keep the same input and order.
    const auto list = getPaymentSuggestions(m_tablePay.total);
    if (index < 0 || index >= list.size())
        return;
    m_tablePay.paid = list.at(index);
    m_tablePay.amountText = pos::wholeDigits(m_tablePay.paid);
    emit tablePayChanged();
}

void PosTerminalScreen::chooseTableCustomer(const QString &type)
{
    // Choosing the type already set returns early, which keeps an email typed by hand from being
    // overwritten.
    if (type == m_customerType)
        return;
    setCustomerType(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_tablePay.email = m_customerType == QLatin1String("member") ? pos::memberEmail(m_selectedMember) : QString();
    emit tablePayChanged();
}

void PosTerminalScreen::chooseTableMember(int index)
{
    // The member must be selected first, because the email is read from m_selectedMember; a
    // negative index empties the email.
    selectMember(index);
    m_tablePay.email = index >= 0 ? pos::memberEmail(m_selectedMember) : QString();
    emit tablePayChanged();
}

void PosTerminalScreen::setTablePayNotes(const QString &notes)
{
    m_tablePay.notes = notes;
    emit tablePayChanged();
}

void PosTerminalScreen::setTablePaySendEmail(bool on)
{
    m_tablePay.sendEmail = on;
    emit tablePayChanged();
}

void PosTerminalScreen::setTablePayEmail(const QString &email)
{
    m_tablePay.email = email;
    emit tablePayChanged();
}

void PosTerminalScreen::setTablePayError(const QString &message)
{
    m_tablePay.error = message;
    emit tablePayChanged();
}

QVariantMap PosTerminalScreen::tablePayView() const
{
    const TablePay &p = m_tablePay;
    const QString method = p.method == QLatin1String("kasbon") && !kasbonAllowed() ? QStringLiteral("cash") : p.method;
    QVariantList suggestions;
    for (const Money &m : getPaymentSuggestions(p.total))
        suggestions.append(m == p.total ? QStringLiteral("Uang Pas") : rp(m));
    // Being short blocks canPay for cash only: 40000 against 50000 stops a cash payment, while
    // qris and kasbon had their amount set to the total when chosen.
    const bool shortPaid = p.paid < p.total;
    return {{QStringLiteral("open"), p.open},
            {QStringLiteral("totalText"), rp(p.total)},
            {QStringLiteral("method"), method},
            {QStringLiteral("kasbonAllowed"), kasbonAllowed()},
            {QStringLiteral("amountText"), p.amountText},
            {QStringLiteral("suggestions"), suggestions},
            {QStringLiteral("changeText"), cashChange(p.paid, p.total).text},
            {QStringLiteral("changeShort"), shortPaid},
            {QStringLiteral("canPay"), !p.processing && (method != QLatin1String("cash") || !shortPaid)},
            {QStringLiteral("processing"), p.processing},
            {QStringLiteral("error"), p.error},
            {QStringLiteral("notes"), p.notes},
            {QStringLiteral("sendEmail"), p.sendEmail},
            {QStringLiteral("email"), p.email}};
}

QJsonObject PosTerminalScreen::tablePayBodyNow() const
{
    const bool member = m_customerType == QLatin1String("member");
    // A contact is sent only while the type is "member"; a walk-in sends an explicit null even if
    // m_selectedMember still holds someone.
    const QJsonValue contact = member && m_selectedMember ? m_selectedMember->value(QLatin1String("id"))
                                                          : QJsonValue(QJsonValue::Null);
    return {{QStringLiteral("send_email"), m_tablePay.sendEmail},
            {QStringLiteral("email_receipt"), m_tablePay.email.trimmed()},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("payment_method"), m_tablePay.method},
                                                    {QStringLiteral("amount_paid"), m_tablePay.paid.toDouble()},
                                                    {QStringLiteral("contact_id"), contact},
                                                    {QStringLiteral("notes"), m_tablePay.notes}}}};
}

void PosTerminalScreen::previewTableReceipt()
{
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    QList<CartItem> items;
    for (const QJsonValue &l : m_currentTableOrderLines)
        items.append(pos::draftTableItem(l.toObject()));
    const QString table = m_selectedTable ? pos::tableName(*m_selectedTable) : QStringLiteral("Meja");
    // Nothing is sent to the server: the draft is built from the sheet's current method and
    // amount. The last argument is true for this preview and false after a real payment.
    showSuccessDialog(pos::tableDraftReceipt(m_tablePay.order, user, table, m_tablePay.total, m_tablePay.method,
                                             m_tablePay.paid, Clock::now()),
                      items, true);
}

QCoro::Task<void> PosTerminalScreen::payTable()
{
    // A second press while a payment is out ends here, as the flag is set before the first
    // co_await.
    if (m_tablePay.processing || !m_tablePay.open)
        co_return;
    // A debt needs a registered member to carry it. The test comes before processing is set, so
    // the sheet stays usable for picking one.
    if (m_tablePay.method == QLatin1String("kasbon")
        && (m_customerType != QLatin1String("member") || !m_selectedMember)) {
        setTablePayError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        co_return;
    }
    m_tablePay.processing = true;
    m_tablePay.error.clear();
    emit tablePayChanged();

    // Body, method and amount are taken before the wait: the sheet can be edited or closed while
    // the request is out, and the receipt must show what was sent.
    const QJsonObject body = tablePayBodyNow();
    const QString method = m_tablePay.method;
    const Money paid = m_tablePay.paid;
    ApiRequest req;
    req.method = "POST";
    req.base = baseUrl();
    req.path = orderPath(m_tablePay.order, "pay");
    req.token = token();
    req.json = body;
    // The KeyedWrite survives a failed attempt, so pressing again in the same sheet asks the same
    // object for the key of the body. Only a success below replaces it.
    req.idempotencyKey = m_tablePay.write.keyFor(body);
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_tablePay.processing = false;

    if (r.ok()) {
        ReceiptData data = r.data().toObject();
        // The method and amount sent replace any "payment" in the answer, so the receipt shows
        // what the cashier took.
        data.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), method},
                                                           {QStringLiteral("paid_amount"), paid.toJson()}});
        QList<CartItem> items;
        const QJsonValue rows = data.value(QLatin1String("items"));
        const bool readable = !json::isPresent(rows)
                              || (rows.isArray() && std::all_of(rows.toArray().begin(), rows.toArray().end(),
                                                                [](const QJsonValue &v) { return v.isObject(); }));
        if (readable) {
            for (const QJsonValue &row : rows.toArray())
                items.append(pos::paidTableItem(row.toObject()));
        } else {
            // Unreadable lines do not hold back the receipt: the payment is already made, so it
            // opens with an empty item list.
            qCDebug(lcPos) << "Error parsing receipt items: items is not a list of objects";
        }
        // Paid is paid: the receipt and the fresh tables follow even if the sheet was closed.
        m_tablePay.open = false;
        m_tablePay.write = KeyedWrite{};
        emit tablePayChanged();
        emit tablePayClosed();
        // Needed before the receipt opens. A split leaves this flag alone, because its table may
        // still have the rest of its order to pay.
        m_tablesAfterReceipt = true;
        showSuccessDialog(data, items, false);
        co_return;
    }
    // This text stays when no answer came. An answer whose message is missing or empty gives the
    // general refusal, otherwise the server's own words are used.
    QString message = kPayNetworkError;
    if (r.answered()) {
        const QJsonValue m = r.object().value(QLatin1String("message"));
        if (!json::isPresent(m))
            message = QStringLiteral("Gagal memproses pembayaran.");
        else if (m.isString())
            message = m.toString().isEmpty() ? QStringLiteral("Gagal memproses pembayaran.") : m.toString();
    }
    showError(message);
    // Its signal also publishes the processing flag cleared after the wait, without which the
    // sheet would still look busy.
    setTablePayError(message);
}

// ---- split bill ----------------------------------------------------------------------------

void PosTerminalScreen::showSplitBillSheet()
{
    if (!m_currentTableOrder)
        return;
    m_split = Split{};
    m_split.open = true;
    m_split.order = *m_currentTableOrder;
    // One count for each order line, matched by index and starting at 0. The lines themselves are
    // not copied but read from m_currentTableOrderLines, which a reload can change, so the methods
    // below check their bounds.
    m_split.chosen = QList<double>(m_currentTableOrderLines.size(), 0.0);
    emit splitChanged();
    emit splitRequested();
}

void PosTerminalScreen::closeSplitBillSheet()
{
    if (!m_split.open)
        return;
    m_split.open = false;
    emit splitChanged();
    emit splitClosed();
}

void PosTerminalScreen::toggleSplitLine(int index, bool ticked)
{
    if (index < 0 || index >= m_currentTableOrderLines.size())
        return;
    // Lines can outnumber the counts after a reload: with two counts, ticking index 3 grows the
    // list to four, the new ones at 0.
    if (m_split.chosen.size() <= index)
        m_split.chosen.resize(index + 1, 0.0);
    // A tick takes all the pieces the line allows, and splitMinus then lowers that; unticking goes
    // straight to 0.
    m_split.chosen[index] = ticked ? pos::splitMaxPieces(m_currentTableOrderLines.at(index).toObject()) : 0.0;
    emit splitChanged();
}

void PosTerminalScreen::splitPlus(int index)
{
    // Both lists are checked, since the count comes from one and its upper limit from the other.
    if (index < 0 || index >= m_split.chosen.size() || index >= m_currentTableOrderLines.size())
        return;
    if (m_split.chosen.at(index) < pos::splitMaxPieces(m_currentTableOrderLines.at(index).toObject())) {
        m_split.chosen[index] += 1;
        emit splitChanged();
    }
}

void PosTerminalScreen::splitMinus(int index)
{
    if (index < 0 || index >= m_split.chosen.size())
        return;
    double &c = m_split.chosen[index];
    // Steps down and stops at zero: 3 becomes 2, 1 becomes 0, and 0 stays 0, which also shows the
    // line as unticked.
    c = c > 1 ? c - 1 : 0;
    emit splitChanged();
}

void PosTerminalScreen::chooseSplitMethod(const QString &method)
{
    // Kasbon is not among the split's methods; any other word leaves the current one in place.
    if (method == QLatin1String("cash") || method == QLatin1String("debit") || method == QLatin1String("qris"))
        m_split.method = method;
    emit splitChanged();
}

void PosTerminalScreen::setSplitEmail(const QString &email)
{
    m_split.email = email;
    emit splitChanged();
}

QVariantMap PosTerminalScreen::splitView() const
{
    QVariantList lines;
    for (qsizetype i = 0; i < m_currentTableOrderLines.size(); ++i) {
        const QJsonObject l = m_currentTableOrderLines.at(i).toObject();
        const double c = i < m_split.chosen.size() ? m_split.chosen.at(i) : 0;
        lines.append(QVariantMap{
            {QStringLiteral("name"), json::text(l.value(QLatin1String("item_name")), QStringLiteral("Menu"))},
            {QStringLiteral("priceText"), rp(json::money(l.value(QLatin1String("unit_price")))) + QStringLiteral(" (Maks: ")
                                              + QString::number(qint64(pos::splitMaxPieces(l))) + QLatin1Char(')')},
            {QStringLiteral("ticked"), c > 0},
            {QStringLiteral("chosenText"), QString::number(qint64(c))}});
    }
    // submitSplit uses the same function on the same lines and counts, so the total shown is the
    // one sent. canSubmit also wants it positive, which keeps the button off while nothing is
    // chosen.
    const pos::SplitTotals t = pos::splitTotals(m_currentTableOrderLines, m_split.chosen);
    return {{QStringLiteral("open"), m_split.open},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("subtotalText"), rp(t.subtotal)},
            {QStringLiteral("taxText"), rp(t.tax)},
            {QStringLiteral("totalText"), rp(t.total)},
            {QStringLiteral("method"), m_split.method},
            {QStringLiteral("email"), m_split.email},
            {QStringLiteral("submitting"), m_split.submitting},
            {QStringLiteral("error"), m_split.error},
            {QStringLiteral("canSubmit"), !m_split.submitting && t.total.isPositive()}};
}

QCoro::Task<void> PosTerminalScreen::submitSplit()
{
    if (m_split.submitting || !m_split.open)
        co_return;
    m_split.submitting = true;
    m_split.error.clear();
    emit splitChanged();
    // Lines, counts, method and order are copied before the wait, so the receipt describes the
    // part that was paid even if the table is reloaded or the choice changes meanwhile.
    const QJsonArray lines = m_currentTableOrderLines;
    const QList<double> chosen = m_split.chosen;
    const QJsonArray items = pos::splitItems(lines, chosen);
    if (items.isEmpty()) {
        // The flag must be released on this early exit too, or the guard at the top would turn
        // away every later press.
        m_split.submitting = false;
        m_split.error = QStringLiteral("Pilih minimal satu item untuk split bill.");
        emit splitChanged();
        co_return;
    }
    // Worked out once and used for both the request and the receipt, so the two cannot differ.
    const pos::SplitTotals totals = pos::splitTotals(lines, chosen);
    const QString method = m_split.method;
    const QJsonObject body = pos::splitBody(items, method, totals.total, m_split.email);
    const QJsonObject order = m_split.order;
    ApiRequest req;
    req.method = "POST";
    req.base = baseUrl();
    req.path = orderPath(order, "split");
    req.token = token();
    req.json = body;
    req.idempotencyKey = m_split.write.keyFor(body);
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_split.submitting = false;

    if (r.ok()) {
        // Paid is paid: the receipt and the reload follow even if the sheet was closed.
        m_split.open = false;
        // The next part is a new payment and must not share the key of the one just settled.
        m_split.write = KeyedWrite{};
        emit splitChanged();
        emit splitClosed();
        const QString table = m_selectedTable ? pos::tableName(*m_selectedTable) : QStringLiteral("Meja");
        showSuccessDialog(pos::splitReceipt(r.data().toObject(), order, table, totals, method, Clock::now()),
                          pos::splitReceiptItems(lines, chosen), false);
        // Started without co_await, so the order is read again while the receipt is up, and the
        // paid pieces are not offered from the old lines.
        fetchTableOrder(json::whole(m_selectedTable.value_or(QJsonObject()).value(QLatin1String("id"))));
        co_return;
    }
    // Unlike payTable, the failure is shown in the sheet only. The counts are kept, so the cashier
    // can press again without choosing anew.
    m_split.error = r.answered() ? writeRefusal(r, QStringLiteral("Gagal memproses split bill.")) : kSplitNetworkError;
    emit splitChanged();
}
