#pragma once
// The terminal's cart: its lines, the discount and the totals as shown, the customisation sheet
// of a product with variants or add-ons, and the service employees with the pickers that put one
// on a new line or change a line's.
#include "CatalogModels.h"
#include "PosModels.h"

#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class TerminalSession;

class TerminalCart : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The terminal owns its cart.")
    Q_PROPERTY(CartListModel *items READ items CONSTANT)

    // Totals as shown.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY totalsChanged)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY totalsChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY totalsChanged)
    Q_PROPERTY(bool hasDiscount READ hasDiscount NOTIFY totalsChanged)
    // More for a table's open order carries no discount: its row gives way to a line saying so.
    Q_PROPERTY(bool discountApplies READ discountApplies NOTIFY totalsChanged)
    Q_PROPERTY(bool discountSkipped READ discountSkipped NOTIFY totalsChanged)
    Q_PROPERTY(QString taxText READ taxText NOTIFY totalsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalsChanged)
    Q_PROPERTY(double discountValue READ discountValue WRITE setDiscountValue NOTIFY totalsChanged)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY totalsChanged)

    // The customisation sheet.
    Q_PROPERTY(QVariantMap customization READ customization NOTIFY customizationChanged)

    // Service employees and their pickers.
    Q_PROPERTY(bool isLoadingEmployees READ isLoadingEmployees NOTIFY employeesChanged)
    Q_PROPERTY(int employeeCount READ employeeCount NOTIFY employeesChanged)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerForLine READ pickerForLine NOTIFY pickerChanged)
    Q_PROPERTY(qint64 pickerCurrentEmployee READ pickerCurrentEmployee NOTIFY pickerChanged)
public:
    // The terminal gives the server, the branch and the messages' way out.
    TerminalCart(const TerminalSession *server, QObject *parent);

    CartListModel *items() const { return m_cart; }
    const QList<CartItem> &lines() const { return m_cart->lines(); }

    // Where the cart's main button takes it: a sale, a new table order or more for an open one.
    enum class Road { Sale, NewTableOrder, TableAddition };
    void setRoad(Road road);

    // A sale's totals (the checkout's), whatever the road.
    pos::CartTotals totals() const;
    // What the cart shows: on a table's road, what the table's order will hold.
    pos::CartTotals shownTotals() const;
    bool discountApplies() const { return m_road != Road::TableAddition; }
    bool discountSkipped() const { return !discountApplies() && totals().discount.isPositive(); }
    int lineCount() const { return int(m_cart->lines().size()); }
    QString subtotalText() const;
    QString discountText() const;
    bool hasDiscount() const;
    QString taxText() const;
    QString totalText() const;
    double discountValue() const { return m_discountValue; }
    void setDiscountValue(double v);
    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &t);

    // ---- discount dialog ----
    // The input's first text: the value as a whole number when above 0, else empty.
    Q_INVOKABLE QString discountInitialText() const;
    // "Terapkan": false (and a message) when the typed discount is refused.
    Q_INVOKABLE bool applyDiscount(const QString &typed, const QString &type);
    // "Hapus Diskon".
    Q_INVOKABLE void removeDiscount();

    QVariantMap customization() const;

    bool isLoadingEmployees() const { return m_loadingEmployees > 0; }
    int employeeCount() const { return int(m_employees.size()); }
    const QList<QJsonObject> &employees() const { return m_employees; }
    QString pickerTitle() const;
    bool pickerForLine() const { return m_editRow >= 0; }
    qint64 pickerCurrentEmployee() const;

    QCoro::Task<void> fetchPosEmployees();
    Q_INVOKABLE void reloadEmployees();

    // A product chosen: its sheet or picker first when it needs one, else straight into the cart.
    void addToCart(const Product &p);
    void performAddToCart(const Product &p, const std::optional<ProductVariant> &variant = std::nullopt,
                          const QList<ProductAddon> &addons = {}, const QString &notes = QString(),
                          std::optional<qint64> employeeId = std::nullopt,
                          const std::optional<QString> &employeeName = std::nullopt);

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
    // The discount and the customer choice stay for the next sale.
    Q_INVOKABLE void clear();

signals:
    void totalsChanged();
    void customizationChanged();
    void customizationRequested();
    void employeesChanged();
    void pickerChanged();
    void employeePickerRequested();
    // As the terminal's own.
    void snackRequested(const QString &message, const QString &kind, const QString &icon, int durationMs,
                        bool queued);

private:
    QCoro::Task<void> loadEmployeesThenPick(Product p);
    void openEmployeePicker(const Product &p, const std::optional<ProductVariant> &variant,
                            const QList<ProductAddon> &addons, const QString &notes);
    void snack(const QString &message, const QString &kind, const QString &icon, int durationMs);

    const TerminalSession *m_server;
    CartListModel *m_cart;

    Road m_road = Road::Sale;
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
};
