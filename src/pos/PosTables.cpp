// Resto service on the terminal: the POS mode switch, a table's tap, its open order (load,
// place, add, cancel: each through its own TableWrite) and its kitchen and barista tickets; the
// tables as shown are TerminalTables, the table checkout and the split bill TablePayment and
// SplitBill.
#include "PosTerminalScreen.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "TableRules.h"
#include "WriteNotices.h"

#include <QDebug>
#include <QTimer>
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
        // Settled (or set aside): the grid's "Belum pasti" marks follow the store at once.
        connect(w, &TableWrite::changed, this, [this, w] {
            if (w->idle())
                m_tables->marksChanged();
        });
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
        connect(w, &TableWrite::changed, this, [this, w] { m_catalog->setLoading(w->sending()); });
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
    connect(m_customer, &TerminalCustomer::membersChanged, this, [this, pay] {
        pay->setContacts(m_customer->contacts());
        pay->setCustomer(m_customer->customerType(), m_customer->selectedMember());
        pay->setMemberPickAwaited(m_customer->memberPickAwaited());
    });
    connect(m_tables, &TerminalTables::changed, this, [this, split] { split->setOrder(m_tables->bill()); });
    connect(pay, &TablePayment::customerChosen, this, [this](const QString &type, const QJsonObject &member) {
        m_customer->setCustomer(type, member.isEmpty() ? std::nullopt : std::optional(member));
    });
    connect(pay, &TablePayment::errorShown, this, &PosTerminalScreen::showError);
    connect(pay, &TablePayment::previewRequested, this,
            [this](const ReceiptData &data, const QList<CartItem> &items) { showSuccessDialog(data, items, true); });
    connect(pay, &TablePayment::paid, this, &PosTerminalScreen::showTableReceipt);
    connect(pay, &TablePayment::paidWithoutReceipt, this,
            [this, pay] { tablePaidWithoutReceipt(QStringLiteral("Pembayaran meja"), 0, pay->receiptDoubt()); });
    connect(split, &SplitBill::paid, this, [this, split](const ReceiptData &data, const QList<CartItem> &items, qint64 tableId) {
        m_splitPartTable = tableId;
        const pos::TableBill bill = split->sentBill();
        const QList<double> chosen = split->sentChosen();
        if (!keepSettledAside(QStringLiteral("Pembayaran split bill"), data, items))
            showSuccessDialog(data, items, false);
        // Read again once the receipt is up: the page under it and the grid (its total of the
        // table is what remains now) redraw after the receipt, not in its way; what the part
        // left is kept first, so that read is checked against it.
        QTimer::singleShot(0, this, [this, tableId, bill, chosen] {
            m_tables->partPaid(bill, chosen);
            fetchTableOrder(tableId);
            fetchTables();
        });
    });
    connect(split, &SplitBill::paidWithoutReceipt, this,
            [this, split](qint64 tableId) {
                m_tables->partPaid(split->sentBill(), split->sentChosen());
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

void PosTerminalScreen::holdTableRoads()
{
    m_roads->setHeld(m_sheetInUse || m_success.open);
}

void PosTerminalScreen::showTableWriteBack(TableWrite *w)
{
    if (!w)
        return;
    // The table of the unsettled write is the one shown: its read lands on its page, and no
    // earlier receipt's close leads away from it.
    m_tablesAfterReceipt = false;
    m_tables->select(w->table());
    if (w != m_roads->placeOrder())
        setRestoView(QStringLiteral("detail"));
}

ApiRequest PosTerminalScreen::tableServer() const
{
    return TableWrite::serverOf(session());
}

void PosTerminalScreen::applyTableOrderRead(qint64 tableId, const pos::TableOrderRead &read)
{
    if (!m_tables->selected() || m_tables->selectedId() != tableId)
        return;
    m_tables->setOrder(read);
    emit modeChanged();
}

void PosTerminalScreen::tableWriteDropped(qint64 tableId)
{
    // What the table holds is unknown now: its sheets close, and nothing of it is paid or sent
    // again before it is read.
    m_roads->payment()->close();
    m_roads->split()->close();
    m_tables->marksChanged();
    if (!m_tables->selected() || m_tables->selectedId() != tableId)
        return;
    m_tables->clearOrder();
    emit modeChanged();
    fetchTableOrder(tableId);
}

void PosTerminalScreen::showTableReceipt(const ReceiptData &data, const QList<CartItem> &items)
{
    m_tablesAfterReceipt = true;
    if (!keepSettledAside(QStringLiteral("Pembayaran meja"), data, items))
        showSuccessDialog(data, items, false);
}

bool PosTerminalScreen::keepSettledAside(const QString &what, const std::optional<ReceiptData> &data,
                                         const QList<CartItem> &items)
{
    // Another receipt is open: neither replaced nor lost; a message stays until it is read.
    if (!successOpen())
        return false;
    const QString table = what == QLatin1String("Pembayaran meja") ? pos::tableName(m_roads->payment()->write()->table())
                                                                   : pos::tableName(m_roads->split()->write()->table());
    QString text = what + u' ' + table + QStringLiteral(" sudah tercatat di server");
    if (data) {
        const QString invoice = json::text(json::first(*data, {"invoice_no", "invoice_number"}));
        text += invoice.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (") + invoice + QStringLiteral(").");
    } else {
        text += QStringLiteral(", tetapi struknya tidak dapat dipastikan. Periksa nomor invoice di daftar transaksi shift ini (Riwayat Shift).");
    }
    m_tables->addSettled(text, data, items);
    return true;
}

void PosTerminalScreen::tablePaidWithoutReceipt(const QString &what, qint64 splitTable, const QString &doubt)
{
    // A sale that may be another unsettled write's is named with that write, never printed as this one's.
    const QString why = doubt.isEmpty() ? QString()
                                        : QStringLiteral(" Transaksi tersimpan yang cocok juga cocok dengan transaksi "
                                                         "lain di kasir ini yang belum pasti (")
                                              + doubt + QStringLiteral(").");
    showError(what + QStringLiteral(" sudah tercatat di server, tetapi struknya tidak dapat dipastikan.") + why
              + QStringLiteral(" Periksa nomor invoice di daftar transaksi shift ini (Riwayat Shift)."));
    keepSettledAside(what, std::nullopt, {});
    // A part leaves the rest of the order on its page; a whole payment frees the table.
    if (splitTable > 0) {
        m_splitPartTable = splitTable;
        fetchTableOrder(splitTable);
        fetchTables();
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

void PosTerminalScreen::changePosMode(int mode)
{
    if (refuseWhileTableBusy())
        return;
    if (mode != m_currentMode && !m_cart->lines().isEmpty()) {
        emit cartNotEmptyDialogRequested(int(m_cart->lines().size()));
        return;
    }
    if (m_currentMode == 1 && mode != 1 && m_tables->hasActiveOrders()) {
        emit cannotSwitchModeDialogRequested(pos::occupiedTableNames(m_tables->list()));
        return;
    }
    m_catalog->setLoading(true);
    if (!LocalStore::instance().setInt(QStringLiteral("active_resto_mode_") + QString::number(m_shiftId), mode)) {
        qCDebug(lcPos) << "Change POS mode error: the settings store refused the write";
        m_catalog->setLoading(false);
        showError(QStringLiteral("Gagal mengubah mode POS. Coba lagi."));
        return;
    }
    m_currentMode = mode;
    m_catalog->setLoading(false);
    emit modeChanged();
    snack(QStringLiteral("Berhasil beralih ke Mode ") + modeName(mode), QStringLiteral("accent"), QStringLiteral("check"),
          2000);
    if (mode == 1)
        fetchTables();
    else if (mode == 2)
        emit searchFocusRequested();
}

// ---- tables --------------------------------------------------------------------------------

void PosTerminalScreen::setRestoView(const QString &view)
{
    m_tables->setView(view);
    emit modeChanged(); // the cart's main button follows the page
}

void PosTerminalScreen::tapTable(int index)
{
    if (index < 0 || index >= m_tables->list().size() || refuseWhileTableBusy())
        return;
    const QJsonObject table = m_tables->list().at(index).toObject();
    m_tables->select(table);
    if (pos::isTableOccupied(table)) {
        setRestoView(QStringLiteral("detail"));
        fetchTableOrder(json::whole(table.value(QLatin1String("id"))));
        return;
    }
    m_cart->clear();
    m_customer->reset();
    setRestoView(QStringLiteral("catalog"));
}

void PosTerminalScreen::restoBack()
{
    if (refuseWhileTableBusy())
        return;
    setRestoView(m_tables->view() == QLatin1String("catalog") && m_tables->hasOrder() ? QStringLiteral("detail")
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
    m_catalog->setLoading(true);
    ApiRequest req = request(QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(tableId)));
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (!m_orderLoads.isCurrent(load))
        co_return;
    m_catalog->setLoading(false);
    const bool afterSplitPart = std::exchange(m_splitPartTable, 0) == tableId;
    if (const auto read = pos::tableOrderFrom(r)) {
        m_tables->setOrder(*read);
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
    // A write of this table set aside is still named with its return time: the read that
    // follows "Sisihkan" failing must not leave the cashier without it.
    const QString message = pos::withAsideNote(r.answered() && !r.ok()
                                                   ? writeRefusal(r, QStringLiteral("Gagal mengambil pesanan meja"))
                                                   : QStringLiteral("Gagal terhubung ke server untuk mengambil pesanan meja"),
                                               m_roads->asideNote(tableId));
    showError(message);
    // Another table chosen meanwhile keeps its own page.
    if (m_tables->selectedId() == tableId) {
        m_tables->orderReadFailed(message);
        emit modeChanged();
    }
}

void PosTerminalScreen::readTableOrderAgain()
{
    if (m_tables->selected() && !refuseWhileTableBusy())
        fetchTableOrder(m_tables->selectedId());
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
    in.table = m_tables->selected().value_or(QJsonObject());
    in.discount = m_cart->totals().discount;
    in.customerType = m_customer->customerType();
    in.member = m_customer->selectedMember();
    in.walkinName = m_customer->walkinName();
    in.cart = m_cart->lines();
    m_roads->orders()->placeOrder(tableServer(), pos::placeTableOrderBody(in), in.table);
    co_return;
}

void PosTerminalScreen::tableOrderPlaced()
{
    m_tables->orderPlaced(json::whole(m_roads->orders()->place()->table().value(QLatin1String("id"))));
    showSuccess(QStringLiteral("Pesanan meja berhasil disimpan."));
    m_cart->clear();
    setRestoView(QStringLiteral("tables"));
    m_customer->reset();
    fetchTables();
}

QCoro::Task<void> PosTerminalScreen::addItemsToTableOrder()
{
    if (m_cart->lines().isEmpty()) {
        showError(QStringLiteral("Tidak ada item yang ditambahkan."));
        co_return;
    }
    const auto order = m_tables->order();
    if (!order || refuseWhileTableBusy())
        co_return;
    const QJsonArray lines = pos::tableOrderLines(m_cart->lines());
    m_adding = {json::whole(order->value(QLatin1String("id"))), lines};
    m_roads->orders()->addItems(tableServer(), order->value(QLatin1String("id")), lines, m_tables->orderLines(),
                                m_tables->selected().value_or(QJsonObject()));
    co_return;
}

void PosTerminalScreen::tableItemsAdded()
{
    // Added after the order's discount: no part gives them a share of it.
    m_tables->itemsAdded(m_adding.first, m_adding.second);
    showSuccess(QStringLiteral("Menu berhasil ditambahkan ke pesanan."));
    m_cart->clear();
    setRestoView(QStringLiteral("detail"));
    fetchTableOrder(m_tables->selectedId());
}

void PosTerminalScreen::askCancelTableOrder()
{
    if (m_tables->hasOrder() && !refuseWhileTableBusy())
        emit cancelConfirmRequested();
}

void PosTerminalScreen::confirmCancelTableOrder()
{
    cancelTableOrder(m_tables->order().value_or(QJsonObject()).value(QLatin1String("id")));
}

QCoro::Task<void> PosTerminalScreen::cancelTableOrder(QJsonValue orderId)
{
    if (refuseWhileTableBusy())
        co_return;
    m_roads->orders()->cancelOrder(tableServer(), orderId, m_tables->selected().value_or(QJsonObject()));
    co_return;
}

void PosTerminalScreen::tableOrderCancelled()
{
    showSuccess(QStringLiteral("Pesanan meja berhasil dibatalkan."));
    setRestoView(QStringLiteral("tables"));
    fetchTables();
}

receipt::TicketContext PosTerminalScreen::ticketContext() const
{
    return {m_customer->walkinName(), m_tables->selectedName()};
}

QString PosTerminalScreen::ticketFor(bool kitchen)
{
    QList<receipt::ReceiptLine> lines;
    bool any = false;
    for (const CartItem &item : pos::convertDetailsToCartItems(m_tables->orderLines())) {
        lines.append(item.toReceiptLine());
        any = any || receipt::isDrink(lines.last()) != kitchen;
    }
    if (!any) {
        showError(kitchen ? QStringLiteral("Tidak ada pesanan makanan untuk Dapur.")
                          : QStringLiteral("Tidak ada pesanan minuman untuk Barista."));
        return {};
    }
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    const ReceiptData order = m_tables->order().value_or(QJsonObject());
    const QString text = kitchen ? receipt::buildPlainTextKitchenStruk(order, user, lines, ticketContext())
                                 : receipt::buildPlainTextBaristaStruk(order, user, lines, ticketContext());
    emit printRequested(text);
    return text;
}

void PosTerminalScreen::showTableCheckoutSheet()
{
    if (m_tables->hasOrder() && !refuseWhileTableBusy())
        m_roads->payment()->open(m_tables->bill());
}

void PosTerminalScreen::showSplitBillSheet()
{
    if (m_tables->hasOrder() && !refuseWhileTableBusy())
        m_roads->split()->open(m_tables->bill());
}
