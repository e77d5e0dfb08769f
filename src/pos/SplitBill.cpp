/*
 * Turns the pieces chosen on a table's bill into one guest's payment and follows that write until
 * its outcome is known. Opening fills the sheet, edits apply only while it is editable, and
 * submitting freezes bill, choices, items, method and expected sale in m_sent before anything goes
 * out. From then on the write's callbacks work from m_sent rather than the sheet, so later changes
 * to the table cannot alter what is settled. A direct answer and a stored sale found afterwards
 * both end in paidBy(). After a restart, m_sent is refilled from the context kept with the write.
 */
#include "SplitBill.h"

#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "SessionContext.h"

namespace {

const QString kSplitNetworkError = QStringLiteral("Kesalahan jaringan. Gagal memproses split bill.");

} // namespace

SplitBill::SplitBill(QObject *parent)
    : TableRoad(QStringLiteral("Pembayaran split bill"), QStringLiteral("split"), parent)
{
    m_write->answered = [this](const ApiResult &r) {
        answerRead();
        if (r.ok()) {
            const QJsonObject data = r.data().toObject();
            // "invoice_id" is preferred over "id". The same id marks the sale as seen for this
            // shift and lets its stored form be compared with what was sent.
            const QJsonValue saleId = json::first(data, {"invoice_id", "id"});
            pos::saleSeen(m_shift, saleId);
            pos::learnTableSaleForms(this, TableWrite::serverOf(m_session), m_shift, m_sent.expected, saleId);
            paidBy(data);
            return;
        }
        // A server that answered gets its own message shown, or the general text when that message
        // is empty. The network text is only for a write that got no answer.
        m_error = r.answered() ? (r.message().isEmpty() ? QStringLiteral("Gagal memproses split bill.") : r.message())
                               : kSplitNetworkError;
        emit changed();
    };
    m_write->seen = [this](const pos::TableOrderRead &read) {
        return pos::splitSeen(m_sent.bill.order.value(QLatin1String("id")), m_sent.bill.lines, read, m_sent.items);
    };
    // The table's read shows that the part was paid but not which sale holds it, so the sale is
    // looked up by its expected fields.
    m_write->found = [this](const pos::TableOrderRead &) { findReceipt(m_sent.expected); };
    m_write->actedOn = [this] { return m_sent.bill.order; };
    // The bill's own keys sit at the top level of this object, so the keys added here must not
    // clash with those of TableBill::toJson(). restoreContext reads the same names, and a renamed
    // key would lose that value for a write kept before the change.
    m_write->context = [this] {
        QJsonArray chosen;
        for (double c : m_sent.chosen)
            chosen.append(c);
        QJsonObject c = m_sent.bill.toJson();
        c.insert(QStringLiteral("chosen"), chosen);
        c.insert(QStringLiteral("items"), m_sent.items);
        c.insert(QStringLiteral("method"), m_sent.method);
        c.insert(QStringLiteral("expected"), m_sent.expected.toJson());
        return c;
    };
    // Recomputed from the sent bill and pieces, so it also holds after a restore.
    m_write->amount = [this] { return std::optional(pos::splitTotals(m_sent.bill, m_sent.chosen).total); };
    m_write->restoreContext = [this](const QJsonObject &c) {
        QList<double> chosen;
        for (const QJsonValue &v : c.value(QLatin1String("chosen")).toArray())
            chosen.append(v.toDouble());
        m_sent = Sent{pos::TableBill::fromJson(c),
                      chosen,
                      c.value(QLatin1String("items")).toArray(),
                      json::text(c.value(QLatin1String("method"))),
                      pos::ExpectedSale::fromJson(c.value(QLatin1String("expected")).toObject())};
    };
}

// Choices are kept by line index and are not resized when the lines change. That is why the other
// methods check an index against m_chosen as well as against the bill's lines.
void SplitBill::setOrder(const pos::TableBill &bill)
{
    // A closed sheet keeps what it showed while it fades (the order read after the last part is
    // none); the next opening takes the bill afresh.
    if (!m_open || !editable()
        || (bill.lines == m_bill.lines && bill.order == m_bill.order && bill.added == m_bill.added && bill.rest == m_bill.rest))
        return;
    // The table itself is not taken over: it stays the one open() was given.
    m_bill.order = bill.order;
    m_bill.lines = bill.lines;
    m_bill.added = bill.added;
    m_bill.rest = bill.rest;
    emit changed();
}

// Ignored while a part is busy, since resetting the choices would hide what is on its way.
void SplitBill::open(const pos::TableBill &bill)
{
    if (busy())
        return;
    m_open = true;
    m_bill = bill;
    m_chosen = QList<double>(bill.lines.size(), 0.0);
    m_method = QStringLiteral("cash");
    m_email.clear();
    m_error.clear();
    emit changed();
    emit openRequested();
    // Fills m_known, which submit() later adds to the expected sale, so that a sale already there
    // before the send is not mistaken for this part.
    pos::readTableKnown(this, &m_known, TableWrite::serverOf(m_session), m_shift);
}

bool SplitBill::restore()
{
    // This has to come first: the copies below take their values from m_sent, which restoreContext
    // refills.
    if (!m_write->restore(m_session ? m_session->token() : QString()))
        return false;
    // The sheet shows the part that went out, locked until the table's read settles it.
    m_bill = m_sent.bill;
    m_chosen = m_sent.chosen;
    m_method = m_sent.method;
    // The email is not part of the kept context, so it is taken back from the body of the request
    // that was sent. A missing or non-text value leaves the field empty.
    const QJsonValue email = m_write->lastRequest().json.value_or(QJsonValue()).toObject().value(QLatin1String("email_receipt"));
    m_email = email.isString() ? email.toString() : QString();
    m_error.clear();
    m_open = true;
    emit changed();
    emit openRequested();
    return true;
}

void SplitBill::toggleLine(int index, bool ticked)
{
    if (!editable() || index < 0 || index >= m_bill.lines.size()) {
        emit changed(); // a locked tick box shows its value again
        return;
    }
    // The order may have gained lines since opening. With two choices held and index 3 ticked, the
    // list grows to four entries, the new ones at 0.
    if (m_chosen.size() <= index)
        m_chosen.resize(index + 1, 0.0);
    // A tick takes every piece the line still allows and plus() and minus() adjust from there;
    // clearing it drops the line to 0.
    m_chosen[index] = ticked ? pos::splitMaxPieces(m_bill.lines.at(index).toObject()) : 0.0;
    emit changed();
}

void SplitBill::plus(int index)
{
    if (!editable() || index < 0 || index >= m_chosen.size() || index >= m_bill.lines.size())
        return;
    // The limit is read from the line as it stands now. With a limit of 3, a choice of 2 becomes 3
    // and a further press changes nothing.
    if (m_chosen.at(index) < pos::splitMaxPieces(m_bill.lines.at(index).toObject())) {
        m_chosen[index] += 1;
        emit changed();
    }
}

void SplitBill::minus(int index)
{
    if (!editable() || index < 0 || index >= m_chosen.size())
        return;
    double &c = m_chosen[index];
    // Never goes below zero: 3 becomes 2, while 1 and 0 both give 0, which also unticks the line
    // in view().
    c = c > 1 ? c - 1 : 0;
    emit changed();
}

void SplitBill::chooseMethod(const QString &method)
{
    // Any other word leaves the method as it was. The signal still goes out, so the sheet shows
    // the method really held.
    if (editable()
        && (method == QLatin1String("cash") || method == QLatin1String("debit") || method == QLatin1String("qris")))
        m_method = method;
    emit changed();
}

void SplitBill::setEmail(const QString &email)
{
    if (editable())
        m_email = email;
    emit changed();
}

QVariantMap SplitBill::view() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < m_bill.lines.size(); ++i) {
        const QJsonObject l = m_bill.lines.at(i).toObject();
        // A line that arrived after opening may have no choice yet and is shown as 0.
        const double c = i < m_chosen.size() ? m_chosen.at(i) : 0;
        rows.append(QVariantMap{
            {QStringLiteral("name"), json::text(l.value(QLatin1String("item_name")), QStringLiteral("Menu"))},
            {QStringLiteral("priceText"), formatRpFull(json::money(l.value(QLatin1String("unit_price")))) + QStringLiteral(" (Maks: ")
                                              + QString::number(qint64(pos::splitMaxPieces(l))) + QLatin1Char(')')},
            {QStringLiteral("ticked"), c > 0},
            {QStringLiteral("chosenText"), QString::number(qint64(c))}});
    }
    // The same calculation as in submit(), so the total shown is the total sent as long as bill
    // and choices stay the same.
    const pos::SplitTotals t = pos::splitTotals(m_bill, m_chosen);
    return {{QStringLiteral("open"), m_open},
            {QStringLiteral("tableName"), pos::tableName(m_bill.table)},
            {QStringLiteral("lines"), rows},
            {QStringLiteral("subtotalText"), formatRpFull(t.subtotal)},
            {QStringLiteral("taxText"), formatRpFull(t.tax)},
            {QStringLiteral("hasDiscount"), t.discount.isPositive()},
            {QStringLiteral("discountText"), QStringLiteral("-") + formatRpFull(t.discount)},
            {QStringLiteral("totalText"), formatRpFull(t.total)},
            {QStringLiteral("method"), m_method},
            {QStringLiteral("email"), m_email},
            // From the answer to the receipt the sheet stays shut as it was while on its way.
            {QStringLiteral("editable"), editable() && !answering()},
            {QStringLiteral("submitting"), m_write->sending() || finding() || answering()},
            {QStringLiteral("error"), m_error},
            {QStringLiteral("canSubmit"), m_open && editable() && !answering() && t.total.isPositive()}};
}

void SplitBill::submit()
{
    if (!m_open || !editable())
        return;
    m_error.clear();
    // Checked before m_sent is touched, so a submit with nothing chosen leaves the record of the
    // last sent part intact.
    const QJsonArray items = pos::splitItems(m_bill.lines, m_chosen);
    if (items.isEmpty()) {
        m_error = QStringLiteral("Pilih minimal satu item untuk split bill.");
        emit changed();
        return;
    }
    const pos::SplitTotals totals = pos::splitTotals(m_bill, m_chosen);
    // Must be set before send(): the write's context and amount callbacks read m_sent, not the
    // sheet.
    m_sent = Sent{m_bill, m_chosen, items, m_method,
                  pos::expectedTableSale(m_bill.lines, m_chosen, totals.total, m_method, totals.total, QJsonValue())};
    // Without a session the cashier's id stays unset, and an unset cashier is not judged when
    // stored sales are compared.
    pos::takeTableKnown(m_sent.expected, m_known, m_shift,
                        m_session ? json::wholeOpt(m_session->userRecord().value(QLatin1String("id"))) : std::nullopt);
    ApiRequest req = TableWrite::serverOf(m_session);
    req.method = "POST";
    // The order's id is encoded as a single path segment, so its characters cannot change the
    // path.
    req.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(json::text(m_bill.order.value(QLatin1String("id"))))
               + QStringLiteral("/split");
    req.json = pos::splitBody(items, m_method, totals.total, m_email);
    m_write->send(req, m_bill.table);
}

// Renames the stored sale's fields to those a direct answer carries, so that paidBy() serves both
// roads.
void SplitBill::receiptFound(const QJsonObject &sale)
{
    // The part's receipt carries the stored sale's own number.
    paidBy({{QStringLiteral("invoice_id"), sale.value(QLatin1String("id"))},
            {QStringLiteral("invoice_number"), json::first(sale, {"invoice_number", "invoice_no"})}},
           sale.value(QLatin1String("created_at")));
}

void SplitBill::receiptUnknown()
{
    emit paidWithoutReceipt(json::whole(m_sent.bill.table.value(QLatin1String("id"))));
}

void SplitBill::paidBy(const QJsonObject &answerData, const QJsonValue &storedAt)
{
    // m_sent is still read below, so settling must not clear it.
    settle();
    const pos::SplitTotals totals = pos::splitTotals(m_sent.bill, m_sent.chosen);
    const QString table = pos::tableName(m_sent.bill.table);
    ReceiptData data = pos::splitReceipt(answerData, m_sent.bill.order, table, totals, m_sent.method, Clock::now());
    // For example, a sale stored at 10:02 but found at 10:15 gets a receipt reading 10:02. A
    // direct answer passes no time and keeps the till's current one.
    if (json::isPresent(storedAt))
        data.insert(QStringLiteral("created_at"), storedAt); // a sale found later: its own time
    emit paid(data,
              pos::splitReceiptItems(m_sent.bill.lines, m_sent.chosen),
              json::whole(m_sent.bill.table.value(QLatin1String("id"))));
}
