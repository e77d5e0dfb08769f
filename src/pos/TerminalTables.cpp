/*
 * Holds the table list, the selected table with its open order, and the messages of settled
 * writes, and shapes them for the pages. select() empties the order until setOrder() or
 * orderReadFailed() reports a read; `changed` then lets TerminalResto hand the new bill() to the
 * split. Beside the server's figures it keeps a TableMoney per order: partPaid() notes what should
 * remain, and the next setOrder() measures the server against it, so partPaid() has to come before
 * that read. These records live in the local store, or in m_unkept when the store did not take
 * them.
 */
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
#include "TableRoads.h"
#include "TableWriteEnd.h"
#include "TerminalReceipt.h"
#include "TerminalSession.h"

#include "core/Logging.h"

namespace {

// A "-" stands for no name here, so callers can test for empty and put their own wording in its
// place, as listView() does with "Terisi".
QString shownOrEmpty(const QJsonValue &v)
{
    const QString t = json::text(v);
    return t == QLatin1String("-") ? QString() : t;
}

} // namespace

TerminalTables::TerminalTables(const TerminalSession *server, const TableRoads *roads, TerminalReceipt *receipt,
                               QObject *parent)
    : QObject(parent), m_server(server), m_roads(roads), m_receipt(receipt)
{
    // Messages an earlier terminal or run left for this cashier are shown again.
    connect(server, &TerminalSession::sessionChanged, this, &TerminalTables::reloadSettled);
}

// A failed read leaves m_tables as it was and only sets m_listError, so the pages keep the last
// list and listReadNote() says how old it is.
QCoro::Task<void> TerminalTables::fetch()
{
    // A count, not a flag: fetches may overlap, and the first one to end must not show loading as
    // over while another still waits.
    ++m_loadingTables;
    emit listChanged();
    ApiRequest req = m_server->request(QStringLiteral("/pos/tables"));
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    --m_loadingTables;
    const QJsonValue list = json::at(r.body, {"data", "tables"});
    // A missing or null list is no tables, not a broken answer.
    const bool shaped = r.answered() && r.data().isObject() && (!json::isPresent(list) || list.isArray());
    if (r.ok() && shaped) {
        m_tables = list.toArray();
        m_listError.clear();
        // Set only with a list that was taken over, so it dates the tables shown, not the last
        // attempt.
        m_listReadAt = Clock::now();
        // A table free now has no order open: what was kept of its orders goes.
        for (const QJsonValue &t : std::as_const(m_tables))
            if (!pos::isTableOccupied(t))
                orderClosedBut(json::whole(t.toObject().value(QLatin1String("id"))), 0);
    } else if (r.answered() && !r.ok()) {
        const QString message = r.message();
        showError(message.isEmpty() ? QStringLiteral("Gagal mengambil daftar meja") : message);
        m_listError = readfailure::reason(r);
    } else {
        showError(QStringLiteral("Gagal terhubung ke server untuk mengambil daftar meja"));
        // Two cases end here: no usable reply at all, and a successful reply whose tables are
        // neither a list nor absent. The note on the list tells them apart.
        m_listError = r.answered() ? readfailure::unreadableAnswer() : readfailure::reason(r);
    }
    emit listChanged();
}

// Empty unless the latest read failed and there is an earlier list to show; with none read yet,
// there is nothing to call outdated.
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
    const WriteOwner owner = m_roads->owner();
    // Looked up once for the whole list, and kept in a const local because the `holding` iterators
    // below point into it.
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

// An empty map means no order is shown; orderState() tells why. discountText is filled even for a
// zero discount, so the page has to go by hasDiscount.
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

// 0 means no table is selected; setOrder() and orderPlaced() skip their record keeping for that
// value.
qint64 TerminalTables::selectedId() const
{
    return m_selected ? json::whole(m_selected->value(QLatin1String("id"))) : 0;
}

// The order goes with the old table, so it can't be shown or billed under the new one.
// clearOrder() emits `changed`, which announces the selection too.
void TerminalTables::select(const QJsonObject &table)
{
    m_selected = table;
    clearOrder();
}

// Takes over a successful read, with or without an open order. The money record is brought up to
// date before m_order is set and `changed` is emitted, because listeners call bill() at once and
// need the new offset.
void TerminalTables::setOrder(const pos::TableOrderRead &read)
{
    const qint64 orderId = read.invoice ? json::whole(read.invoice->value(QLatin1String("id"))) : 0;
    const qint64 table = selectedId();
    // The order just read is the only one this table can still have open, so records of its
    // earlier orders go. With no invoice orderId is 0 and all of the table's records go.
    if (table != 0)
        orderClosedBut(table, orderId);
    if (read.invoice) {
        // No record yet: if orderPlaced() noted this table, the order was made here, and an empty
        // record is kept under its id. That record alone keeps restNote() from warning that the
        // order is unknown to this till.
        std::optional<TableMoney> money = moneyOf(orderId);
        if (!money) {
            auto keep = moneyKeep();
            if (keep && table != 0 && keep->takePlaced(table))
                keepMoney(orderId, TableMoney{table});
        }
        // The first read after a part tells whether the server holds what the parts left.
        if (money && money->expected) {
            const Money server = json::money(read.invoice->value(QLatin1String("grand_total")));
            // Example: 100.000 was due and a part of 30.000 was paid, so 70.000 is expected. If
            // the server says 80.000, the offset is -10.000 and bill() asks for 70.000. A gap of
            // up to 1 rupiah is still offset, but gets no note.
            money->offset = *money->expected - server;
            money->note = Money::max(money->offset, -money->offset) > Money::fromRupiah(1)
                              ? QStringLiteral("Sisa tagihan menurut server %1, padahal setelah bagian yang sudah dibayar "
                                               "seharusnya %2. Pecah Pembayaran menagih %2; periksa sebelum Bayar / Selesai.")
                                    .arg(formatRpFull(server), formatRpFull(*money->expected))
                              : QString();
            // The check is made once per part. The offset stays and is added to later server
            // totals: if items for 20.000 raise the server's 80.000 to 100.000, the rest becomes
            // 90.000. Checking again against the old 70.000 would cancel out the added items.
            money->expected.reset();
            keepMoney(orderId, *money);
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

// The order shown before is dropped, since it may no longer be what the table holds. The message
// must not be empty: orderState() takes an empty one for "unread", not "failed".
void TerminalTables::orderReadFailed(const QString &message)
{
    m_order.reset();
    m_orderLines = QJsonArray();
    m_orderAnswered = false;
    m_readError = message;
    emit changed();
}

// Empty while an order is shown. "none" is the server's answer that nothing is open; "unread" and
// "failed" mean it isn't known, and must not be taken for a free table.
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

// The bill that the checkout and the split work from. Without a record it carries the server's
// figures alone; with one, it also names the pieces added after the discount and, where the offset
// isn't zero, the corrected rest.
pos::TableBill TerminalTables::bill() const
{
    pos::TableBill b{m_selected.value_or(QJsonObject()), m_order.value_or(QJsonObject()), m_orderLines};
    const auto money = m_order ? moneyOf(shownOrderId()) : std::nullopt;
    if (!money)
        return b;
    b.added = pos::addedPieces(m_orderLines, money->added);
    if (!money->offset.isZero())
        b.rest = json::money(m_order->value(QLatin1String("grand_total"))) + money->offset;
    return b;
}

// Works on the bill and choice that were sent, not on what is shown now, as the page may have
// changed since. The caller reads the order again only after this, so that setOrder() finds
// `expected` waiting.
void TerminalTables::partPaid(const pos::TableBill &bill, const QList<double> &chosen)
{
    const qint64 id = json::whole(bill.order.value(QLatin1String("id")));
    TableMoney m = moneyOf(id).value_or(TableMoney{});
    m.tableId = json::whole(bill.table.value(QLatin1String("id")));
    // Counted from the corrected rest, not the server's total, so an offset found after an earlier
    // part carries over into the next one.
    m.expected = bill.restDue() - pos::splitTotals(bill, chosen).total;
    m.added = pos::addedLeftAfterPart(bill, chosen, m.added);
    keepMoney(id, m);
}

// Items pile up over several adds to the same order. `changed` goes out before the order is read
// again, so the bill already has them on record when the new lines arrive.
void TerminalTables::itemsAdded(qint64 orderId, const QJsonArray &items)
{
    TableMoney m = moneyOf(orderId).value_or(TableMoney{selectedId()});
    for (const QJsonValue &v : items)
        m.added.append(v);
    keepMoney(orderId, m);
    emit changed();
}

// Only the table is known here, not the new order's id; setOrder() turns this note into a record
// once a read brings that id.
void TerminalTables::orderPlaced(qint64 tableId)
{
    auto keep = moneyKeep();
    if (tableId != 0 && keep && !keep->placedOn(tableId))
        qCWarning(lcPos) << "That a table order was placed here could not be kept in the store";
}

QString TerminalTables::restNote() const
{
    if (!m_order)
        return {};
    // A record means this till followed the order, so its own note decides; it is empty when the
    // server's rest agreed or no part was checked.
    if (const auto money = moneyOf(shownOrderId()))
        return money->note;
    // Known nowhere here: parts paid elsewhere may have taken their share of the discount the
    // server still gives whole, so the rest lies between the two figures.
    const Money discount = pos::orderDiscount(*m_order);
    // Without a discount there is no share that could have been used up, so the server's rest
    // needs no warning. With one, say 20.000 on a rest of 80.000, the true rest lies between
    // 80.000 and 100.000.
    if (!discount.isPositive())
        return {};
    const Money server = json::money(m_order->value(QLatin1String("grand_total")));
    return QStringLiteral("Pesanan ini tidak tercatat di kasir ini (dibuat di kasir lain atau versi sebelumnya): bila "
                          "sudah ada bagian yang dibayar, sebagian diskonnya mungkin sudah terpakai. Sisa menurut server "
                          "%1; tanpa diskon %2. Periksa sebelum membayar.")
        .arg(formatRpFull(server), formatRpFull(server + discount));
}

// Nothing can be kept without a session or its server address, as the records are held for that
// server. Callers treat an empty result as a store that could not keep the record.
std::optional<TableMoneyKeep> TerminalTables::moneyKeep() const
{
    const SessionContext *session = m_server->session();
    if (!session || session->apiBase().isEmpty())
        return std::nullopt;
    return TableMoneyKeep(LocalStore::instance(), session->apiBase());
}

std::optional<TableMoney> TerminalTables::moneyOf(qint64 orderId) const
{
    // m_unkept comes first: an entry there is newer than the store's, which failed to take it.
    if (const auto held = m_unkept.constFind(orderId); held != m_unkept.cend())
        return *held;
    auto keep = moneyKeep();
    return keep ? keep->of(orderId) : std::nullopt;
}

void TerminalTables::keepMoney(qint64 orderId, const TableMoney &money)
{
    auto keep = moneyKeep();
    if (keep && keep->keep(orderId, money)) {
        // Once the store has the record, the copy in memory must go, or moneyOf() would go on
        // preferring it to later figures in the store.
        m_unkept.remove(orderId);
        return;
    }
    // Not kept: this terminal still shares right; a restart would not.
    qCWarning(lcPos) << "A table order's money could not be kept in the store";
    m_unkept.insert(orderId, money);
}

// Example: with order 12 open on table 5, records of orders 9 and 10 on that table go, while 12
// and those of other tables stay. An openOrderId of 0 spares none of the table's records.
void TerminalTables::orderClosedBut(qint64 tableId, qint64 openOrderId)
{
    for (auto it = m_unkept.begin(); it != m_unkept.end();)
        it = it->tableId == tableId && it.key() != openOrderId ? m_unkept.erase(it) : std::next(it);
    if (auto keep = moneyKeep())
        keep->closedBut(tableId, openOrderId);
}

void TerminalTables::showError(const QString &message)
{
    emit snackRequested(message, QStringLiteral("error"), QStringLiteral("warning"), 4000, false);
}

// The messages belong to one server and one cashier, so a change of session brings another list,
// and no session an empty one.
void TerminalTables::reloadSettled()
{
    const SessionContext *session = m_server->session();
    const QList<SettledNotice> kept = session ? SettledNotices(LocalStore::instance())
                                                    .of(session->apiBase(), WriteOwner::userOf(session->userRecord()))
                                              : QList<SettledNotice>();
    m_settled = kept;
    emit settledChanged();
}

void TerminalTables::addSettled(const QString &text, const std::optional<ReceiptData> &receipt,
                                const QList<CartItem> &items)
{
    const SessionContext *session = m_server->session();
    SettledNotice n{QString(), session ? session->apiBase() : QString(),
                    session ? WriteOwner::userOf(session->userRecord()) : QString(), text, receipt, items,
                    Clock::now().toUTC()};
    // Without a cashier's name the message could not be found again by reloadSettled(), so it
    // isn't offered to the store. It then keeps an empty id, which dismissSettled() takes as
    // nothing to remove there.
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
    // While another receipt is open the message stays in the list, to be opened later; opening
    // must not replace the receipt on screen.
    if (index < 0 || index >= m_settled.size() || !m_settled.at(index).receipt || m_receipt->isOpen())
        return;
    // Copied, not referenced: dismissSettled() takes the entry out of the list before its receipt
    // is shown.
    const SettledNotice s = m_settled.at(index);
    dismissSettled(index);
    m_receipt->show(*s.receipt, s.items, false);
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
