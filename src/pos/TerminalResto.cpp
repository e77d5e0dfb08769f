#include "TerminalResto.h"

#include "ApiClient.h"
#include "Guarded.h"
#include "Json.h"
#include "TableRules.h"
#include "TerminalSession.h"
#include "WriteNotices.h"

#include <QTimer>
#include <utility>

TerminalResto::TerminalResto(const Parts &parts, QObject *parent)
    : QObject(parent), m_server(parts.server), m_customer(parts.customer), m_catalog(parts.catalog), m_cart(parts.cart),
      m_tables(parts.tables), m_receipt(parts.receipt), m_roads(parts.roads)
{
    connect(m_receipt, &TerminalReceipt::opened, this, &TerminalResto::holdTableRoads);
    connect(m_receipt, &TerminalReceipt::closed, this, &TerminalResto::receiptClosed);
    connect(m_roads, &TableRoads::asideBack, this, &TerminalResto::showTableWriteBack);
    // Due while a sheet is in use: said calmly, never as an error.
    connect(m_roads, &TableRoads::asideWaiting, this, [this](const QString &message) {
        emit snackRequested(message, QStringLiteral("plain"), QStringLiteral("info"), 6000, true);
    });
    for (TableWrite *w : m_roads->writes()) {
        connect(w, &TableWrite::notSent, this, &TerminalResto::errorShown);
        connect(w, &TableWrite::discarded, this, &TerminalResto::tableWriteDropped);
        // Set aside, the counter is free; what the table holds is read again.
        connect(w, &TableWrite::putAside, this, [this](qint64 tableId, const QString &message) {
            tableWriteDropped(tableId);
            emit noticeShown(message);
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
    connect(held, &HeldTable::readBack, this, &TerminalResto::applyTableOrderRead);
    connect(held, &HeldTable::released, this, [this](qint64 tableId, const QString &message) {
        tableWriteDropped(tableId);
        emit noticeShown(message);
    });
    // The busy flag follows the three page writes; a lost answer is shown by its own window.
    TableOrderWrites *orders = m_roads->orders();
    for (TableWrite *w : orders->writes())
        connect(w, &TableWrite::changed, this, [this, w] { m_catalog->setLoading(w->sending()); });
    connect(orders, &TableOrderWrites::placed, this, &TerminalResto::tableOrderPlaced);
    connect(orders, &TableOrderWrites::itemsAdded, this, &TerminalResto::tableItemsAdded);
    connect(orders, &TableOrderWrites::cancelled, this, &TerminalResto::tableOrderCancelled);
    connect(orders, &TableOrderWrites::failed, this, &TerminalResto::errorShown);

    // The checkout and the split are given the members and the customer; they report what they
    // decided.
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
    connect(pay, &TablePayment::errorShown, this, &TerminalResto::errorShown);
    connect(pay, &TablePayment::previewRequested, this,
            [this](const ReceiptData &data, const QList<CartItem> &items) { m_receipt->show(data, items, true); });
    connect(pay, &TablePayment::paid, this, &TerminalResto::showTableReceipt);
    connect(pay, &TablePayment::paidWithoutReceipt, this,
            [this, pay] { tablePaidWithoutReceipt(QStringLiteral("Pembayaran meja"), 0, pay->receiptDoubt()); });
    connect(split, &SplitBill::paid, this, [this, split](const ReceiptData &data, const QList<CartItem> &items, qint64 tableId) {
        m_splitPartTable = tableId;
        const pos::TableBill bill = split->sentBill();
        const QList<double> chosen = split->sentChosen();
        if (!keepSettledAside(QStringLiteral("Pembayaran split bill"), data, items))
            m_receipt->show(data, items, false);
        // Read again once the receipt is up: the page under it and the grid (its total of the
        // table is what remains now) redraw after the receipt, not in its way; what the part
        // left is kept first, so that read is checked against it.
        QTimer::singleShot(0, this, [this, tableId, bill, chosen] {
            m_tables->partPaid(bill, chosen);
            fetchTableOrder(tableId);
            m_tables->fetch();
        });
    });
    connect(split, &SplitBill::paidWithoutReceipt, this,
            [this, split](qint64 tableId) {
                m_tables->partPaid(split->sentBill(), split->sentChosen());
                tablePaidWithoutReceipt(QStringLiteral("Pembayaran split bill"), tableId, split->receiptDoubt());
            });
}

bool TerminalResto::refuseWhileTableBusy()
{
    if (!m_roads->busy())
        return false;
    emit errorShown(QStringLiteral("Tunggu sampai transaksi meja yang sedang berjalan selesai."));
    return true;
}

void TerminalResto::holdTableRoads()
{
    m_roads->setHeld(m_sheetInUse || m_receipt->isOpen());
}

void TerminalResto::setSheetInUse(bool inUse)
{
    m_sheetInUse = inUse;
    holdTableRoads();
}

void TerminalResto::receiptClosed()
{
    // A paid table leaves its page: back to the tables as they now are.
    if (m_tablesAfterReceipt && !m_receipt->isDraft()) {
        m_tablesAfterReceipt = false;
        leaveToTables();
    }
    holdTableRoads(); // a table write due meanwhile comes back over the page it now leads to
}

void TerminalResto::showTableWriteBack(TableWrite *w)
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

ApiRequest TerminalResto::tableServer() const
{
    return TableWrite::serverOf(m_server->session());
}

void TerminalResto::applyTableOrderRead(qint64 tableId, const pos::TableOrderRead &read)
{
    if (!m_tables->selected() || m_tables->selectedId() != tableId)
        return;
    m_tables->setOrder(read);
    emit pageChanged();
}

void TerminalResto::tableWriteDropped(qint64 tableId)
{
    // What the table holds is unknown now: its sheets close, and nothing of it is paid or sent
    // again before it is read.
    m_roads->payment()->close();
    m_roads->split()->close();
    m_tables->marksChanged();
    if (!m_tables->selected() || m_tables->selectedId() != tableId)
        return;
    m_tables->clearOrder();
    emit pageChanged();
    fetchTableOrder(tableId);
}

void TerminalResto::showTableReceipt(const ReceiptData &data, const QList<CartItem> &items)
{
    m_tablesAfterReceipt = true;
    if (!keepSettledAside(QStringLiteral("Pembayaran meja"), data, items))
        m_receipt->show(data, items, false);
}

bool TerminalResto::keepSettledAside(const QString &what, const std::optional<ReceiptData> &data,
                                         const QList<CartItem> &items)
{
    // Another receipt is open: neither replaced nor lost; a message stays until it is read.
    if (!m_receipt->isOpen())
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

void TerminalResto::tablePaidWithoutReceipt(const QString &what, qint64 splitTable, const QString &doubt)
{
    // A sale that may be another unsettled write's is named with that write, never printed as this one's.
    const QString why = doubt.isEmpty() ? QString()
                                        : QStringLiteral(" Transaksi tersimpan yang cocok juga cocok dengan transaksi "
                                                         "lain di kasir ini yang belum pasti (")
                                              + doubt + QStringLiteral(").");
    emit errorShown(what + QStringLiteral(" sudah tercatat di server, tetapi struknya tidak dapat dipastikan.") + why
              + QStringLiteral(" Periksa nomor invoice di daftar transaksi shift ini (Riwayat Shift)."));
    keepSettledAside(what, std::nullopt, {});
    // A part leaves the rest of the order on its page; a whole payment frees the table.
    if (splitTable > 0) {
        m_splitPartTable = splitTable;
        fetchTableOrder(splitTable);
        m_tables->fetch();
        return;
    }
    leaveToTables();
}

void TerminalResto::leaveToTables()
{
    setRestoView(QStringLiteral("tables"));
    m_tables->fetch();
}

QString TerminalResto::writeRefusal(const ApiResult &r, const QString &fallback) const
{
    const QString message = r.message();
    return message.isEmpty() ? fallback : message;
}

// ---- tables --------------------------------------------------------------------------------

void TerminalResto::setRestoView(const QString &view)
{
    m_tables->setView(view);
    emit pageChanged(); // the cart's main button follows the page
}

void TerminalResto::tapTable(int index)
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

void TerminalResto::restoBack()
{
    if (refuseWhileTableBusy())
        return;
    setRestoView(m_tables->view() == QLatin1String("catalog") && m_tables->hasOrder() ? QStringLiteral("detail")
                                                                                      : QStringLiteral("tables"));
    m_tables->fetch();
}

void TerminalResto::addMoreToTable()
{
    if (refuseWhileTableBusy())
        return;
    m_cart->clear();
    setRestoView(QStringLiteral("catalog"));
}

// ---- table orders --------------------------------------------------------------------------

QCoro::Task<void> TerminalResto::fetchTableOrder(qint64 tableId)
{
    const auto load = m_orderLoads.start();
    m_catalog->setLoading(true);
    ApiRequest req = m_server->request(QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(tableId)));
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (!m_orderLoads.isCurrent(load))
        co_return;
    m_catalog->setLoading(false);
    const bool afterSplitPart = std::exchange(m_splitPartTable, 0) == tableId;
    if (const auto read = pos::tableOrderFrom(r)) {
        m_tables->setOrder(*read);
        emit pageChanged();
        // The last part paid the table: back to the tables, as after a whole payment (once the
        // part's receipt closes).
        if (afterSplitPart && !read->invoice) {
            if (m_receipt->isOpen())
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
    emit errorShown(message);
    // Another table chosen meanwhile keeps its own page.
    if (m_tables->selectedId() == tableId) {
        m_tables->orderReadFailed(message);
        emit pageChanged();
    }
}

void TerminalResto::readTableOrderAgain()
{
    if (m_tables->selected() && !refuseWhileTableBusy())
        fetchTableOrder(m_tables->selectedId());
}

QCoro::Task<void> TerminalResto::placeTableOrder()
{
    if (m_cart->lines().isEmpty()) {
        emit errorShown(QStringLiteral("Pesanan tidak boleh kosong."));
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

void TerminalResto::tableOrderPlaced()
{
    m_tables->orderPlaced(json::whole(m_roads->orders()->place()->table().value(QLatin1String("id"))));
    emit noticeShown(QStringLiteral("Pesanan meja berhasil disimpan."));
    m_cart->clear();
    setRestoView(QStringLiteral("tables"));
    m_customer->reset();
    m_tables->fetch();
}

QCoro::Task<void> TerminalResto::addItemsToTableOrder()
{
    if (m_cart->lines().isEmpty()) {
        emit errorShown(QStringLiteral("Tidak ada item yang ditambahkan."));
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

void TerminalResto::tableItemsAdded()
{
    // Added after the order's discount: no part gives them a share of it.
    m_tables->itemsAdded(m_adding.first, m_adding.second);
    emit noticeShown(QStringLiteral("Menu berhasil ditambahkan ke pesanan."));
    m_cart->clear();
    setRestoView(QStringLiteral("detail"));
    fetchTableOrder(m_tables->selectedId());
}

void TerminalResto::askCancelTableOrder()
{
    if (m_tables->hasOrder() && !refuseWhileTableBusy())
        emit cancelConfirmRequested();
}

void TerminalResto::confirmCancelTableOrder()
{
    cancelTableOrder(m_tables->order().value_or(QJsonObject()).value(QLatin1String("id")));
}

QCoro::Task<void> TerminalResto::cancelTableOrder(QJsonValue orderId)
{
    if (refuseWhileTableBusy())
        co_return;
    m_roads->orders()->cancelOrder(tableServer(), orderId, m_tables->selected().value_or(QJsonObject()));
    co_return;
}

void TerminalResto::tableOrderCancelled()
{
    emit noticeShown(QStringLiteral("Pesanan meja berhasil dibatalkan."));
    setRestoView(QStringLiteral("tables"));
    m_tables->fetch();
}

receipt::TicketContext TerminalResto::ticketContext() const
{
    return {m_customer->walkinName(), m_tables->selectedName()};
}

QString TerminalResto::ticketFor(bool kitchen)
{
    QList<receipt::ReceiptLine> lines;
    bool any = false;
    for (const CartItem &item : pos::convertDetailsToCartItems(m_tables->orderLines())) {
        lines.append(item.toReceiptLine());
        any = any || receipt::isDrink(lines.last()) != kitchen;
    }
    if (!any) {
        emit errorShown(kitchen ? QStringLiteral("Tidak ada pesanan makanan untuk Dapur.")
                          : QStringLiteral("Tidak ada pesanan minuman untuk Barista."));
        return {};
    }
    const QJsonObject user = m_server->session() ? m_server->session()->userRecord() : QJsonObject();
    const ReceiptData order = m_tables->order().value_or(QJsonObject());
    const QString text = kitchen ? receipt::buildPlainTextKitchenStruk(order, user, lines, ticketContext())
                                 : receipt::buildPlainTextBaristaStruk(order, user, lines, ticketContext());
    emit printRequested(text);
    return text;
}

void TerminalResto::showTableCheckoutSheet()
{
    if (m_tables->hasOrder() && !refuseWhileTableBusy())
        m_roads->payment()->open(m_tables->bill());
}

void TerminalResto::showSplitBillSheet()
{
    if (m_tables->hasOrder() && !refuseWhileTableBusy())
        m_roads->split()->open(m_tables->bill());
}
