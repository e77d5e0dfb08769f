/*
 * Runs the payment sheet of a table's bill, from opening it to handing over the paid sale. open
 * fills the bill, customer and values and starts reading the sales already known; the setters
 * change the values while the sheet is editable and emit changed. pay copies the bill, the payment
 * and the expected sale into m_sent, and from then on the answer, the read-back and the receipt
 * search work from that copy, not from the sheet. restore goes the other way and fills the sheet
 * from a kept attempt.
 */
#include "TablePayment.h"

#include "Checkout.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "RoleRules.h"
#include "SessionContext.h"

#include "core/Logging.h"

#include <algorithm>

namespace {

const QString kPayNetworkError = QStringLiteral("Kesalahan jaringan saat memproses pembayaran.");
const QString kPayRefused = QStringLiteral("Gagal memproses pembayaran.");

} // namespace

TablePayment::TablePayment(QObject *parent) : TableRoad(QStringLiteral("Pembayaran meja"), QStringLiteral("pay"), parent)
{
    m_write->answered = [this](const ApiResult &r) {
        answerRead();
        answered(r);
    };
    // A closed order is the sign that the payment landed, so the read is matched against the id of
    // the bill that was sent.
    m_write->seen = [this](const pos::TableOrderRead &read) {
        return pos::orderClosedSeen(m_sent.bill.order.value(QLatin1String("id")), read);
    };
    // The read-back is of the table's order and not of the sale, so the receipt is looked for by
    // the fields the sale was expected to have.
    m_write->found = [this](const pos::TableOrderRead &) { findReceipt(m_sent.expected); };
    m_write->actedOn = [this] { return m_sent.bill.order; };
    // restoreContext reads the same four keys back. A field added to Sent needs a place in both,
    // or it is lost when the attempt is restored.
    m_write->context = [this] {
        return QJsonObject{{QStringLiteral("bill"), m_sent.bill.toJson()},
                           {QStringLiteral("method"), m_sent.method},
                           {QStringLiteral("paid"), m_sent.paid.toJson()},
                           {QStringLiteral("expected"), m_sent.expected.toJson()}};
    };
    m_write->amount = [this] { return std::optional(json::money(m_sent.bill.order.value(QLatin1String("grand_total")))); };
    m_write->restoreContext = [this](const QJsonObject &c) {
        m_sent = Sent{pos::TableBill::fromJson(c.value(QLatin1String("bill")).toObject()), json::text(c.value(QLatin1String("method"))),
                      json::money(c.value(QLatin1String("paid"))),
                      pos::ExpectedSale::fromJson(c.value(QLatin1String("expected")).toObject())};
    };

}

void TablePayment::setContacts(const QJsonArray &contacts)
{
    m_contacts = contacts;
    emit changed();
}

void TablePayment::setCustomer(const QString &type, const std::optional<QJsonObject> &member)
{
    if (!editable())
        return;
    // Compared before m_member is overwritten. With the same member the e-mail is left alone, so
    // an address the cashier typed survives a repeated call.
    const bool otherMember = !pos::sameMember(member, m_member);
    m_customerType = type;
    m_member = member;
    // Another member (one just registered at the checkout): its own e-mail, or none.
    if (otherMember && m_customerType == QLatin1String("member"))
        m_values.email = pos::memberEmail(m_member);
    emit changed();
}

void TablePayment::setMemberPickAwaited(bool awaited)
{
    if (awaited == m_pickAwaited)
        return;
    m_pickAwaited = awaited;
    emit changed();
}

void TablePayment::announceCustomer()
{
    emit customerChosen(m_customerType, m_member.value_or(QJsonObject()));
}

bool TablePayment::kasbonAllowed() const
{
    return m_session && hasKasbonPermission(QJsonValue(m_session->userRecord()));
}

QJsonObject TablePayment::user() const
{
    return m_session ? m_session->userRecord() : QJsonObject();
}

void TablePayment::open(const pos::TableBill &bill)
{
    if (busy())
        return; // the sheet of a payment still unsettled is not replaced
    m_open = true;
    m_bill = bill;
    m_total = json::money(bill.order.value(QLatin1String("grand_total")));
    m_error.clear();
    // The order's own member only: a payment or a debt never moves to an unrelated customer.
    const QJsonValue contactId = bill.order.value(QLatin1String("contact_id"));
    // A contact id that is not in the list leaves the type at member with no member chosen. In
    // that state pay refuses kasbon, and bodyNow gives a null contact_id.
    if (json::whole(contactId) > 0 && !m_contacts.isEmpty()) {
        const qsizetype at = pos::memberIndexById(m_contacts, contactId);
        m_customerType = QStringLiteral("member");
        m_member = at >= 0 ? std::optional(m_contacts.at(at).toObject()) : std::nullopt;
    } else {
        m_customerType = QStringLiteral("walkin");
        m_member.reset();
    }
    // Comes after the customer is set, since the starting e-mail depends on the type and the
    // member.
    m_values.reset(m_total, m_customerType == QLatin1String("member") ? pos::memberEmail(m_member) : QString());
    announceCustomer();
    emit changed();
    emit openRequested();
    // Started once the sheet is filled and announced; pay takes m_known as it stands at that
    // moment.
    pos::readTableKnown(this, &m_known, TableWrite::serverOf(m_session), m_shift);
}

bool TablePayment::restore()
{
    // restoreContext must have filled m_sent by the time this returns true, as the bill, method
    // and amount below are copied from it.
    if (!m_write->restore(m_session ? m_session->token() : QString()))
        return false;
    // The sheet shows what went out, locked until the table's read settles it.
    const QJsonObject body = m_write->lastRequest().json.value_or(QJsonValue()).toObject();
    // The e-mail choice, its address and the notes are not part of the kept context, so they are
    // read from the request body under the names bodyNow gives them.
    const QJsonObject payment = body.value(QLatin1String("payment")).toObject();
    m_bill = m_sent.bill;
    m_total = json::money(m_bill.order.value(QLatin1String("grand_total")));
    m_values.method = m_sent.method;
    m_values.paid = m_sent.paid;
    m_values.amountText = pos::wholeDigits(m_values.paid);
    m_values.sendEmail = body.value(QLatin1String("send_email")).toBool();
    m_values.email = json::text(body.value(QLatin1String("email_receipt")));
    m_values.notes = json::text(payment.value(QLatin1String("notes")));
    m_error.clear();
    m_open = true;
    emit changed();
    emit openRequested();
    return true;
}

QString TablePayment::method() const
{
    return m_values.methodShown(kasbonAllowed());
}

void TablePayment::chooseMethod(const QString &method)
{
    if (!editable())
        return;
    m_values.chooseMethod(method, m_total, kasbonAllowed());
    emit changed();
}

void TablePayment::typeAmount(const QString &text)
{
    if (!editable()) {
        emit changed(); // the field shows the locked amount again
        return;
    }
    m_values.typeAmount(text);
    emit changed();
}

void TablePayment::pickSuggestion(int index)
{
    if (editable() && m_values.pickSuggestion(index, m_total))
        emit changed();
}

void TablePayment::chooseCustomer(const QString &type)
{
    if (!editable() || type == m_customerType)
        return;
    // Any type but member counts as a walk-in. m_member is not cleared then, so going back to
    // member finds the same one, while bodyNow checks the type and leaves it out of the request.
    m_customerType = type == QLatin1String("member") ? type : QStringLiteral("walkin");
    // The first contact serves as a default when no member is set. While a pick is awaited it is
    // not used, so the choice stays with the cashier.
    if (m_customerType == QLatin1String("member") && !m_member && !m_pickAwaited && !m_contacts.isEmpty())
        m_member = m_contacts.first().toObject();
    m_values.email = m_customerType == QLatin1String("member") ? pos::memberEmail(m_member) : QString();
    announceCustomer();
    emit changed();
}

void TablePayment::chooseMember(int index)
{
    if (!editable() || index < 0 || index >= m_contacts.size())
        return;
    m_member = m_contacts.at(index).toObject();
    m_pickAwaited = false;
    m_values.email = pos::memberEmail(m_member);
    announceCustomer();
    emit changed();
}

void TablePayment::setNotes(const QString &notes)
{
    // changed is emitted on a locked sheet too, so the field goes back to the value that is kept.
    if (editable())
        m_values.notes = notes;
    emit changed();
}

void TablePayment::setSendEmail(bool on)
{
    if (editable())
        m_values.sendEmail = on;
    emit changed();
}

void TablePayment::setEmail(const QString &email)
{
    if (editable())
        m_values.email = email;
    emit changed();
}

void TablePayment::setError(const QString &message)
{
    m_error = message;
    emit changed();
}

QVariantMap TablePayment::view() const
{
    const QVariantList suggestions = pos::CheckoutValues::suggestionTexts(m_total);
    // A short amount blocks canPay for cash but not for other methods: with a total of 27.500 and
    // 20.000 paid, cash cannot be confirmed, while kasbon can if the other conditions hold.
    const bool shortPaid = m_values.paid < m_total;
    const QString shown = method();
    const qsizetype memberIndex = m_member ? pos::memberIndexById(m_contacts, m_member->value(QLatin1String("id"))) : -1;
    const QString pick = editable() ? pos::memberPickText(m_customerType, m_pickAwaited) : QString();
    return {{QStringLiteral("open"), m_open},
            {QStringLiteral("tableName"), pos::tableName(m_bill.table)},
            {QStringLiteral("totalText"), formatRpFull(m_total)},
            {QStringLiteral("method"), shown},
            {QStringLiteral("kasbonAllowed"), kasbonAllowed()},
            {QStringLiteral("customerType"), m_customerType},
            {QStringLiteral("memberIndex"), int(memberIndex)},
            {QStringLiteral("amountText"), m_values.amountText},
            {QStringLiteral("suggestions"), suggestions},
            {QStringLiteral("changeText"), cashChange(m_values.paid, m_total).text},
            {QStringLiteral("changeShort"), shortPaid},
            // From the answer to the receipt the sheet stays shut as it was while on its way.
            {QStringLiteral("editable"), editable() && !answering()},
            {QStringLiteral("givingWay"), answering()},
            {QStringLiteral("memberPickText"), pick},
            {QStringLiteral("canPay"), m_open && editable() && !answering() && pick.isEmpty()
                                           && (shown != QLatin1String("cash") || !shortPaid)},
            {QStringLiteral("processing"), m_write->sending() || finding() || answering()},
            {QStringLiteral("error"), m_error},
            {QStringLiteral("notes"), m_values.notes},
            {QStringLiteral("sendEmail"), m_values.sendEmail},
            {QStringLiteral("email"), m_values.email}};
}

QJsonObject TablePayment::bodyNow() const
{
    const bool member = m_customerType == QLatin1String("member");
    // Both the type and a member are needed, since a walk-in may still have an earlier member in
    // m_member. Without both, the contact goes out as null.
    const QJsonValue contact = member && m_member ? m_member->value(QLatin1String("id")) : QJsonValue(QJsonValue::Null);
    return {{QStringLiteral("send_email"), m_values.sendEmail},
            {QStringLiteral("email_receipt"), m_values.email.trimmed()},
            {QStringLiteral("payment"), QJsonObject{{QStringLiteral("payment_method"), m_values.method},
                                                    {QStringLiteral("amount_paid"), m_values.paid.toJson()},
                                                    {QStringLiteral("contact_id"), contact},
                                                    {QStringLiteral("notes"), m_values.notes}}}};
}

void TablePayment::preview()
{
    QList<CartItem> items;
    for (const QJsonValue &l : m_bill.lines)
        items.append(pos::draftTableItem(l.toObject()));
    const QString table = m_bill.table.isEmpty() ? QStringLiteral("Meja") : pos::tableName(m_bill.table);
    emit previewRequested(pos::tableDraftReceipt(m_bill.order, user(), table, m_total, m_values.method, m_values.paid, Clock::now()),
                          items);
}

void TablePayment::pay()
{
    if (!m_open || !editable())
        return;
    if (const QString pick = pos::memberPickText(m_customerType, m_pickAwaited); !pick.isEmpty()) {
        setError(pick);
        return;
    }
    // The type alone is not enough, as open can leave it at member with nobody found; a debt needs
    // a customer to stand against.
    if (m_values.method == QLatin1String("kasbon") && (m_customerType != QLatin1String("member") || !m_member)) {
        setError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        return;
    }
    m_error.clear();
    const QJsonObject body = bodyNow();
    // Taken before the send, from the same values as the body. The contact is read out of the body
    // itself, so the expected sale holds the id, or the null, that goes to the server.
    m_sent = Sent{m_bill, m_values.method, m_values.paid,
                  pos::expectedTableSale(m_bill.lines, {}, m_total, m_values.method, m_values.paid,
                                         body.value(QLatin1String("payment")).toObject().value(QLatin1String("contact_id")))};
    // Has to come before the send: sales known by now were there before this payment, which lets a
    // later search tell them from the new one.
    pos::takeTableKnown(m_sent.expected, m_known, m_shift,
                        m_session ? json::wholeOpt(m_session->userRecord().value(QLatin1String("id"))) : std::nullopt);
    ApiRequest req = TableWrite::serverOf(m_session);
    req.method = "POST";
    req.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(json::text(m_bill.order.value(QLatin1String("id"))))
               + QStringLiteral("/pay");
    req.json = body;
    m_write->send(req, m_bill.table);
}

void TablePayment::answered(const ApiResult &r)
{
    if (r.ok()) {
        const QJsonValue saleId = r.data().toObject().value(QLatin1String("id"));
        // The sale's id and the expected fields are handed on before paidBy, which settles the
        // attempt.
        pos::saleSeen(m_shift, saleId);
        pos::learnTableSaleForms(this, TableWrite::serverOf(m_session), m_shift, m_sent.expected, saleId);
        paidBy(r.data().toObject());
        return;
    }
    // Without an answer this network text stays. An answer with no message, or an empty one, gives
    // the general refusal, and a text from the server is shown as it came.
    QString message = kPayNetworkError;
    if (r.answered()) {
        const QJsonValue m = r.object().value(QLatin1String("message"));
        if (!json::isPresent(m))
            message = kPayRefused;
        else if (m.isString())
            message = m.toString().isEmpty() ? kPayRefused : m.toString();
    }
    emit errorShown(message);
    setError(message);
}

void TablePayment::paidBy(const QJsonObject &sale)
{
    ReceiptData data = sale;
    // Replaces whatever the sale carries under this key, so the receipt shows the method and
    // amount that were sent.
    data.insert(QStringLiteral("payment"), QJsonObject{{QStringLiteral("method"), m_sent.method},
                                                       {QStringLiteral("paid_amount"), m_sent.paid.toJson()}});
    QList<CartItem> items;
    const QJsonValue rows = data.value(QLatin1String("items"));
    const bool readable = !json::isPresent(rows)
                          || (rows.isArray() && std::all_of(rows.toArray().begin(), rows.toArray().end(),
                                                            [](const QJsonValue &v) { return v.isObject(); }));
    // The rows feed the receipt and do not decide the payment: when they cannot be read, that is
    // logged and the payment still finishes with an empty item list. A sale without items gives an
    // empty list too.
    if (readable) {
        for (const QJsonValue &row : rows.toArray())
            items.append(pos::paidTableItem(row.toObject()));
    } else {
        qCDebug(lcPos) << "Error parsing receipt items: items is not a list of objects";
    }
    // Settled before paid is emitted. data and items are locals built beforehand, so they do not
    // depend on what settle leaves in the members.
    settle();
    emit paid(data, items);
}
