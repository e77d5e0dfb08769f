/*
 * Turns chosen products and edits into cart lines and works out the money shown for them. A
 * product goes straight to performAddToCart, or first waits in m_custom for variants and add-ons
 * or in m_pending for an employee; confirmCustomization can pass it from the first to the second.
 * One employee picker serves two uses, told apart by m_editRow: -1 for a new line, a row number
 * for an existing one. Totals are worked out afresh from the lines, the discount and the road at
 * each read, so a change to one of these has to be followed by totalsChanged.
 */
#include "TerminalCart.h"

#include "ApiClient.h"
#include "Checkout.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "TerminalSession.h"
#include "TableRules.h"

#include <QDebug>
#include "core/Logging.h"

TerminalCart::TerminalCart(const TerminalSession *server, QObject *parent)
    : QObject(parent), m_server(server), m_cart(new CartListModel(this))
{
    // Lines change inside the list model, so this relay is what makes the bound totals read again
    // after an add, a step or a removal.
    connect(m_cart, &CartListModel::linesChanged, this, &TerminalCart::totalsChanged);
}

pos::CartTotals TerminalCart::totals() const
{
    return pos::cartTotals(m_cart->lines(), m_discountValue, m_discountType);
}

pos::CartTotals TerminalCart::shownTotals() const
{
    switch (m_road) {
    case Road::NewTableOrder:
        // The discount enters as the amount already worked out by the sale's totals, not as the
        // typed value and type.
        return pos::tableCartTotals(m_cart->lines(), totals().discount);
    case Road::TableAddition:
        return pos::tableCartTotals(m_cart->lines(), Money());
    case Road::Sale:
        break;
    }
    return totals();
}

void TerminalCart::setRoad(Road road)
{
    if (road == m_road)
        return;
    m_road = road;
    emit totalsChanged();
}

QString TerminalCart::subtotalText() const { return formatRpFull(shownTotals().subtotal); }

QString TerminalCart::discountText() const
{
    const Money d = shownTotals().discount;
    return d.isPositive() ? QStringLiteral("-") + formatRpFull(d) : QStringLiteral("Rp 0");
}

bool TerminalCart::hasDiscount() const { return shownTotals().discount.isPositive(); }
QString TerminalCart::taxText() const { return formatRpFull(shownTotals().tax); }
QString TerminalCart::totalText() const { return formatRpFull(shownTotals().total); }

// Emits even when the value is the same, and applyDiscount and removeDiscount rely on that: they
// set the type first and leave the signal to this call. Going from 10 fixed to 10 percent keeps
// the value at 10, so skipping equal values here would leave the old totals on screen.
void TerminalCart::setDiscountValue(double v)
{
    m_discountValue = v;
    emit totalsChanged();
}

void TerminalCart::setDiscountType(const QString &t)
{
    m_discountType = t;
    emit totalsChanged();
}

QString TerminalCart::discountInitialText() const
{
    // The cast cuts the fraction off: 12.5 is offered as "12".
    return m_discountValue > 0 ? QString::number(static_cast<qint64>(m_discountValue)) : QString();
}

bool TerminalCart::applyDiscount(const QString &typed, const QString &type)
{
    // Whatever is not exactly "percent" is treated as a fixed amount.
    const QString kind = type == QLatin1String("percent") ? type : QStringLiteral("fixed");
    // Checked against the sale's subtotal, whatever road the cart is on. A refusal returns before
    // anything is set, so the earlier discount stays.
    const QString refusal = pos::discountRefusal(typed, kind, totals().subtotal);
    if (!refusal.isEmpty()) {
        snack(refusal, QStringLiteral("error"), QStringLiteral("warning"), 4000);
        return false;
    }
    m_discountType = kind;
    setDiscountValue(pos::discountValueOf(typed, kind));
    return true;
}

void TerminalCart::removeDiscount()
{
    m_discountType = QStringLiteral("fixed");
    setDiscountValue(0);
}

QCoro::Task<void> TerminalCart::fetchPosEmployees()
{
    // A counter, not a flag, because loads can overlap: with two running, the first to finish
    // takes it from 2 to 1 and the list still shows as loading. Each path through the answer below
    // must therefore reach the decrement at the end.
    ++m_loadingEmployees;
    emit employeesChanged();
    ApiRequest req = m_server->request(QStringLiteral("/pos/employees"));
    req.timeoutMs = timing().employeeList;
    if (const auto branch = m_server->branchId()) {
        req.query.append({QStringLiteral("branch_id"), QString::number(*branch)});
        req.headers.append({"X-Branch-Id", QByteArray::number(*branch)});
    }
    qCDebug(lcPos).noquote() << "[POS_EMP] Fetching from" << ApiClient::buildUrl(req).toString();
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    qCDebug(lcPos).noquote() << "[POS_EMP]" << r.logSummary();
    if (r.ok() && r.object().contains(QLatin1String("data"))) {
        const QJsonValue list = json::at(r.body, {"data", "employees"});
        // A null or missing list is accepted and read as no employees, since toArray() then gives
        // an empty array. One entry that is not an object rejects the whole answer, and the
        // employees read before stay.
        bool valid = list.isNull() || list.isUndefined() || list.isArray();
        for (const QJsonValue &e : list.toArray())
            valid = valid && e.isObject();
        if (valid) {
            m_employees = pos::readEmployees(list.toArray());
        } else {
            qCDebug(lcPos) << "Error fetching POS employees: employees is not a list of objects";
        }
    } else if (!r.answered()) {
        qCDebug(lcPos).noquote() << "Error fetching POS employees:" << r.error;
    }
    --m_loadingEmployees;
    emit employeesChanged();
}

void TerminalCart::reloadEmployees()
{
    fetchPosEmployees();
}

void TerminalCart::addToCart(const Product &p)
{
    // Tested before the service check, so a service product with options gets its sheet first and
    // its employee from confirmCustomization.
    if (p.needsCustomization()) {
        m_custom = p;
        // The first variant is preselected, so the sheet opens with a price that includes one.
        m_customVariant = p.variants.isEmpty() ? std::nullopt : std::optional(p.variants.first());
        m_customAddons.clear();
        emit customizationChanged();
        emit customizationRequested();
        return;
    }
    if (pos::isServiceProduct(p)) {
        // With a load already running the picker opens at once and fills when employeesChanged
        // arrives. Only an empty list with no load running is fetched before the picker opens.
        if (!m_employees.isEmpty() || isLoadingEmployees())
            openEmployeePicker(p, std::nullopt, {}, QString());
        else
            loadEmployeesThenPick(p);
        return;
    }
    performAddToCart(p);
}

// Takes the product by value, as the caller's reference may be gone once the fetch suspends. The
// picker opens even after a failed fetch; the line can then still be added without an employee.
QCoro::Task<void> TerminalCart::loadEmployeesThenPick(Product p)
{
    co_await guarded(this, fetchPosEmployees());
    openEmployeePicker(p, std::nullopt, {}, QString());
}

void TerminalCart::performAddToCart(const Product &p, const std::optional<ProductVariant> &variant,
                                   const QList<ProductAddon> &addons, const QString &notes,
                                   std::optional<qint64> employeeId, const std::optional<QString> &employeeName)
{
    m_cart->add(p, variant, addons, notes, employeeId, employeeName);
    // An empty name gives the plain message, though the id has still been passed to the cart.
    if (employeeName && !employeeName->isEmpty())
        snack(p.name + QStringLiteral(" (Pegawai: ") + *employeeName + QStringLiteral(") ditambahkan ke keranjang"),
              QStringLiteral("employee"), QStringLiteral("badge"), 2000);
    else
        snack(p.name + QStringLiteral(" ditambahkan ke keranjang"), QStringLiteral("accent"), QStringLiteral("check"),
              2000);
}

QVariantMap TerminalCart::customization() const
{
    if (!m_custom)
        return {};
    const Product &p = *m_custom;
    QVariantList variants, addons;
    for (const auto &v : p.variants)
        variants.append(QVariantMap{{QStringLiteral("label"), v.name + QStringLiteral(" (+Rp ")
                                                                  + formatRupiah(v.price) + QLatin1Char(')')},
                                    {QStringLiteral("selected"), m_customVariant && m_customVariant->id == v.id}});
    for (const auto &a : p.addons) {
        // Add-ons are matched by id, the same test toggleAddon uses to remove one.
        const bool ticked = std::any_of(m_customAddons.cbegin(), m_customAddons.cend(),
                                        [&](const ProductAddon &c) { return c.id == a.id; });
        addons.append(QVariantMap{{QStringLiteral("name"), a.name},
                                  {QStringLiteral("priceText"), QStringLiteral("+Rp ") + formatRupiah(a.price)},
                                  {QStringLiteral("ticked"), ticked}});
    }
    return {{QStringLiteral("name"), p.name},
            {QStringLiteral("description"), p.description.value_or(QString())},
            {QStringLiteral("variants"), variants},
            {QStringLiteral("addons"), addons},
            {QStringLiteral("priceText"), formatRpFull(pos::itemPrice(p, m_customVariant, m_customAddons))}};
}

void TerminalCart::chooseVariant(int index)
{
    // The index counts in the order customization() lists the variants. A call after the sheet was
    // confirmed finds no product and does nothing.
    if (!m_custom || index < 0 || index >= m_custom->variants.size())
        return;
    m_customVariant = m_custom->variants.at(index);
    emit customizationChanged();
}

void TerminalCart::toggleAddon(int index, bool ticked)
{
    if (!m_custom || index < 0 || index >= m_custom->addons.size())
        return;
    const ProductAddon a = m_custom->addons.at(index);
    // Removing before adding keeps one entry per add-on even when a tick is reported twice; for an
    // untick the removal is all there is to do.
    m_customAddons.removeIf([&](const ProductAddon &c) { return c.id == a.id; });
    if (ticked)
        m_customAddons.append(a);
    emit customizationChanged();
}

void TerminalCart::confirmCustomization(const QString &notes)
{
    if (!m_custom)
        return;
    // Copied before the resets below, which destroy the originals. With the sheet's state emptied
    // first, a second confirm finds no product and adds no second line.
    const Product p = *m_custom;
    const auto variant = m_customVariant;
    const auto addons = m_customAddons;
    m_custom.reset();
    m_customVariant.reset();
    m_customAddons.clear();
    emit customizationChanged();
    // The picker follows only when employees have been read; otherwise the service line goes in
    // without one.
    if (pos::isServiceProduct(p) && !m_employees.isEmpty())
        openEmployeePicker(p, variant, addons, notes.trimmed());
    else
        performAddToCart(p, variant, addons, notes.trimmed());
}

void TerminalCart::openEmployeePicker(const Product &p, const std::optional<ProductVariant> &variant,
                                     const QList<ProductAddon> &addons, const QString &notes)
{
    m_pending = PendingLine{p, variant, addons, notes};
    // pickerTitle, pickerForLine and pickerCurrentEmployee look at the row first, so one left from
    // an earlier edit would make this picker appear to change that line.
    m_editRow = -1;
    emit pickerChanged();
    emit employeePickerRequested();
}

QString TerminalCart::pickerTitle() const
{
    // The row is checked at each read because the cart can shrink while the picker is open.
    if (m_editRow >= 0 && m_editRow < m_cart->lines().size())
        return QStringLiteral("Item: ") + m_cart->lines().at(m_editRow).product.name;
    if (m_pending)
        return QStringLiteral("Layanan: ") + m_pending->product.name;
    return {};
}

qint64 TerminalCart::pickerCurrentEmployee() const
{
    // -1 stands both for a line without an employee and for a new line.
    if (m_editRow >= 0 && m_editRow < m_cart->lines().size())
        return m_cart->lines().at(m_editRow).employeeId.value_or(-1);
    return -1;
}

QVariantList TerminalCart::employeesFor(const QString &search) const
{
    QVariantList out;
    for (const auto &e : m_employees) {
        if (!pos::employeeMatches(e, search))
            continue;
        const QString name = pos::employeeName(e);
        out.append(QVariantMap{{QStringLiteral("id"), pos::employeeId(e)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("role"), pos::employeeRole(e)},
                               {QStringLiteral("initials"), pos::initialsOf(name)}});
    }
    return out;
}

void TerminalCart::pickEmployee(qint64 id)
{
    if (!m_pending)
        return;
    const PendingLine line = *m_pending;
    // Taken out before the line is added, so a repeated pick adds nothing.
    m_pending.reset();
    std::optional<qint64> empId;
    std::optional<QString> empName;
    for (const auto &e : m_employees) {
        // A negative id, or one not in the list, leaves id and name empty, and the line is still
        // added.
        if (id >= 0 && pos::employeeId(e) == id) {
            empId = id;
            empName = pos::employeeName(e);
            break;
        }
    }
    performAddToCart(line.product, line.variant, line.addons, line.notes, empId, empName);
}

void TerminalCart::editLineEmployee(int row)
{
    if (row < 0 || row >= m_cart->lines().size())
        return;
    // Drops a new line still waiting for its employee; otherwise a later pickEmployee would add
    // it.
    m_pending.reset();
    m_editRow = row;
    emit pickerChanged();
    emit employeePickerRequested();
}

void TerminalCart::setLineEmployee(qint64 id)
{
    const int row = m_editRow;
    // Cleared before the checks, so the edit is over whatever the outcome and a second call
    // changes nothing.
    m_editRow = -1;
    emit pickerChanged();
    if (row < 0 || row >= m_cart->lines().size())
        return;
    const QString product = m_cart->lines().at(row).product.name;
    if (id < 0) {
        m_cart->setEmployee(row, std::nullopt, std::nullopt);
        snack(QStringLiteral("Penugasan pegawai untuk \"") + product + QStringLiteral("\" dihapus"),
              QStringLiteral("plain"), QString(), 2000);
        return;
    }
    // Unlike in pickEmployee, an id not found here changes nothing: the line keeps the employee it
    // had, and no message is shown.
    for (const auto &e : m_employees) {
        if (pos::employeeId(e) != id)
            continue;
        const QString name = pos::employeeName(e);
        m_cart->setEmployee(row, id, name);
        snack(QStringLiteral("Pegawai pengerja ") + product + QStringLiteral(" diubah ke: ") + name,
              QStringLiteral("employee"), QStringLiteral("badge"), 2000);
        return;
    }
}

void TerminalCart::increment(int row)
{
    m_cart->increment(row);
}

void TerminalCart::decrement(int row)
{
    m_cart->decrement(row);
    // Stepping the last line away also drops the discount value, though not its type; clear()
    // leaves both. The test for a value other than 0 saves a needless signal.
    if (m_cart->lines().isEmpty() && m_discountValue != 0)
        setDiscountValue(0);
}

void TerminalCart::clear()
{
    m_cart->clear();
}


void TerminalCart::snack(const QString &message, const QString &kind, const QString &icon, int durationMs)
{
    emit snackRequested(message, kind, icon, durationMs, false);
}
