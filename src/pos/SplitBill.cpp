#include "SplitBill.h"

#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "PosTerminalScreen.h"

namespace {

QString rp(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

const QString kSplitNetworkError = QStringLiteral("Kesalahan jaringan. Gagal memproses split bill.");

} // namespace

SplitBill::SplitBill(PosTerminalScreen *terminal)
    : QObject(terminal), m_terminal(terminal),
      m_write(new TableWrite(QStringLiteral("Pembayaran split bill"), this))
{
    connect(m_write, &TableWrite::changed, this, &SplitBill::changed);
    m_write->answered = [this](const ApiResult &r) {
        if (r.ok()) {
            paid(r.data().toObject());
            m_terminal->fetchTableOrder(m_sent.tableId);
            return;
        }
        m_error = r.answered() ? (r.message().isEmpty() ? QStringLiteral("Gagal memproses split bill.") : r.message())
                               : kSplitNetworkError;
        emit changed();
    };
    m_write->seen = [this](const pos::TableOrderRead &read) {
        return pos::splitSeen(m_sent.order.value(QLatin1String("id")), m_sent.lines, read, m_sent.items);
    };
    m_write->found = [this](const pos::TableOrderRead &) { paid(QJsonObject()); };
}

const QJsonArray &SplitBill::lines() const
{
    return m_terminal->currentTableOrderLines();
}

void SplitBill::open(const QJsonObject &order)
{
    if (!m_write->idle())
        return;
    m_open = true;
    m_order = order;
    m_chosen = QList<double>(lines().size(), 0.0);
    m_method = QStringLiteral("cash");
    m_email.clear();
    m_error.clear();
    emit changed();
    emit openRequested();
}

void SplitBill::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit changed();
    emit closed();
}

void SplitBill::toggleLine(int index, bool ticked)
{
    if (!editable() || index < 0 || index >= lines().size()) {
        emit changed(); // a locked tick box shows its value again
        return;
    }
    if (m_chosen.size() <= index)
        m_chosen.resize(index + 1, 0.0);
    m_chosen[index] = ticked ? pos::splitMaxPieces(lines().at(index).toObject()) : 0.0;
    emit changed();
}

void SplitBill::plus(int index)
{
    if (!editable() || index < 0 || index >= m_chosen.size() || index >= lines().size())
        return;
    if (m_chosen.at(index) < pos::splitMaxPieces(lines().at(index).toObject())) {
        m_chosen[index] += 1;
        emit changed();
    }
}

void SplitBill::minus(int index)
{
    if (!editable() || index < 0 || index >= m_chosen.size())
        return;
    double &c = m_chosen[index];
    c = c > 1 ? c - 1 : 0;
    emit changed();
}

void SplitBill::chooseMethod(const QString &method)
{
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
    for (qsizetype i = 0; i < lines().size(); ++i) {
        const QJsonObject l = lines().at(i).toObject();
        const double c = i < m_chosen.size() ? m_chosen.at(i) : 0;
        rows.append(QVariantMap{
            {QStringLiteral("name"), json::text(l.value(QLatin1String("item_name")), QStringLiteral("Menu"))},
            {QStringLiteral("priceText"), rp(json::money(l.value(QLatin1String("unit_price")))) + QStringLiteral(" (Maks: ")
                                              + QString::number(qint64(pos::splitMaxPieces(l))) + QLatin1Char(')')},
            {QStringLiteral("ticked"), c > 0},
            {QStringLiteral("chosenText"), QString::number(qint64(c))}});
    }
    const pos::SplitTotals t = pos::splitTotals(lines(), m_chosen);
    return {{QStringLiteral("open"), m_open},
            {QStringLiteral("lines"), rows},
            {QStringLiteral("subtotalText"), rp(t.subtotal)},
            {QStringLiteral("taxText"), rp(t.tax)},
            {QStringLiteral("totalText"), rp(t.total)},
            {QStringLiteral("method"), m_method},
            {QStringLiteral("email"), m_email},
            {QStringLiteral("editable"), editable()},
            {QStringLiteral("submitting"), m_write->sending()},
            {QStringLiteral("error"), m_error},
            {QStringLiteral("canSubmit"), editable() && t.total.isPositive()}};
}

void SplitBill::submit()
{
    if (!m_open || !editable())
        return;
    m_error.clear();
    const QJsonArray items = pos::splitItems(lines(), m_chosen);
    if (items.isEmpty()) {
        m_error = QStringLiteral("Pilih minimal satu item untuk split bill.");
        emit changed();
        return;
    }
    const auto table = m_terminal->selectedTable();
    m_sent = Sent{m_order,
                  lines(),
                  m_chosen,
                  items,
                  m_method,
                  table ? json::whole(table->value(QLatin1String("id"))) : 0,
                  table ? pos::tableName(*table) : QStringLiteral("Meja")};
    const pos::SplitTotals totals = pos::splitTotals(m_sent.lines, m_sent.chosen);
    ApiRequest req = m_terminal->tableRequest(QStringLiteral("/pos/table-order/")
                                              + ApiClient::segment(json::text(m_order.value(QLatin1String("id"))))
                                              + QStringLiteral("/split"));
    req.method = "POST";
    req.json = pos::splitBody(items, m_method, totals.total, m_email);
    m_write->send(req, m_sent.tableId);
}

void SplitBill::paid(const QJsonObject &answerData)
{
    // Paid is paid: the receipt follows even if the sheet was closed.
    m_open = false;
    emit changed();
    emit closed();
    const pos::SplitTotals totals = pos::splitTotals(m_sent.lines, m_sent.chosen);
    m_terminal->showSuccessDialog(pos::splitReceipt(answerData, m_sent.order, m_sent.tableName, totals, m_sent.method,
                                                    Clock::now()),
                                  pos::splitReceiptItems(m_sent.lines, m_sent.chosen), false);
}
