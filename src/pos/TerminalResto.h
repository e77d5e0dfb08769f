#pragma once
// Resto service on the terminal: a table's tap, its open order (read, placed, added to,
// cancelled: each through its own TableWrite), its kitchen and barista tickets, and the table
// roads wired to the pages and the receipt. The tables as shown are TerminalTables; the table
// checkout and the split bill are TablePayment and SplitBill.
#include "LatestOnly.h"
#include "ReceiptText.h"
#include "TableRoads.h"
#include "TerminalCart.h"
#include "TerminalCatalog.h"
#include "TerminalCustomer.h"
#include "TerminalReceipt.h"
#include "TerminalTables.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>

#include <QCoroTask>

#include <utility>

class TerminalSession;
struct ApiResult;

class TerminalResto : public QObject
{
    Q_OBJECT
public:
    // The terminal's parts this one works with.
    struct Parts {
        const TerminalSession *server;
        TerminalCustomer *customer;
        TerminalCatalog *catalog;
        TerminalCart *cart;
        TerminalTables *tables;
        TerminalReceipt *receipt;
        TableRoads *roads;
    };
    TerminalResto(const Parts &parts, QObject *parent);

    // A table write is on its way or unsettled: said, and true.
    bool refuseWhileTableBusy();
    // A sheet or dialog is open over the terminal: a set-aside write coming due waits.
    void setSheetInUse(bool inUse);
    // A table write taken back (after a restart, or set aside and due): its table is shown.
    void showTableWriteBack(TableWrite *w);

    void tapTable(int index);
    void restoBack();
    void readTableOrderAgain();
    void addMoreToTable();
    QCoro::Task<void> fetchTableOrder(qint64 tableId);
    QCoro::Task<void> placeTableOrder();
    QCoro::Task<void> addItemsToTableOrder();
    void askCancelTableOrder();
    void confirmCancelTableOrder();
    QCoro::Task<void> cancelTableOrder(QJsonValue orderId);
    // A kitchen (or barista) ticket handed to the print sheet, empty when refused.
    QString ticketFor(bool kitchen);
    receipt::TicketContext ticketContext() const;
    void showTableCheckoutSheet();
    void showSplitBillSheet();
    // The table's order as read back after a lost answer: shown while that table is selected.
    void applyTableOrderRead(qint64 tableId, const pos::TableOrderRead &read);

signals:
    // The page, the table chosen or its order changed: the cart's main button follows.
    void pageChanged();
    void cancelConfirmRequested();
    // A ticket for the print sheet.
    void printRequested(const QString &text);
    // What the cashier is told, as the terminal tells it.
    void errorShown(const QString &message);
    void noticeShown(const QString &message);
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);

private:

    const TerminalSession *m_server;
    TerminalCustomer *m_customer;
    TerminalCatalog *m_catalog;
    TerminalCart *m_cart;
    TerminalTables *m_tables;
    TerminalReceipt *m_receipt;
    TableRoads *m_roads;
    bool m_sheetInUse = false;

    // The latest read of a table's order wins.
    LatestOnly m_orderLoads;
    // The return to fresh tables when a table's receipt closes.
    bool m_tablesAfterReceipt = false;
    // The table whose split part was just paid: a read of it showing no order left frees it.
    qint64 m_splitPartTable = 0;
    // The items of the add on its way, with its order's id: taken as added once it is done.
    std::pair<qint64, QJsonArray> m_adding;
    QString writeRefusal(const ApiResult &r, const QString &fallback) const;
    void setRestoView(const QString &view);
    // A freed table's page gives way to the tables as they now are.
    void leaveToTables();

    // The roads wait while a sheet is in use or a receipt is open, until that receipt's close
    // (and the page it leads to) is done.
    void holdTableRoads();
    void receiptClosed();
    // A table request to the session's server, with its token and deadline.
    ApiRequest tableServer() const;
    // A paid table's receipt; its closing returns to fresh tables.
    void showTableReceipt(const ReceiptData &data, const QList<CartItem> &items);
    // A table write settled while another receipt is open: kept as a message that stays (true).
    bool keepSettledAside(const QString &what, const std::optional<ReceiptData> &data, const QList<CartItem> &items);
    // A payment (or a part of `splitTable`) a read showed done, whose receipt is unknown.
    void tablePaidWithoutReceipt(const QString &what, qint64 splitTable, const QString &doubt = {});
    // The cashier let a table write go: the table is read again before anything else of it.
    void tableWriteDropped(qint64 tableId);
    void tableOrderPlaced();
    void tableItemsAdded();
    void tableOrderCancelled();
};
