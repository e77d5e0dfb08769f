#pragma once
// The point-of-sale terminal's one state: what it was opened with, the catalog and its filter,
// the cart and its totals, the customisation sheet and the employee pickers, the service
// employees and the members. Every view of the terminal binds to it; later parts (modes,
// tables, checkout) add their operations here.
#include "CatalogModels.h"
#include "LatestOnly.h"
#include "PosModels.h"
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
public:
    explicit PosTerminalScreen(QObject *parent = nullptr);
    ~PosTerminalScreen() override;

    qint64 shiftId() const { return m_shiftId; }
    void setShiftId(qint64 v);
    int mode() const { return m_mode; }
    void setMode(int v);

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
    // F2, Ctrl+Enter and the cart's main button.
    Q_INVOKABLE void requestCheckout();

    Q_INVOKABLE void selectMember(int index);
    // The registration dialog's "Simpan": false (and a message) when the name is too short.
    Q_INVOKABLE bool registerMember(const QString &name, const QString &phone);
    QCoro::Task<void> addNewMember(QString name, QString phone);

    // Layout by the window's width.
    Q_INVOKABLE static int gridColumns(double width) { return pos::gridShapeFor(width).columns; }
    Q_INVOKABLE static double gridAspect(double width) { return pos::gridShapeFor(width).aspect; }
    Q_INVOKABLE bool showsSidePanel(double width) const { return pos::showsSidePanel(width, m_currentMode); }

    Q_INVOKABLE void showError(const QString &message);
    Q_INVOKABLE void showSuccess(const QString &message);

    std::optional<qint64> branchId() const;
    ProductPictures *pictures() const { return m_pictures; }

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
    void checkoutRequested();
    // kind: "error", "success", "accent", "employee", "plain"; queued waits for the one shown.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);
    // Retail entry found its product: the field empties and takes the focus again.
    void retailEntryDone();

private:
    QCoro::Task<void> loadEmployeesThenPick(Product p);
    QCoro::Task<void> loadLogo(bool force);
    QCoro::Task<void> registerThenRefresh(QString name, QString phone);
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
};
