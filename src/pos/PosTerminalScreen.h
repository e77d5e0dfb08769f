#pragma once
// The point-of-sale terminal's one state: what it was opened with, the catalog and its filter,
// the cart and its totals, the customisation sheet and the employee pickers, the service
// employees and the members. Every view of the terminal binds to it; later parts (modes,
// tables, checkout) add their operations here.
#include "CartCheckout.h"
#include "CatalogModels.h"
#include "LatestOnly.h"
#include "PosModels.h"
#include "ReceiptText.h"
#include "TableRoads.h"
#include "UnsettledWrite.h"
#include "WriteAttempt.h"

#include <QImage>
#include "SessionScreen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QVariantList>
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
    Q_PROPERTY(ProductListModel *products READ products CONSTANT)
    Q_PROPERTY(CartListModel *cart READ cart CONSTANT)
    Q_PROPERTY(QStringList categories READ categories NOTIFY catalogChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY filterChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY filterChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)

    // Totals as shown.
    Q_PROPERTY(int cartLineCount READ cartLineCount NOTIFY totalsChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY totalsChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY totalsChanged)
    Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY totalsChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    Q_PROPERTY(double discountValue READ discountValue WRITE setDiscountValue NOTIFY totalsChanged)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY totalsChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY modeChanged)

    // The customisation sheet.
    Q_PROPERTY(QVariantMap customization READ customization NOTIFY customizationChanged)

    // Service employees and members.
    Q_PROPERTY(bool isLoadingEmployees READ isLoadingEmployees NOTIFY employeesChanged)
    Q_PROPERTY(int employeeCount READ employeeCount NOTIFY employeesChanged)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerForLine READ pickerForLine NOTIFY pickerChanged)
    Q_PROPERTY(qint64 pickerCurrentEmployee READ pickerCurrentEmployee NOTIFY pickerChanged)
    Q_PROPERTY(QStringList memberLabels READ memberLabels NOTIFY membersChanged)
    Q_PROPERTY(int selectedMemberIndex READ selectedMemberIndex NOTIFY membersChanged)
    Q_PROPERTY(QString customerType READ customerType WRITE setCustomerType NOTIFY membersChanged)
    Q_PROPERTY(QString walkinName READ walkinName WRITE setWalkinName NOTIFY walkinNameChanged)
    // A new member's registration is on its way: its dialog stays open and busy.
    Q_PROPERTY(bool memberSaving READ memberSaving NOTIFY memberRegistrationChanged)
    // What the registration dialog says of a registration whose answer was lost; empty otherwise.
    Q_PROPERTY(QString memberNotice READ memberNotice NOTIFY memberRegistrationChanged)
    Q_PROPERTY(QVariantMap memberPending READ memberPending NOTIFY memberRegistrationChanged)

    // The cart's checkout sheet and its sale.
    Q_PROPERTY(CartCheckout *checkout READ checkout CONSTANT)

    // The success sheet and its on-screen receipt.
    Q_PROPERTY(bool successOpen READ successOpen NOTIFY successChanged)
    Q_PROPERTY(bool successIsDraft READ successIsDraft NOTIFY successChanged)
    Q_PROPERTY(QVariantMap receipt READ receiptView NOTIFY successChanged)
    Q_PROPERTY(QString successStruk READ successStruk NOTIFY successChanged)
    Q_PROPERTY(QByteArray logoBytes READ businessLogoBytes NOTIFY successChanged)
    Q_PROPERTY(QString receiptEmail READ receiptEmail WRITE setReceiptEmail NOTIFY receiptEmailChanged)

    // Resto: the table list, the page shown, the table and its open order.
    Q_PROPERTY(QVariantList tables READ tablesView NOTIFY tablesChanged)
    Q_PROPERTY(bool isLoadingTables READ isLoadingTables NOTIFY tablesChanged)
    Q_PROPERTY(QString restoView READ restoView NOTIFY restoChanged)
    Q_PROPERTY(QString selectedTableName READ selectedTableName NOTIFY restoChanged)
    Q_PROPERTY(bool hasTableOrder READ hasTableOrder NOTIFY restoChanged)
    Q_PROPERTY(QVariantMap tableOrder READ tableOrderView NOTIFY restoChanged)
    Q_PROPERTY(QVariantList tableOrderLines READ tableOrderLinesView NOTIFY restoChanged)
    // The table roads, each with its write (placing an order, adding to it, cancelling it, the
    // table checkout, the split bill).
    Q_PROPERTY(TableRoads *tableRoads READ tableRoads CONSTANT)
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

    bool sheetInUse() const { return m_sheetInUse; }
    void setSheetInUse(bool inUse);

    int currentRestoMode() const { return m_currentMode; }
    QString modeLabel() const { return pos::modeLabel(m_currentMode); }
    ProductListModel *products() const { return m_products; }
    CartListModel *cart() const { return m_cart; }
    QStringList categories() const { return m_categories; }
    QString selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(const QString &c);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString &q);
    bool isLoading() const { return m_isLoading; }

    pos::CartTotals totals() const;
    int cartLineCount() const { return int(m_cart->lines().size()); }
    QString subtotalText() const;
    QString discountText() const;
    bool hasDiscount() const;
    QString taxText() const;
    QString totalText() const;
    double discountValue() const { return m_discountValue; }
    void setDiscountValue(double v);
    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &t);
    QString actionLabel() const;

    QVariantMap customization() const;

    bool isLoadingEmployees() const { return m_loadingEmployees > 0; }
    int employeeCount() const { return int(m_employees.size()); }
    const QList<QJsonObject> &employees() const { return m_employees; }
    QString pickerTitle() const;
    bool pickerForLine() const { return m_editRow >= 0; }
    qint64 pickerCurrentEmployee() const;
    const QJsonArray &contacts() const { return m_contacts; }
    QStringList memberLabels() const;
    int selectedMemberIndex() const;
    std::optional<QJsonObject> selectedMember() const { return m_selectedMember; }
    QString customerType() const { return m_customerType; }
    void setCustomerType(const QString &t);
    QString walkinName() const { return m_walkinName; }
    void setWalkinName(const QString &n);
    QByteArray businessLogoBytes() const { return m_logo; }

    // Opening: logo, catalog, members and employees, each started without waiting.
    Q_INVOKABLE void open();
    Q_INVOKABLE void refresh();
    QCoro::Task<void> fetchProducts(bool forceRefreshImages = false);
    QCoro::Task<void> fetchContacts();
    QCoro::Task<void> fetchPosEmployees();
    Q_INVOKABLE void reloadEmployees();

    // A tile of the grid (its row in the filtered list) was tapped.
    Q_INVOKABLE void addToCartAt(int row);
    void addToCart(const Product &p);
    void performAddToCart(const Product &p, const std::optional<ProductVariant> &variant = std::nullopt,
                          const QList<ProductAddon> &addons = {}, const QString &notes = QString(),
                          std::optional<qint64> employeeId = std::nullopt,
                          const std::optional<QString> &employeeName = std::nullopt);
    // The search field's Enter; only Retail adds by code or name.
    Q_INVOKABLE void retailEnter(const QString &text);

    Q_INVOKABLE void chooseVariant(int index);
    Q_INVOKABLE void toggleAddon(int index, bool ticked);
    Q_INVOKABLE void confirmCustomization(const QString &notes);

    // Employees shown by a picker for `search`: [{id, name, role, initials}].
    Q_INVOKABLE QVariantList employeesFor(const QString &search) const;
    // The new-line picker's choice; id < 0 adds the line without an employee.
    Q_INVOKABLE void pickEmployee(qint64 id);
    Q_INVOKABLE void editLineEmployee(int row);
    // The line picker's choice; id < 0 removes the line's employee.
    Q_INVOKABLE void setLineEmployee(qint64 id);

    Q_INVOKABLE void increment(int row);
    Q_INVOKABLE void decrement(int row);
    Q_INVOKABLE void clearCart();
    // The cart's main button: in Resto the cart goes to the table, else the checkout opens.
    Q_INVOKABLE void requestCheckout();
    // F2 and Ctrl+Enter: the checkout in every mode, or "the cart is empty".
    Q_INVOKABLE void shortcutCheckout();
    // What a key press does on the page shown: "guide", "search", "checkout", "escape" or ""
    // (the table grid and a table's page take no shortcuts).
    Q_INVOKABLE QString keyAction(int key, int modifiers) const;

    Q_INVOKABLE void selectMember(int index);
    // The registration dialog's "Simpan": false (and a message) when the name is too short or a
    // registration is on its way.
    Q_INVOKABLE bool registerMember(const QString &name, const QString &phone);
    QCoro::Task<void> addNewMember(QString name, QString phone);
    // The look after a member's answer was lost: found, it is selected; true when nothing was
    // found by a look begun late enough, so it may go out again.
    QCoro::Task<bool> lookForLostMember();
    // A registration an earlier terminal or run left unsettled: taken back and looked for.
    QCoro::Task<void> restoreMemberWrite();
    WriteOwner memberOwner() const;
    // The registration of unknown outcome, as typed: {name, phone}; empty when none.
    QVariantMap memberPending() const;
    bool memberSaving() const { return m_memberSaving; }
    QString memberNotice() const { return m_memberNotice; }
    // The dialog was closed: a lost registration's notice goes with it.
    Q_INVOKABLE void memberDialogClosed();

    // Layout by the window's width.
    Q_INVOKABLE static int gridColumns(double width) { return pos::gridShapeFor(width).columns; }
    Q_INVOKABLE static double gridAspect(double width) { return pos::gridShapeFor(width).aspect; }
    // The mode is passed in so that a binding follows a mode read or switched after it first ran.
    Q_INVOKABLE bool showsSidePanel(double width, int mode) const { return pos::showsSidePanel(width, mode); }

    Q_INVOKABLE void showError(const QString &message);
    Q_INVOKABLE void showSuccess(const QString &message);

    std::optional<qint64> branchId() const;
    ProductPictures *pictures() const { return m_pictures; }

    // ---- discount dialog ----
    // The input's first text: the value as a whole number when above 0, else empty.
    Q_INVOKABLE QString discountInitialText() const;
    // "Terapkan": false (and a message) when the typed discount is refused.
    Q_INVOKABLE bool applyDiscount(const QString &typed, const QString &type);
    // "Hapus Diskon".
    Q_INVOKABLE void removeDiscount();

    // ---- checkout sheet ----
    CartCheckout *checkout() const { return m_cartCheckout; }
    bool kasbonAllowed() const;
    static QList<Money> getPaymentSuggestions(Money total);
    // Opens the sheet with the totals of this moment.
    Q_INVOKABLE void showCheckoutSheet() { m_cartCheckout->show(); }

    // ---- success sheet ----
    void showSuccessDialog(const ReceiptData &data, const QList<CartItem> &items, bool isDraft = false);
    Q_INVOKABLE void closeSuccessDialog();
    bool successOpen() const { return m_success.open; }
    bool successIsDraft() const { return m_success.isDraft; }
    QVariantMap receiptView() const;
    QString successStruk() const { return m_success.struk; }
    const ReceiptData &successData() const { return m_success.data; }
    Q_INVOKABLE QString kitchenTicketText() const;
    Q_INVOKABLE QString baristaTicketText() const;
    QString receiptEmail() const { return m_receiptEmail; }
    void setReceiptEmail(const QString &e);
    // The send button beside the e-mail field.
    Q_INVOKABLE void sendReceiptEmailTapped();
    QCoro::Task<void> sendReceiptEmail(qint64 invoiceId, QString address);
    // "Unduh Gambar": the receipt view rendered at three times its size; false when nothing was
    // saved.
    Q_INVOKABLE bool saveReceiptImage(const QImage &image);
    void showToast(const QString &message, bool isError = false) { emit toastRequested(message, isError); }

    // ---- modes and tables ----
    Q_INVOKABLE void changePosMode(int mode);
    bool hasActiveTableOrders() const;
    Q_INVOKABLE void fetchTables() { fetchTablesTask(); }
    QCoro::Task<void> fetchTablesTask();
    const QJsonArray &tables() const { return m_tables; }
    QVariantList tablesView() const;
    bool isLoadingTables() const { return m_loadingTables > 0; }
    QString restoView() const { return m_restoView; }
    QString selectedTableName() const;
    std::optional<QJsonObject> selectedTable() const { return m_selectedTable; }
    bool hasTableOrder() const { return m_currentTableOrder.has_value(); }
    std::optional<QJsonObject> currentTableOrder() const { return m_currentTableOrder; }
    const QJsonArray &currentTableOrderLines() const { return m_currentTableOrderLines; }
    QVariantMap tableOrderView() const;
    QVariantList tableOrderLinesView() const;
    Q_INVOKABLE static int tableGridColumns(double width);
    Q_INVOKABLE static double tableGridAspect(double width);
    // A card of the grid.
    Q_INVOKABLE void tapTable(int index);
    // The back arrows of the Resto catalog and of the table-order page.
    Q_INVOKABLE void restoBack();
    // "Tambah Menu" on the table-order page.
    Q_INVOKABLE void addMoreToTable();

    // ---- table orders ----
    QCoro::Task<void> fetchTableOrder(qint64 tableId);
    QCoro::Task<void> placeTableOrder();
    QCoro::Task<void> addItemsToTableOrder();
    // "Batalkan Semua Pesanan": asks first.
    Q_INVOKABLE void askCancelTableOrder();
    // After "Ya, Batalkan".
    Q_INVOKABLE void confirmCancelTableOrder() { cancelTableOrder(m_currentTableOrder.value_or(QJsonObject()).value(QLatin1String("id"))); }
    QCoro::Task<void> cancelTableOrder(QJsonValue orderId);
    QList<CartItem> convertDetailsToCartItems() const;
    // "Kirim Dapur" / "Kirim Barista": the ticket handed to the print sheet, empty when refused.
    Q_INVOKABLE QString sendToKitchen();
    Q_INVOKABLE QString sendToBarista();
    receipt::TicketContext ticketContext() const;

    // ---- table roads ----
    TableRoads *tableRoads() const { return m_roads; }
    TablePayment *tablePayment() const { return m_roads->payment(); }
    SplitBill *splitBill() const { return m_roads->split(); }
    TableWrite *unsettledTableWrite() const { return m_roads->unsettled(); }
    bool tableBusy() const { return m_roads->busy(); }
    // "Bayar / Selesai" and "Pecah Pembayaran (Split Bill)" for the order shown.
    Q_INVOKABLE void showTableCheckoutSheet();
    Q_INVOKABLE void showSplitBillSheet();
    // The table's order as read back after a lost answer: shown while that table is selected.
    void applyTableOrderRead(qint64 tableId, const pos::TableOrderRead &read);

signals:
    void givenChanged();
    void modeChanged();
    void catalogChanged();
    void filterChanged();
    void loadingChanged();
    void totalsChanged();
    void customizationChanged();
    void customizationRequested();
    void employeesChanged();
    void pickerChanged();
    void employeePickerRequested();
    void membersChanged();
    void walkinNameChanged();
    void memberRegistrationFinished();
    void memberRegistrationChanged();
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
    void tablesChanged();
    void restoChanged();
    void cartNotEmptyDialogRequested(int lines);
    void cannotSwitchModeDialogRequested(const QStringList &tables);
    // The search field takes the focus once the page is drawn again (Retail).
    void searchFocusRequested();
    void cancelConfirmRequested();
    // A ticket for the print sheet.
    void printRequested(const QString &text);

private:
    QCoro::Task<void> loadEmployeesThenPick(Product p);
    QCoro::Task<void> loadLogo(bool force);
    QCoro::Task<void> registerThenRefresh(QString name, QString phone);
    // The member list read again; false when the read failed (the list stays).
    QCoro::Task<bool> reloadContacts();
    void openEmployeePicker(const Product &p, const std::optional<ProductVariant> &variant,
                            const QList<ProductAddon> &addons, const QString &notes);
    void applyFilter();
    void setLoading(bool on);
    void snack(const QString &message, const QString &kind, const QString &icon, int durationMs, bool queued = false);
    // The session's bearer token and server; empty without a session.
    QString token() const;
    QString baseUrl() const { return sessionApiBase(); }

    qint64 m_shiftId = 0;
    int m_mode = 0;
    int m_currentMode = 0;

    ProductListModel *m_products;
    CartListModel *m_cart;
    ProductPictures *m_pictures;
    QStringList m_categories{QStringLiteral("Semua")};
    QString m_selectedCategory = QStringLiteral("Semua");
    QString m_searchQuery;
    bool m_isLoading = true;
    LatestOnly m_productLoads;
    QByteArray m_logo;

    double m_discountValue = 0;
    QString m_discountType = QStringLiteral("fixed");

    // Customisation sheet, afresh each opening.
    std::optional<Product> m_custom;
    std::optional<ProductVariant> m_customVariant;
    QList<ProductAddon> m_customAddons;

    // The pending new service line, or the cart line whose employee is changed.
    struct PendingLine {
        Product product;
        std::optional<ProductVariant> variant;
        QList<ProductAddon> addons;
        QString notes;
    };
    std::optional<PendingLine> m_pending;
    int m_editRow = -1;

    QList<QJsonObject> m_employees;
    int m_loadingEmployees = 0;
    QJsonArray m_contacts;
    std::optional<QJsonObject> m_selectedMember;
    QString m_customerType = QStringLiteral("walkin");
    QString m_walkinName;
    // The registration's attempt: its key is sent again only with the same name and phone while
    // its outcome is unknown.
    // A registration whose answer never came, kept with the members listed before it went out.
    UnsettledWrite m_memberWrite{QStringLiteral("member_save")};
    QSet<QString> m_membersBefore; // the members listed before the member on its way went out
    // New members that fit a lost registration but may not be its own: until the cashier picks
    // one, "Simpan" with the same data only looks again.
    QSet<QString> m_memberCandidates;
    void letMemberCandidatesGo();
    bool m_memberSaving = false;
    QString m_memberNotice;
    void setMemberState(bool saving, const QString &notice);

    CartCheckout *m_cartCheckout;
    // Hands the checkout its inputs and applies what it reports.
    void setUpCartCheckout();
    CartCheckout::Customer checkoutCustomer() const;

    struct Success {
        bool open = false;
        bool isDraft = false;
        ReceiptData data;
        QList<CartItem> items;
        QString struk;
    };
    Success m_success;
    QString m_receiptEmail;
    QList<receipt::ReceiptLine> successLines() const;

    // Resto.
    QJsonArray m_tables;
    int m_loadingTables = 0;
    QString m_restoView = QStringLiteral("tables");
    std::optional<QJsonObject> m_selectedTable;
    std::optional<QJsonObject> m_currentTableOrder;
    QJsonArray m_currentTableOrderLines;
    LatestOnly m_orderLoads;
    // The return to fresh tables when a table's receipt closes.
    bool m_tablesAfterReceipt = false;
    bool m_sheetInUse = false;
    // The table whose split part was just paid: a read of it showing no order left frees it.
    qint64 m_splitPartTable = 0;
    QString writeRefusal(const ApiResult &r, const QString &fallback) const;
    void resetCustomer();
    void setRestoView(const QString &view);
    // A freed table's page gives way to the tables as they now are.
    void leaveToTables();
    QString ticketFor(bool kitchen);

    // The table roads (a child of the terminal), wired by setUpTableRoads.
    TableRoads *m_roads = nullptr;
    void setUpTableRoads();
    // Attempts an earlier terminal left unsettled are read again; their table is shown.
    void restoreTableWrites();
    // A table write taken back (after a restart, or set aside and due): its table is shown.
    void showTableWriteBack(TableWrite *w);
    // A table request to the session's server, with its token and deadline.
    ApiRequest tableServer() const;
    pos::TableBill tableBill() const;
    void setTableCustomer(const QString &type, const std::optional<QJsonObject> &member);
    // A paid table's receipt; its closing returns to fresh tables.
    void showTableReceipt(const ReceiptData &data, const QList<CartItem> &items);
    // A payment (or a part of `splitTable`) a read showed done, whose receipt is unknown.
    void tablePaidWithoutReceipt(const QString &what, qint64 splitTable, const QString &doubt = {});
    bool refuseWhileTableBusy();
    // The cashier let a table write go: the table is read again before anything else of it.
    void tableWriteDropped(qint64 tableId);
    void tableOrderPlaced();
    void tableItemsAdded();
    void tableOrderCancelled();
};
