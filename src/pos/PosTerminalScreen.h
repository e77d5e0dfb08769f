#pragma once
// The point-of-sale terminal: what it was opened with (the session, the shift, the POS mode),
// the parts that hold its state (the session as its parts read it, the customer, the catalog,
// the cart, the tables, the success sheet, the cart's checkout, the table roads and the Resto
// service over them), and what only the terminal decides: the mode in use, the sheet in use,
// and the steps that cross its parts (a tile's tap, the cart's main button). The view reaches
// the parts' work through the terminal.
#include "CartCheckout.h"
#include "ReceiptText.h"
#include "SessionScreen.h"
#include "TableRoads.h"
#include "TerminalCart.h"
#include "TerminalCatalog.h"
#include "TerminalCustomer.h"
#include "TerminalReceipt.h"
#include "TerminalResto.h"
#include "TerminalSession.h"
#include "TerminalTables.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

class ProductPictures;
struct ApiResult;

class PosTerminalScreen : public SessionScreen
{
    Q_OBJECT
    QML_ELEMENT
    // What the terminal is opened with, besides the session: the shift and the POS mode
    // (0 Walk-in, 1 Resto, 2 Retail).
    Q_PROPERTY(qint64 shiftId READ shiftId WRITE setShiftId NOTIFY givenChanged)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY givenChanged)

    Q_PROPERTY(int currentRestoMode READ currentRestoMode NOTIFY modeChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeChanged)
    // The cart's main button, by the mode and the table chosen.
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY modeChanged)

    // The parts that hold the terminal's state.
    Q_PROPERTY(TerminalCustomer *customer READ customer CONSTANT)
    Q_PROPERTY(TerminalCatalog *catalog READ catalog CONSTANT)
    Q_PROPERTY(TerminalCart *cart READ cart CONSTANT)
    Q_PROPERTY(TerminalTables *tables READ tables CONSTANT)
    // The cart's checkout sheet and its sale.
    Q_PROPERTY(CartCheckout *checkout READ checkout CONSTANT)
    // The table roads, each with its write (placing an order, adding to it, cancelling it, the
    // table checkout, the split bill).
    Q_PROPERTY(TableRoads *tableRoads READ tableRoads CONSTANT)

    // The success sheet and its on-screen receipt.
    Q_PROPERTY(bool successOpen READ successOpen NOTIFY successChanged)
    Q_PROPERTY(bool successIsDraft READ successIsDraft NOTIFY successChanged)
    Q_PROPERTY(QVariantMap receipt READ receiptView NOTIFY successChanged)
    Q_PROPERTY(QString successStruk READ successStruk NOTIFY successChanged)
    Q_PROPERTY(QByteArray logoBytes READ businessLogoBytes NOTIFY successChanged)
    Q_PROPERTY(QString receiptEmail READ receiptEmail WRITE setReceiptEmail NOTIFY receiptEmailChanged)

    // A sheet or dialog is open over the terminal (the view tells): a set-aside write coming due
    // waits until it is closed instead of opening over it.
    Q_PROPERTY(bool sheetInUse READ sheetInUse WRITE setSheetInUse NOTIFY sheetInUseChanged)
public:
    explicit PosTerminalScreen(QObject *parent = nullptr);
    ~PosTerminalScreen() override;

    qint64 shiftId() const { return m_shiftId; }
    void setShiftId(qint64 v);
    int mode() const { return m_mode; }
    void setMode(int v);
    int currentRestoMode() const { return m_currentMode; }
    QString modeLabel() const { return pos::modeLabel(m_currentMode); }
    QString actionLabel() const;
    bool sheetInUse() const { return m_sheetInUse; }
    void setSheetInUse(bool inUse);

    TerminalCustomer *customer() const { return m_customer; }
    TerminalCatalog *catalog() const { return m_catalog; }
    TerminalCart *cart() const { return m_cart; }
    TerminalTables *tables() const { return m_tables; }
    CartCheckout *checkout() const { return m_cartCheckout; }
    TableRoads *tableRoads() const { return m_roads; }
    TablePayment *tablePayment() const { return m_roads->payment(); }
    SplitBill *splitBill() const { return m_roads->split(); }
    TableWrite *unsettledTableWrite() const { return m_roads->unsettled(); }
    bool tableBusy() const { return m_roads->busy(); }
    ProductPictures *pictures() const;

    // The session's server, bearer token and branch, as the parts read them; empty without a
    // session (the server: the stored one).
    QString baseUrl() const { return m_server->baseUrl(); }
    QString token() const { return m_server->token(); }
    std::optional<qint64> branchId() const { return m_server->branchId(); }

    // Opening: logo, catalog, members and employees, each started without waiting.
    Q_INVOKABLE void open();
    Q_INVOKABLE void refresh();

    // A tile of the grid (its row in the filtered list) was tapped.
    Q_INVOKABLE void addToCartAt(int row);
    // The search field's Enter; only Retail adds by code or name.
    Q_INVOKABLE void retailEnter(const QString &text);
    // The cart's main button: in Resto the cart goes to the table, else the checkout opens.
    Q_INVOKABLE void requestCheckout();
    // F2 and Ctrl+Enter: the checkout in every mode, or "the cart is empty".
    Q_INVOKABLE void shortcutCheckout();
    // What a key press does on the page shown: "guide", "search", "checkout", "escape" or ""
    // (the table grid and a table's page take no shortcuts).
    Q_INVOKABLE QString keyAction(int key, int modifiers) const;
    // Opens the checkout sheet with the totals of this moment.
    Q_INVOKABLE void showCheckoutSheet() { m_cartCheckout->show(); }

    // Layout by the window's width.
    Q_INVOKABLE static int gridColumns(double width) { return pos::gridShapeFor(width).columns; }
    Q_INVOKABLE static double gridAspect(double width) { return pos::gridShapeFor(width).aspect; }
    // The mode is passed in so that a binding follows a mode read or switched after it first ran.
    Q_INVOKABLE bool showsSidePanel(double width, int mode) const { return pos::showsSidePanel(width, mode); }

    Q_INVOKABLE void showError(const QString &message);
    Q_INVOKABLE void showSuccess(const QString &message);

    // ---- success sheet (TerminalReceipt) ----
    void showSuccessDialog(const ReceiptData &data, const QList<CartItem> &items, bool isDraft = false)
    {
        m_receipt->show(data, items, isDraft);
    }
    Q_INVOKABLE void closeSuccessDialog() { m_receipt->close(); }
    bool successOpen() const { return m_receipt->isOpen(); }
    bool successIsDraft() const { return m_receipt->isDraft(); }
    QVariantMap receiptView() const { return m_receipt->view(); }
    QString successStruk() const { return m_receipt->struk(); }
    const ReceiptData &successData() const { return m_receipt->data(); }
    QByteArray businessLogoBytes() const { return m_receipt->logoBytes(); }
    Q_INVOKABLE QString kitchenTicketText() const { return m_receipt->kitchenTicketText(ticketContext()); }
    Q_INVOKABLE QString baristaTicketText() const { return m_receipt->baristaTicketText(ticketContext()); }
    QString receiptEmail() const { return m_receipt->email(); }
    void setReceiptEmail(const QString &e) { m_receipt->setEmail(e); }
    // The send button beside the e-mail field.
    Q_INVOKABLE void sendReceiptEmailTapped() { m_receipt->sendEmailTapped(); }
    QCoro::Task<void> sendReceiptEmail(qint64 invoiceId, QString address)
    {
        return m_receipt->sendEmail(invoiceId, std::move(address));
    }
    // "Unduh Gambar": the receipt view rendered at three times its size; false when nothing was
    // saved.
    Q_INVOKABLE bool saveReceiptImage(const QImage &image) { return m_receipt->saveImage(image); }
    void showToast(const QString &message, bool isError = false) { emit toastRequested(message, isError); }

    // ---- modes ----
    Q_INVOKABLE void changePosMode(int mode);

    // ---- tables (TerminalResto) ----
    Q_INVOKABLE void fetchTables() { m_tables->fetch(); }
    // A card of the grid.
    Q_INVOKABLE void tapTable(int index) { m_resto->tapTable(index); }
    // The back arrows of the Resto catalog and of the table-order page.
    Q_INVOKABLE void restoBack() { m_resto->restoBack(); }
    // "Baca Ulang" on a table page whose order could not be read.
    Q_INVOKABLE void readTableOrderAgain() { m_resto->readTableOrderAgain(); }
    // "Tambah Menu" on the table-order page.
    Q_INVOKABLE void addMoreToTable() { m_resto->addMoreToTable(); }
    QCoro::Task<void> fetchTableOrder(qint64 tableId) { return m_resto->fetchTableOrder(tableId); }
    QCoro::Task<void> placeTableOrder() { return m_resto->placeTableOrder(); }
    QCoro::Task<void> addItemsToTableOrder() { return m_resto->addItemsToTableOrder(); }
    // "Batalkan Semua Pesanan": asks first.
    Q_INVOKABLE void askCancelTableOrder() { m_resto->askCancelTableOrder(); }
    // After "Ya, Batalkan".
    Q_INVOKABLE void confirmCancelTableOrder() { m_resto->confirmCancelTableOrder(); }
    QCoro::Task<void> cancelTableOrder(QJsonValue orderId) { return m_resto->cancelTableOrder(std::move(orderId)); }
    // "Kirim Dapur" / "Kirim Barista": the ticket handed to the print sheet, empty when refused.
    Q_INVOKABLE QString sendToKitchen() { return m_resto->ticketFor(true); }
    Q_INVOKABLE QString sendToBarista() { return m_resto->ticketFor(false); }
    receipt::TicketContext ticketContext() const { return m_resto->ticketContext(); }
    // "Bayar / Selesai" and "Pecah Pembayaran (Split Bill)" for the order shown.
    Q_INVOKABLE void showTableCheckoutSheet() { m_resto->showTableCheckoutSheet(); }
    Q_INVOKABLE void showSplitBillSheet() { m_resto->showSplitBillSheet(); }
    // The table's order as read back after a lost answer: shown while that table is selected.
    void applyTableOrderRead(qint64 tableId, const pos::TableOrderRead &read)
    {
        m_resto->applyTableOrderRead(tableId, read);
    }

signals:
    void givenChanged();
    void modeChanged();
    // kind: "error", "success", "accent", "employee", "plain"; queued waits for the one shown.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);
    // Retail entry found its product: the field empties and takes the focus again.
    void retailEntryDone();
    void successChanged();
    void sheetInUseChanged();
    void successRequested();
    // The success sheet has closed, whatever closed it.
    void successClosed();
    void receiptEmailChanged();
    void toastRequested(const QString &message, bool isError);
    void cartNotEmptyDialogRequested(int lines);
    void cannotSwitchModeDialogRequested(const QStringList &tables);
    // The search field takes the focus once the page is drawn again (Retail).
    void searchFocusRequested();
    void cancelConfirmRequested();
    // A ticket for the print sheet.
    void printRequested(const QString &text);

private:
    void snack(const QString &message, const QString &kind, const QString &icon, int durationMs, bool queued = false);

    qint64 m_shiftId = 0;
    int m_mode = 0;
    int m_currentMode = 0;
    bool m_sheetInUse = false;

    TerminalSession *m_server;
    TerminalCustomer *m_customer;
    TerminalCatalog *m_catalog;
    TerminalCart *m_cart;
    TerminalReceipt *m_receipt;
    // The table roads, each with its write; wired to the pages by the Resto service.
    TableRoads *m_roads;
    TerminalTables *m_tables;
    TerminalResto *m_resto;

    CartCheckout *m_cartCheckout = nullptr;
    // Hands the checkout its inputs and applies what it reports.
    void setUpCartCheckout();
    CartCheckout::Customer checkoutCustomer() const;
};
