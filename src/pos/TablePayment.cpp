#include "TablePayment.h"

#include "Checkout.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "PosTerminalScreen.h"

#include "core/Logging.h"

#include <algorithm>

namespace {

QString rp(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

const QString kPayNetworkError = QStringLiteral("Kesalahan jaringan saat memproses pembayaran.");
const QString kPayRefused = QStringLiteral("Gagal memproses pembayaran.");

} // namespace

TablePayment::TablePayment(PosTerminalScreen *terminal)
    : QObject(terminal), m_terminal(terminal), m_write(new TableWrite(QStringLiteral("Pembayaran meja"), this))
{
    connect(m_write, &TableWrite::changed, this, &TablePayment::changed);
    m_write->answered = [this](const ApiResult &r) { answered(r); };
    m_write->seen = [this](const pos::TableOrderRead &read) {
        return pos::orderClosedSeen(m_sent.order.value(QLatin1String("id")), read);
    };
    // Found paid: the receipt of what was sent, the order and lines as they were paid.
    m_write->found = [this](const pos::TableOrderRead &) {
        const QJsonObject user = m_terminal->session() ? m_terminal->session()->userRecord() : QJsonObject();
        QList<CartItem> items;
        for (const QJsonValue &l : m_sent.lines)
            items.append(pos::draftTableItem(l.toObject()));
        paid(pos::tableDraftReceipt(m_sent.order, user, m_sent.tableName, json::money(m_sent.order.value(QLatin1String("grand_total"))),
                                    m_sent.method, m_sent.paid, Clock::now()),
             items);
    };
}

void TablePayment::open(const QJsonObject &order)
{
    if (!m_write->idle())
        return; // the sheet of a payment still unsettled is not replaced
    m_open = true;
    m_order = order;
    m_total = json::money(order.value(QLatin1String("grand_total")));
    m_method = QStringLiteral("cash");
    m_paid = m_total;
    m_amountText = pos::wholeDigits(m_total);
    m_sendEmail = false;
    m_notes = QStringLiteral("Transaksi POS Kasir Mobile");
    m_error.clear();
    // The order's own member only: a payment or a debt never moves to an unrelated customer.
    const QJsonValue contactId = order.value(QLatin1String("contact_id"));
    const QJsonArray &contacts = m_terminal->contacts();
    if (json::whole(contactId) > 0 && !contacts.isEmpty()) {
        const qsizetype at = pos::memberIndexById(contacts, contactId);
        m_terminal->setTableCustomer(QStringLiteral("member"),
                                     at >= 0 ? std::optional(contacts.at(at).toObject()) : std::nullopt);
    } else {
        m_terminal->setTableCustomer(QStringLiteral("walkin"), std::nullopt);
    }
    m_email = m_terminal->customerType() == QLatin1String("member") ? pos::memberEmail(m_terminal->selectedMember())
                                                                    : QString();
    emit changed();
    emit openRequested();
}

void TablePayment::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit changed();
    emit closed();
}

QString TablePayment::method() const
{
    return m_method == QLatin1String("kasbon") && !m_terminal->kasbonAllowed() ? QStringLiteral("cash") : m_method;
}

void TablePayment::chooseMethod(const QString &method)
{
    if (!editable())
        return;
    if (method == QLatin1String("cash")) {
        m_method = method;
    } else if (method == QLatin1String("qris") || (method == QLatin1String("kasbon") && m_terminal->kasbonAllowed())) {
        m_method = method;
        m_paid = m_total;
        m_amountText = pos::wholeDigits(m_paid);
    }
    emit changed();
}

void TablePayment::typeAmount(const QString &text)
{
    if (!editable()) {
        emit changed(); // the field shows the locked amount again
        return;
    }
    m_amountText = text;
    m_paid = parseTypedRupiah(text).value_or(Money());
    emit changed();
}

void TablePayment::pickSuggestion(int index)
{
    const auto list = PosTerminalScreen::getPaymentSuggestions(m_total);
    if (!editable() || index < 0 || index >= list.size())
        return;
    m_paid = list.at(index);
    m_amountText = pos::wholeDigits(m_paid);
    emit changed();
}

void TablePayment::chooseCustomer(const QString &type)
{
    if (!editable() || type == m_terminal->customerType())
        return;
    m_terminal->setCustomerType(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_email = m_terminal->customerType() == QLatin1String("member") ? pos::memberEmail(m_terminal->selectedMember())
                                                                    : QString();
    emit changed();
}

void TablePayment::chooseMember(int index)
{
    if (!editable())
        return;
    m_terminal->selectMember(index);
    m_email = index >= 0 ? pos::memberEmail(m_terminal->selectedMember()) : QString();
    emit changed();
}

void TablePayment::setNotes(const QString &notes)
{
    if (editable())
        m_notes = notes;
    emit changed();
}

void TablePayment::setSendEmail(bool on)
{
    if (editable())
        m_sendEmail = on;
    emit changed();
}

void TablePayment::setEmail(const QString &email)
{
    if (editable())
        m_email = email;
    emit changed();
}

void TablePayment::setError(const QString &message)
{
    m_error = message;
    emit changed();
}

QVariantMap TablePayment::view() const
{
    QVariantList suggestions;
    for (const Money &m : PosTerminalScreen::getPaymentSuggestions(m_total))
        suggestions.append(m == m_total ? QStringLiteral("Uang Pas") : rp(m));
    const bool shortPaid = m_paid < m_total;
    const QString shown = method();
    return {{QStringLiteral("open"), m_open},
            {QStringLiteral("totalText"), rp(m_total)},
            {QStringLiteral("method"), shown},
            {QStringLiteral("kasbonAllowed"), m_terminal->kasbonAllowed()},
            {QStringLiteral("amountText"), m_amountText},
            {QStringLiteral("suggestions"), suggestions},
            {QStringLiteral("changeText"), cashChange(m_paid, m_total).text},
            {QStringLiteral("changeShort"), shortPaid},
            {QStringLiteral("editable"), editable()},
            {QStringLiteral("canPay"), editable() && (shown != QLatin1String("cash") || !shortPaid)},
            {QStringLiteral("processing"), m_write->sending()},
            {QStringLiteral("error"), m_error},
            {QStringLiteral("notes"), m_notes},
            {QStringLiteral("sendEmail"), m_sendEmail},
            {QStringLiteral("email"), m_email}};
}

QJsonObject TablePayment::bodyNow() const
{
    const bool member = m_terminal->customerType() == QLatin1String("member");
    const auto chosen = m_terminal->selectedMember();
    const QJsonValue contact = member && chosen ? chosen->value(QLatin1String("id")) : QJsonValue(QJsonValue::Null);
    return {{QStringLiteral("send_email"), m_sendEmail},
            {QStringLiteral("email_receipt"), m_email.trimmed()},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("payment_method"), m_method},
                                                    {QStringLiteral("amount_paid"), m_paid.toJson()},
                                                    {QStringLiteral("contact_id"), contact},
                                                    {QStringLiteral("notes"), m_notes}}}};
}

void TablePayment::preview()
{
    const QJsonObject user = m_terminal->session() ? m_terminal->session()->userRecord() : QJsonObject();
    QList<CartItem> items;
    for (const QJsonValue &l : m_terminal->currentTableOrderLines())
        items.append(pos::draftTableItem(l.toObject()));
    const auto table = m_terminal->selectedTable();
    m_terminal->showSuccessDialog(pos::tableDraftReceipt(m_order, user, table ? pos::tableName(*table) : QStringLiteral("Meja"),
                                                         m_total, m_method, m_paid, Clock::now()),
                                  items, true);
}

void TablePayment::pay()
{
    if (!m_open || !editable())
        return;
    if (m_method == QLatin1String("kasbon")
        && (m_terminal->customerType() != QLatin1String("member") || !m_terminal->selectedMember())) {
        setError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        return;
    }
    m_error.clear();
    const auto table = m_terminal->selectedTable();
    m_sent = Sent{m_order,
                  m_terminal->currentTableOrderLines(),
                  m_method,
                  m_paid,
                  table ? json::whole(table->value(QLatin1String("id"))) : 0,
                  table ? pos::tableName(*table) : QStringLiteral("Meja")};
    ApiRequest req = m_terminal->tableRequest(QStringLiteral("/pos/table-order/")
                                              + ApiClient::segment(json::text(m_order.value(QLatin1String("id"))))
                                              + QStringLiteral("/pay"));
    req.method = "POST";
    req.json = bodyNow();
    m_write->send(req, m_sent.tableId);
}

void TablePayment::answered(const ApiResult &r)
{
    if (r.ok()) {
        ReceiptData data = r.data().toObject();
        data.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), m_sent.method},
                                                           {QStringLiteral("paid_amount"), m_sent.paid.toJson()}});
        QList<CartItem> items;
        const QJsonValue rows = data.value(QLatin1String("items"));
        const bool readable = !json::isPresent(rows)
                              || (rows.isArray() && std::all_of(rows.toArray().begin(), rows.toArray().end(),
                                                                [](const QJsonValue &v) { return v.isObject(); }));
        if (readable) {
            for (const QJsonValue &row : rows.toArray())
                items.append(pos::paidTableItem(row.toObject()));
        } else {
            qCDebug(lcPos) << "Error parsing receipt items: items is not a list of objects";
        }
        paid(data, items);
        return;
    }
    QString message = kPayNetworkError;
    if (r.answered()) {
        const QJsonValue m = r.object().value(QLatin1String("message"));
        if (!json::isPresent(m))
            message = kPayRefused;
        else if (m.isString())
            message = m.toString().isEmpty() ? kPayRefused : m.toString();
    }
    m_terminal->showError(message);
    setError(message);
}

void TablePayment::paid(const ReceiptData &data, const QList<CartItem> &items)
{
    // Paid is paid: the receipt and the fresh tables follow even if the sheet was closed.
    m_open = false;
    emit changed();
    emit closed();
    m_terminal->showTableReceipt(data, items, true);
}
