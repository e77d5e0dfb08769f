#include "TerminalTables.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "ReadFailure.h"
#include "SessionContext.h"
#include "PosTerminalScreen.h"
#include "TableRoads.h"
#include "TableWriteEnd.h"

#include "core/Logging.h"

namespace {

QString shownOrEmpty(const QJsonValue &v)
{
    const QString t = json::text(v);
    return t == QLatin1String("-") ? QString() : t;
}

} // namespace

TerminalTables::TerminalTables(PosTerminalScreen *terminal) : QObject(terminal), m_terminal(terminal)
{
    // Messages an earlier terminal or run left for this cashier are shown again.
    connect(terminal, &SessionScreen::sessionChanged, this, &TerminalTables::reloadSettled);
}

QCoro::Task<void> TerminalTables::fetch()
{
    ++m_loadingTables;
    emit listChanged();
    ApiRequest req = m_terminal->request(QStringLiteral("/pos/tables"));
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    --m_loadingTables;
    const QJsonValue list = json::at(r.body, {"data", "tables"});
    // A missing or null list is no tables, not a broken answer.
    const bool shaped = r.answered() && r.data().isObject() && (!json::isPresent(list) || list.isArray());
    if (r.ok() && shaped) {
        m_tables = list.toArray();
        m_listError.clear();
        m_listReadAt = Clock::now();
    } else if (r.answered() && !r.ok()) {
        const QString message = r.message();
        showError(message.isEmpty() ? QStringLiteral("Gagal mengambil daftar meja") : message);
        m_listError = readfailure::reason(r);
    } else {
        showError(QStringLiteral("Gagal terhubung ke server untuk mengambil daftar meja"));
        m_listError = r.answered() ? readfailure::unreadableAnswer() : readfailure::reason(r);
    }
    emit listChanged();
}

QString TerminalTables::listReadNote() const
{
    if (m_listError.isEmpty() || !listAnswered())
        return {};
    return QStringLiteral("Daftar meja tidak dapat dimuat ulang: ") + m_listError
           + QStringLiteral(" Ditampilkan daftar terakhir yang terbaca ") + readfailure::whenRead(m_listReadAt)
           + QStringLiteral("; isinya mungkin sudah berubah.");
}

QVariantList TerminalTables::listView() const
{
    QVariantList out;
    // A table a kept write holds is marked before pay is pressed.
    const WriteOwner owner = m_terminal->tableRoads()->owner();
    const QHash<qint64, PendingWrite> held = pos::heldTables(owner);
    for (const QJsonValue &v : m_tables) {
        const QJsonObject t = v.toObject();
        const auto holding = held.constFind(json::whole(t.value(QLatin1String("id"))));
        const bool occupied = pos::isTableOccupied(v);
        const QJsonObject pending = t.value(QLatin1String("pending_invoice")).toObject();
        const QString customer = shownOrEmpty(pending.value(QLatin1String("customer_name")));
        const QJsonValue capacity = t.value(QLatin1String("capacity"));
        out.append(QVariantMap{
            {QStringLiteral("name"), pos::tableName(v)},
            {QStringLiteral("occupied"), occupied},
            {QStringLiteral("firstLine"), occupied ? (customer.isEmpty() ? QStringLiteral("Terisi") : customer)
                                                   : (json::isPresent(capacity) ? json::text(capacity) + QStringLiteral(" Kursi")
                                                                                : QStringLiteral("- Kursi"))},
            {QStringLiteral("secondLine"), occupied ? formatRpFull(json::money(pending.value(QLatin1String("grand_total"))))
                                                    : QStringLiteral("Kosong")},
            {QStringLiteral("heldText"), holding == held.cend()
                                             ? QString()
                                             : QStringLiteral("Belum pasti · milik ")
                                                   + pos::whoseWrite(*holding, owner)}});
    }
    return out;
}

QVariantMap TerminalTables::orderView() const
{
    if (!m_order)
        return {};
    const QJsonObject &o = *m_order;
    const QJsonValue notes = o.value(QLatin1String("notes"));
    return {{QStringLiteral("invoice"), json::text(o.value(QLatin1String("invoice_number")))},
            {QStringLiteral("customer"), shownOrEmpty(o.value(QLatin1String("customer_name")))},
            {QStringLiteral("notes"), json::isPresent(notes) ? json::text(notes) : QStringLiteral("-")},
            {QStringLiteral("subtotalText"), formatRpFull(json::money(o.value(QLatin1String("subtotal"))))},
            {QStringLiteral("taxText"), formatRpFull(json::money(o.value(QLatin1String("tax_amount"))))},
            {QStringLiteral("hasDiscount"), pos::orderDiscount(o).isPositive()},
            {QStringLiteral("discountText"), QStringLiteral("-") + formatRpFull(pos::orderDiscount(o))},
            {QStringLiteral("totalText"), formatRpFull(json::money(o.value(QLatin1String("grand_total"))))}};
}

QVariantList TerminalTables::orderLinesView() const
{
    QVariantList out;
    for (const QJsonValue &v : m_orderLines) {
        const QJsonObject l = v.toObject();
        out.append(QVariantMap{
            {QStringLiteral("name"), json::text(l.value(QLatin1String("item_name")), QStringLiteral("Menu"))},
            {QStringLiteral("qtyText"), json::text(l.value(QLatin1String("qty"))) + QStringLiteral(" x Rp ")
                                            + formatRupiah(json::money(l.value(QLatin1String("unit_price"))))},
            {QStringLiteral("amountText"), formatRpFull(json::money(l.value(QLatin1String("total_price"))))}});
    }
    return out;
}


void TerminalTables::setView(const QString &view)
{
    m_view = view;
    emit changed();
}

QString TerminalTables::selectedName() const
{
    return m_selected ? pos::tableName(*m_selected) : QString();
}

qint64 TerminalTables::selectedId() const
{
    return m_selected ? json::whole(m_selected->value(QLatin1String("id"))) : 0;
}

void TerminalTables::select(const QJsonObject &table)
{
    m_selected = table;
    clearOrder();
}

void TerminalTables::setOrder(const pos::TableOrderRead &read)
{
    // The first read after a part tells whether the server holds what the parts left.
    if (read.invoice) {
        const auto it = m_money.find(json::whole(read.invoice->value(QLatin1String("id"))));
        if (it != m_money.end() && it->expected) {
            const Money server = json::money(read.invoice->value(QLatin1String("grand_total")));
            it->offset = *it->expected - server;
            it->note = Money::max(it->offset, -it->offset) > Money::fromRupiah(1)
                           ? QStringLiteral("Sisa tagihan menurut server %1, padahal setelah bagian yang sudah dibayar "
                                            "seharusnya %2. Pecah Pembayaran menagih %2; periksa sebelum Bayar / Selesai.")
                                 .arg(formatRpFull(server), formatRpFull(*it->expected))
                           : QString();
            it->expected.reset();
        }
    }
    m_order = read.invoice;
    m_orderLines = read.details;
    m_orderAnswered = true;
    m_readError.clear();
    emit changed();
}

void TerminalTables::clearOrder()
{
    m_order.reset();
    m_orderLines = QJsonArray();
    m_orderAnswered = false;
    m_readError.clear();
    emit changed();
}

void TerminalTables::orderReadFailed(const QString &message)
{
    m_order.reset();
    m_orderLines = QJsonArray();
    m_orderAnswered = false;
    m_readError = message;
    emit changed();
}

QString TerminalTables::orderState() const
{
    if (m_order)
        return {};
    if (m_orderAnswered)
        return QStringLiteral("none");
    return m_readError.isEmpty() ? QStringLiteral("unread") : QStringLiteral("failed");
}

QString TerminalTables::orderAbsentText() const
{
    const QString state = orderState();
    const QString table = m_selected ? pos::tableName(*m_selected) : QStringLiteral("meja ini");
    if (state == QLatin1String("none"))
        return QStringLiteral("Tidak ada transaksi aktif.");
    if (state == QLatin1String("failed"))
        return QStringLiteral("Pesanan ") + table
               + QStringLiteral(" tidak dapat dibaca, jadi belum diketahui apakah masih ada tagihan yang terbuka.");
    if (state == QLatin1String("unread"))
        return QStringLiteral("Pesanan ") + table + QStringLiteral(" belum terbaca.");
    return {};
}

qint64 TerminalTables::shownOrderId() const
{
    return m_order ? json::whole(m_order->value(QLatin1String("id"))) : 0;
}

pos::TableBill TerminalTables::bill() const
{
    pos::TableBill b{m_selected.value_or(QJsonObject()), m_order.value_or(QJsonObject()), m_orderLines};
    const auto it = m_money.constFind(shownOrderId());
    if (!m_order || it == m_money.cend())
        return b;
    b.added = pos::addedPieces(m_orderLines, it->added);
    if (!it->offset.isZero())
        b.rest = json::money(m_order->value(QLatin1String("grand_total"))) + it->offset;
    return b;
}

void TerminalTables::partPaid(const pos::TableBill &bill, const QList<double> &chosen)
{
    const qint64 id = json::whole(bill.order.value(QLatin1String("id")));
    OrderMoney &m = m_money[id];
    m.expected = bill.restDue() - pos::splitTotals(bill, chosen).total;
    m.added = pos::addedLeftAfterPart(bill, chosen, m.added);
}

void TerminalTables::itemsAdded(qint64 orderId, const QJsonArray &items)
{
    OrderMoney &m = m_money[orderId];
    for (const QJsonValue &v : items)
        m.added.append(v);
    emit changed();
}

QString TerminalTables::restNote() const
{
    const auto it = m_money.constFind(shownOrderId());
    return it == m_money.cend() ? QString() : it->note;
}

void TerminalTables::showError(const QString &message)
{
    emit snackRequested(message, QStringLiteral("error"), QStringLiteral("warning"), 4000, false);
}

void TerminalTables::reloadSettled()
{
    const SessionContext *session = m_terminal->session();
    const QList<SettledNotice> kept = session ? SettledNotices(LocalStore::instance())
                                                    .of(session->apiBase(), WriteOwner::userOf(session->userRecord()))
                                              : QList<SettledNotice>();
    m_settled = kept;
    emit settledChanged();
}

void TerminalTables::addSettled(const QString &text, const std::optional<ReceiptData> &receipt,
                                const QList<CartItem> &items)
{
    const SessionContext *session = m_terminal->session();
    SettledNotice n{QString(), session ? session->apiBase() : QString(),
                    session ? WriteOwner::userOf(session->userRecord()) : QString(), text, receipt, items,
                    Clock::now().toUTC()};
    if (n.user.isEmpty() || !SettledNotices(LocalStore::instance()).add(n)) {
        // Not kept: shown while this terminal lives, never dropped unsaid.
        qCWarning(lcPos) << "A settled table write's message could not be kept in the store";
        m_settled.append(n);
        emit settledChanged();
        return;
    }
    reloadSettled();
}

QVariantList TerminalTables::settledView() const
{
    QVariantList out;
    for (const SettledNotice &s : m_settled)
        out.append(QVariantMap{{QStringLiteral("text"), s.text}, {QStringLiteral("hasReceipt"), s.receipt.has_value()}});
    return out;
}

void TerminalTables::openSettledReceipt(int index)
{
    if (index < 0 || index >= m_settled.size() || !m_settled.at(index).receipt || m_terminal->successOpen())
        return;
    const SettledNotice s = m_settled.at(index);
    dismissSettled(index);
    m_terminal->showSuccessDialog(*s.receipt, s.items, false);
}

void TerminalTables::dismissSettled(int index)
{
    if (index < 0 || index >= m_settled.size())
        return;
    const SettledNotice s = m_settled.takeAt(index);
    if (!s.id.isEmpty() && !SettledNotices(LocalStore::instance()).remove(s.id))
        qCWarning(lcPos) << "A read message could not be removed from the store";
    emit settledChanged();
}
