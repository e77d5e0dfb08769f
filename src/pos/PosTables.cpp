// Resto service on the terminal: the POS mode switch, the table list, a table's open order
// (load, place, add, cancel: each through its own TableWrite) and its kitchen and barista
// tickets; the table checkout and the split bill are TablePayment and SplitBill.
#include "PosTerminalScreen.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "TableRules.h"

#include <QDebug>
#include <utility>
#include "core/Logging.h"

namespace {

QString modeName(int mode)
{
    if (mode == 1)
        return QStringLiteral("Resto");
    if (mode == 2)
        return QStringLiteral("Retail");
    return QStringLiteral("Walk-in");
}

QString shownOrEmpty(const QJsonValue &v)
{
    const QString t = json::text(v);
    return t == QLatin1String("-") ? QString() : t;
}

} // namespace

void PosTerminalScreen::setUpTableRoads()
{
    m_roads = new TableRoads(this);
    connect(m_roads, &TableRoads::asideBack, this, &PosTerminalScreen::showTableWriteBack);
    // Due while a sheet is in use: said calmly, never as an error.
    connect(m_roads, &TableRoads::asideWaiting, this, [this](const QString &message) {
        snack(message, QStringLiteral("plain"), QStringLiteral("info"), 6000, true);
    });
    for (TableWrite *w : m_roads->writes()) {
        connect(w, &TableWrite::notSent, this, &PosTerminalScreen::showError);
        connect(w, &TableWrite::discarded, this, &PosTerminalScreen::tableWriteDropped);
        // Set aside, the counter is free; what the table holds is read again.
        connect(w, &TableWrite::putAside, this, [this](qint64 tableId, const QString &message) {
            tableWriteDropped(tableId);
            showSuccess(message);
        });
        w->readBack = [this](qint64 tableId, const pos::TableOrderRead &read) { applyTableOrderRead(tableId, read); };
    }
    // Another cashier's held write taken up here: what its read shows is shown, and once it is
    // over its table is read afresh.
    HeldTable *held = m_roads->held();
    connect(held, &HeldTable::readBack, this, &PosTerminalScreen::applyTableOrderRead);
    connect(held, &HeldTable::released, this, [this](qint64 tableId, const QString &message) {
        tableWriteDropped(tableId);
        showSuccess(message);
    });
    // The busy flag follows the three page writes; a lost answer is shown by its own window.
    TableOrderWrites *orders = m_roads->orders();
    for (TableWrite *w : orders->writes())
        connect(w, &TableWrite::changed, this, [this, w] { setLoading(w->sending()); });
    connect(orders, &TableOrderWrites::placed, this, &PosTerminalScreen::tableOrderPlaced);
    connect(orders, &TableOrderWrites::itemsAdded, this, &PosTerminalScreen::tableItemsAdded);
    connect(orders, &TableOrderWrites::cancelled, this, &PosTerminalScreen::tableOrderCancelled);
    connect(orders, &TableOrderWrites::failed, this, &PosTerminalScreen::showError);

    // The roads are given the session and the shift; the checkout and the split the members and
    // the customer; they report what they decided.
    connect(this, &SessionScreen::sessionChanged, this, [this] {
        m_roads->setSession(session());
        m_roads->setShift(m_shiftId, branchId());
    });
    connect(this, &PosTerminalScreen::givenChanged, this, [this] { m_roads->setShift(m_shiftId, branchId()); });
    TablePayment *pay = m_roads->payment();
    SplitBill *split = m_roads->split();
    connect(this, &PosTerminalScreen::membersChanged, this, [this, pay] {
        pay->setContacts(m_contacts);
        pay->setCustomer(m_customerType, m_selectedMember);
    });
    connect(this, &PosTerminalScreen::restoChanged, this, [this, split] { split->setLines(m_currentTableOrderLines); });
    connect(pay, &TablePayment::customerChosen, this, [this](const QString &type, const QJsonObject &member) {
        setTableCustomer(type, member.isEmpty() ? std::nullopt : std::optional(member));
    });
    connect(pay, &TablePayment::errorShown, this, &PosTerminalScreen::showError);
    connect(pay, &TablePayment::previewRequested, this,
            [this](const ReceiptData &data, const QList<CartItem> &items) { showSuccessDialog(data, items, true); });
    connect(pay, &TablePayment::paid, this, &PosTerminalScreen::showTableReceipt);
    connect(pay, &TablePayment::paidWithoutReceipt, this,
            [this, pay] { tablePaidWithoutReceipt(QStringLiteral("Pembayaran meja"), 0, pay->receiptDoubt()); });
    connect(split, &SplitBill::paid, this, [this](const ReceiptData &data, const QList<CartItem> &items, qint64 tableId) {
        m_splitPartTable = tableId;
        showSuccessDialog(data, items, false);
        fetchTableOrder(tableId);
    });
    connect(split, &SplitBill::paidWithoutReceipt, this,
            [this, split](qint64 tableId) {
                tablePaidWithoutReceipt(QStringLiteral("Pembayaran split bill"), tableId, split->receiptDoubt());
            });
}

bool PosTerminalScreen::refuseWhileTableBusy()
{
    if (!tableBusy())
        return false;
    showError(QStringLiteral("Tunggu sampai transaksi meja yang sedang berjalan selesai."));
    return true;
}

void PosTerminalScreen::restoreTableWrites()
{
    showTableWriteBack(m_roads->restore());
}

void PosTerminalScreen::showTableWriteBack(TableWrite *w)
{
    if (!w)
        return;
    // The table of the unsettled write is the one shown: its read lands on its page.
    m_selectedTable = w->table();
    m_currentTableOrder.reset();
    m_currentTableOrderLines = QJsonArray();
    if (w != m_roads->placeOrder())
        setRestoView(QStringLiteral("detail"));
}

ApiRequest PosTerminalScreen::tableServer() const
{
    return TableWrite::serverOf(session());
}

pos::TableBill PosTerminalScreen::tableBill() const
{
    return {m_selectedTable.value_or(QJsonObject()), m_currentTableOrder.value_or(QJsonObject()), m_currentTableOrderLines};
}

void PosTerminalScreen::applyTableOrderRead(qint64 tableId, const pos::TableOrderRead &read)
{
    if (!m_selectedTable || json::whole(m_selectedTable->value(QLatin1String("id"))) != tableId)
        return;
    m_currentTableOrder = read.invoice;
    m_currentTableOrderLines = read.details;
    emit restoChanged();
    emit modeChanged();
}

void PosTerminalScreen::tableWriteDropped(qint64 tableId)
{
    // What the table holds is unknown now: its sheets close, and nothing of it is paid or sent
    // again before it is read.
    m_roads->payment()->close();
    m_roads->split()->close();
    emit tablesChanged(); // its mark on the grid
    if (!m_selectedTable || json::whole(m_selectedTable->value(QLatin1String("id"))) != tableId)
        return;
    m_currentTableOrder.reset();
    m_currentTableOrderLines = QJsonArray();
    emit restoChanged();
    emit modeChanged();
    fetchTableOrder(tableId);
}

void PosTerminalScreen::setTableCustomer(const QString &type, const std::optional<QJsonObject> &member)
{
    m_customerType = type;
    m_selectedMember = member;
    emit membersChanged();
}

void PosTerminalScreen::showTableReceipt(const ReceiptData &data, const QList<CartItem> &items)
{
    m_tablesAfterReceipt = true;
    showSuccessDialog(data, items, false);
}

void PosTerminalScreen::tablePaidWithoutReceipt(const QString &what, qint64 splitTable, const QString &doubt)
{
    // A sale that may be another unsettled write's is named with that write, never printed as this one's.
    const QString why = doubt.isEmpty() ? QString()
                                        : QStringLiteral(" Transaksi tersimpan yang cocok juga cocok dengan transaksi "
                                                         "lain di kasir ini yang belum pasti (")
                                              + doubt + QStringLiteral(").");
    showError(what + QStringLiteral(" sudah tercatat di server, tetapi struknya tidak dapat dipastikan.") + why
              + QStringLiteral(" Periksa nomor invoice di riwayat transaksi."));
    // A part leaves the rest of the order on its page; a whole payment frees the table.
    if (splitTable > 0) {
        m_splitPartTable = splitTable;
        fetchTableOrder(splitTable);
        return;
    }
    leaveToTables();
}

void PosTerminalScreen::leaveToTables()
{
    setRestoView(QStringLiteral("tables"));
    fetchTables();
}

QString PosTerminalScreen::writeRefusal(const ApiResult &r, const QString &fallback) const
{
    const QString message = r.message();
    return message.isEmpty() ? fallback : message;
}

// ---- modes ---------------------------------------------------------------------------------

bool PosTerminalScreen::hasActiveTableOrders() const
{
    return pos::hasActiveTableOrders(m_tables);
}

void PosTerminalScreen::changePosMode(int mode)
{
    if (refuseWhileTableBusy())
        return;
    if (mode != m_currentMode && !m_cart->lines().isEmpty()) {
        emit cartNotEmptyDialogRequested(int(m_cart->lines().size()));
        return;
    }
    if (m_currentMode == 1 && mode != 1 && hasActiveTableOrders()) {
        emit cannotSwitchModeDialogRequested(pos::occupiedTableNames(m_tables));
        return;
    }
    setLoading(true);
    if (!LocalStore::instance().setInt(QStringLiteral("active_resto_mode_") + QString::number(m_shiftId), mode)) {
        qCDebug(lcPos) << "Change POS mode error: the settings store refused the write";
        setLoading(false);
        showError(QStringLiteral("Gagal mengubah mode POS. Coba lagi."));
        return;
    }
    m_currentMode = mode;
    setLoading(false);
    emit modeChanged();
    snack(QStringLiteral("Berhasil beralih ke Mode ") + modeName(mode), QStringLiteral("accent"), QStringLiteral("check"),
          2000);
    if (mode == 1)
        fetchTables();
    else if (mode == 2)
        emit searchFocusRequested();
}

// ---- tables --------------------------------------------------------------------------------

int PosTerminalScreen::tableGridColumns(double width)
{
    return pos::tableGridShapeFor(width).columns;
}

double PosTerminalScreen::tableGridAspect(double width)
{
    return pos::tableGridShapeFor(width).aspect;
}

QCoro::Task<void> PosTerminalScreen::fetchTablesTask()
{
    ++m_loadingTables;
    emit tablesChanged();
    ApiRequest req;
    req.base = baseUrl();
    req.path = QStringLiteral("/pos/tables");
    req.token = token();
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    --m_loadingTables;
    const QJsonValue list = json::at(r.body, {"data", "tables"});
    // A missing or null list is no tables, not a broken answer.
    const bool shaped = r.answered() && r.data().isObject() && (!json::isPresent(list) || list.isArray());
    if (r.ok() && shaped) {
        m_tables = list.toArray();
    } else if (r.answered() && !r.ok()) {
        showError(writeRefusal(r, QStringLiteral("Gagal mengambil daftar meja")));
    } else {
        showError(QStringLiteral("Gagal terhubung ke server untuk mengambil daftar meja"));
    }
    emit tablesChanged();
}

QVariantList PosTerminalScreen::tablesView() const
{
    QVariantList out;
    // A table a kept write holds is marked before pay is pressed.
    const QHash<qint64, PendingWrite> held = TableWrite::heldTables(m_roads->owner());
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
                                                   + HeldTable::whose(*holding, m_roads->owner())}});
    }
    return out;
}

QString PosTerminalScreen::selectedTableName() const
{
    return m_selectedTable ? pos::tableName(*m_selectedTable) : QString();
}

void PosTerminalScreen::setRestoView(const QString &view)
{
    m_restoView = view;
    emit restoChanged();
    emit modeChanged(); // the cart's main button follows the page
}

void PosTerminalScreen::resetCustomer()
{
    setWalkinName(QString());
    setTableCustomer(QStringLiteral("walkin"), std::nullopt);
}

void PosTerminalScreen::tapTable(int index)
{
    if (index < 0 || index >= m_tables.size() || refuseWhileTableBusy())
        return;
    const QJsonObject table = m_tables.at(index).toObject();
    m_selectedTable = table;
    // Another table's order must never show under this one's title, not even when its load fails.
    m_currentTableOrder.reset();
    m_currentTableOrderLines = QJsonArray();
    if (pos::isTableOccupied(table)) {
        setRestoView(QStringLiteral("detail"));
        fetchTableOrder(json::whole(table.value(QLatin1String("id"))));
        return;
    }
    m_cart->clear();
    resetCustomer();
    setRestoView(QStringLiteral("catalog"));
}

void PosTerminalScreen::restoBack()
{
    if (refuseWhileTableBusy())
        return;
    setRestoView(m_restoView == QLatin1String("catalog") && m_currentTableOrder ? QStringLiteral("detail")
                                                                                 : QStringLiteral("tables"));
    fetchTables();
}

void PosTerminalScreen::addMoreToTable()
{
    if (refuseWhileTableBusy())
        return;
    m_cart->clear();
    setRestoView(QStringLiteral("catalog"));
}

// ---- table orders --------------------------------------------------------------------------

QCoro::Task<void> PosTerminalScreen::fetchTableOrder(qint64 tableId)
{
    const auto load = m_orderLoads.start();
    setLoading(true);
    ApiRequest req;
    req.base = baseUrl();
    req.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(tableId));
    req.token = token();
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (!m_orderLoads.isCurrent(load))
        co_return;
    setLoading(false);
    const bool afterSplitPart = std::exchange(m_splitPartTable, 0) == tableId;
    if (const auto read = pos::tableOrderFrom(r)) {
        m_currentTableOrder = read->invoice;
        m_currentTableOrderLines = read->details;
        emit restoChanged();
        emit modeChanged();
        // The last part paid the table: back to the tables, as after a whole payment (once the
        // part's receipt closes).
        if (afterSplitPart && !read->invoice) {
            if (m_success.open)
                m_tablesAfterReceipt = true;
            else
                leaveToTables();
        }
        co_return;
    }
    if (r.answered() && !r.ok())
        showError(writeRefusal(r, QStringLiteral("Gagal mengambil pesanan meja")));
    else
        showError(QStringLiteral("Gagal terhubung ke server untuk mengambil pesanan meja"));
}

QCoro::Task<void> PosTerminalScreen::placeTableOrder()
{
    if (m_cart->lines().isEmpty()) {
        showError(QStringLiteral("Pesanan tidak boleh kosong."));
        co_return;
    }
    if (refuseWhileTableBusy())
        co_return;
    pos::PlaceOrderInput in;
    in.table = m_selectedTable.value_or(QJsonObject());
    in.discount = totals().discount;
    in.customerType = m_customerType;
    in.member = m_selectedMember;
    in.walkinName = m_walkinName;
    in.cart = m_cart->lines();
    m_roads->orders()->placeOrder(tableServer(), pos::placeTableOrderBody(in), in.table);
    co_return;
}

void PosTerminalScreen::tableOrderPlaced()
{
    showSuccess(QStringLiteral("Pesanan meja berhasil disimpan."));
    m_cart->clear();
    setRestoView(QStringLiteral("tables"));
    resetCustomer();
    fetchTables();
}

QCoro::Task<void> PosTerminalScreen::addItemsToTableOrder()
{
    if (m_cart->lines().isEmpty()) {
        showError(QStringLiteral("Tidak ada item yang ditambahkan."));
        co_return;
    }
    if (!m_currentTableOrder || refuseWhileTableBusy())
        co_return;
    m_roads->orders()->addItems(tableServer(), m_currentTableOrder->value(QLatin1String("id")),
                            pos::tableOrderLines(m_cart->lines()), m_currentTableOrderLines,
                            m_selectedTable.value_or(QJsonObject()));
    co_return;
}

void PosTerminalScreen::tableItemsAdded()
{
    showSuccess(QStringLiteral("Menu berhasil ditambahkan ke pesanan."));
    m_cart->clear();
    setRestoView(QStringLiteral("detail"));
    fetchTableOrder(json::whole(m_selectedTable.value_or(QJsonObject()).value(QLatin1String("id"))));
}

void PosTerminalScreen::askCancelTableOrder()
{
    if (m_currentTableOrder && !refuseWhileTableBusy())
        emit cancelConfirmRequested();
}

QCoro::Task<void> PosTerminalScreen::cancelTableOrder(QJsonValue orderId)
{
    if (refuseWhileTableBusy())
        co_return;
    m_roads->orders()->cancelOrder(tableServer(), orderId, m_selectedTable.value_or(QJsonObject()));
    co_return;
}

void PosTerminalScreen::tableOrderCancelled()
{
    showSuccess(QStringLiteral("Pesanan meja berhasil dibatalkan."));
    setRestoView(QStringLiteral("tables"));
    fetchTables();
}

QList<CartItem> PosTerminalScreen::convertDetailsToCartItems() const
{
    return pos::convertDetailsToCartItems(m_currentTableOrderLines);
}

receipt::TicketContext PosTerminalScreen::ticketContext() const
{
    return {m_walkinName, m_selectedTable ? pos::tableName(*m_selectedTable) : QString()};
}

QString PosTerminalScreen::ticketFor(bool kitchen)
{
    QList<receipt::ReceiptLine> lines;
    bool any = false;
    for (const CartItem &item : convertDetailsToCartItems()) {
        lines.append(item.toReceiptLine());
        any = any || receipt::isDrink(lines.last()) != kitchen;
    }
    if (!any) {
        showError(kitchen ? QStringLiteral("Tidak ada pesanan makanan untuk Dapur.")
                          : QStringLiteral("Tidak ada pesanan minuman untuk Barista."));
        return {};
    }
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    const ReceiptData order = m_currentTableOrder.value_or(QJsonObject());
    const QString text = kitchen ? receipt::buildPlainTextKitchenStruk(order, user, lines, ticketContext())
                                 : receipt::buildPlainTextBaristaStruk(order, user, lines, ticketContext());
    emit printRequested(text);
    return text;
}

QString PosTerminalScreen::sendToKitchen()
{
    return ticketFor(true);
}

QString PosTerminalScreen::sendToBarista()
{
    return ticketFor(false);
}

QVariantMap PosTerminalScreen::tableOrderView() const
{
    if (!m_currentTableOrder)
        return {};
    const QJsonObject &o = *m_currentTableOrder;
    const QJsonValue notes = o.value(QLatin1String("notes"));
    return {{QStringLiteral("invoice"), json::text(o.value(QLatin1String("invoice_number")))},
            {QStringLiteral("customer"), shownOrEmpty(o.value(QLatin1String("customer_name")))},
            {QStringLiteral("notes"), json::isPresent(notes) ? json::text(notes) : QStringLiteral("-")},
            {QStringLiteral("subtotalText"), formatRpFull(json::money(o.value(QLatin1String("subtotal"))))},
            {QStringLiteral("taxText"), formatRpFull(json::money(o.value(QLatin1String("tax_amount"))))},
            {QStringLiteral("totalText"), formatRpFull(json::money(o.value(QLatin1String("grand_total"))))}};
}

QVariantList PosTerminalScreen::tableOrderLinesView() const
{
    QVariantList out;
    for (const QJsonValue &v : m_currentTableOrderLines) {
        const QJsonObject l = v.toObject();
        out.append(QVariantMap{
            {QStringLiteral("name"), json::text(l.value(QLatin1String("item_name")), QStringLiteral("Menu"))},
            {QStringLiteral("qtyText"), json::text(l.value(QLatin1String("qty"))) + QStringLiteral(" x Rp ")
                                            + formatRupiah(json::money(l.value(QLatin1String("unit_price"))))},
            {QStringLiteral("amountText"), formatRpFull(json::money(l.value(QLatin1String("total_price"))))}});
    }
    return out;
}

void PosTerminalScreen::showTableCheckoutSheet()
{
    if (m_currentTableOrder && !refuseWhileTableBusy())
        m_roads->payment()->open(tableBill());
}

void PosTerminalScreen::showSplitBillSheet()
{
    if (m_currentTableOrder && !refuseWhileTableBusy())
        m_roads->split()->open(tableBill());
}
