/*
 * Answers the shift, stock, avatar and password requests of the demo server from JSON held in
 * memory. loadDemoHub installs the handlers; they tie a request to a demo user, and the user's
 * position in m_demoUsers links that user to a shift through "user_index". Shifts live in
 * m_demoShifts: opening appends a row, an order taken is added to its user's open row, and closing
 * rewrites the row in place. Sales and cash figures are not stored but worked out from a row's
 * orders whenever an answer is built. The stock functions all derive from one fixed list, narrowed
 * by the branch each warehouse belongs to.
 */
#include "FakeDemoHub.h"
#include "FakeDemoBook.h"
#include "Json.h"

#include <QDateTime>
#include <QMap>

namespace fakehub {

// The figures are fixed and have no link to m_demoShifts. Both parameters are raw JSON values, so
// a test can send a number, a text or a boolean and see how the client copes with each.
QJsonObject shift(const QJsonValue &id, const QJsonValue &restoMode)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("status"), QStringLiteral("open")},
                       {QStringLiteral("resto_mode"), restoMode},
                       {QStringLiteral("started_at"), QStringLiteral("2024-03-05 08:00:00")},
                       {QStringLiteral("starting_cash"), 500000},
                       {QStringLiteral("total_orders"), 3},
                       {QStringLiteral("total_sales"), 86000},
                       {QStringLiteral("branch"), QJsonObject{{QStringLiteral("id"), 1},
                                                              {QStringLiteral("name"), QStringLiteral("Cabang Utama")}}}};
}

// With no shift the "shift" key is still sent, as JSON null, and "has_active_shift" is false.
FakeResponse activeShift(const std::optional<QJsonObject> &open)
{
    return FakeResponse::ok(QJsonObject{{QStringLiteral("has_active_shift"), open.has_value()},
                                        {QStringLiteral("shift"), open ? QJsonValue(*open) : QJsonValue()}});
}

// Each item's total has to equal the sum of its warehouses, as in 12.5 + 6 = 18.5 for the first
// one. The asset is the exception: it has a total of 2 and no warehouse, so it shows in the
// consolidated list only. lowStock and stockTotal work from these same numbers, so a changed
// quantity changes their results too.
QJsonArray demoStocks()
{
    const auto item = [](const char *name, const char *sku, const char *type, double total, const char *unit,
                         QJsonArray warehouses) {
        return QJsonObject{{QStringLiteral("item_name"), QString::fromUtf8(name)},
                           {QStringLiteral("item_sku"), QString::fromUtf8(sku)},
                           {QStringLiteral("item_type"), QString::fromUtf8(type)},
                           {QStringLiteral("total_qty"), total},
                           {QStringLiteral("unit_name"), QString::fromUtf8(unit)},
                           {QStringLiteral("warehouse_stocks"), warehouses}};
    };
    const auto wh = [](const char *name, double qty) {
        return QJsonObject{{QStringLiteral("warehouse_name"), QString::fromUtf8(name)}, {QStringLiteral("qty"), qty}};
    };
    // Gudang Utama is Cabang Utama's, Gudang Kemang Cabang Kemang's (warehouseBranch).
    return QJsonArray{
        item("Biji Kopi Arabika", "BK-ARB", "raw_material", 18.5, "kg",
             {wh("Gudang Utama", 12.5), wh("Gudang Kemang", 6)}),
        item("Susu Segar", "SS-1L", "raw_material", 14, "liter", {wh("Gudang Utama", 2), wh("Gudang Kemang", 12)}),
        item("Gula Aren Cair", "GA-01", "raw_material", 0, "liter", {wh("Gudang Utama", 0), wh("Gudang Kemang", 0)}),
        item("Croissant Butter", "CRS-01", "finished_goods", 14, "pcs", {wh("Gudang Utama", 3), wh("Gudang Kemang", 11)}),
        item("Air Mineral 600ml", "8991002101234", "product", 96, "botol", {wh("Gudang Utama", 60), wh("Gudang Kemang", 36)}),
        item("Mesin Espresso", "", "asset", 2, "unit", {}),
    };
}

} // namespace fakehub

namespace {

// The branch a demo warehouse belongs to.
qint64 warehouseBranch(const QString &warehouse)
{
    // Any other name counts as branch 1, so a warehouse added for a further branch needs its own
    // case here.
    return warehouse == QLatin1String("Gudang Kemang") ? 2 : 1;
}

// Looks the id up in the demo data on each call and gives an empty string for an id that is not
// there.
QString branchNameOf(qint64 branch)
{
    for (const QJsonValue &b : FakeBusinessServer::demoData().value(QLatin1String("branches")).toArray())
        if (b.toObject().value(QLatin1String("id")).toInteger() == branch)
            return b.toObject().value(QLatin1String("name")).toString();
    return QString();
}

// The stock answer for a branch (0: all, consolidated): a branch sees only its warehouse, and
// an item none of its warehouses keeps is not in its list.
QJsonArray stocksOf(qint64 branch)
{
    // This is a fresh copy of the fixed list, so narrowing it for one branch leaves nothing behind
    // for the next call.
    QJsonArray stocks = fakehub::demoStocks();
    if (branch < 1)
        return stocks;
    QJsonArray out;
    for (const QJsonValue &v : stocks) {
        QJsonObject item = v.toObject();
        QJsonArray kept;
        double total = 0;
        for (const QJsonValue &w : item.value(QLatin1String("warehouse_stocks")).toArray())
            if (warehouseBranch(w.toObject().value(QLatin1String("warehouse_name")).toString()) == branch) {
                kept.append(w);
                total += w.toObject().value(QLatin1String("qty")).toDouble();
            }
        // Having a warehouse in the branch is what counts, not the quantity: an item with 0 in
        // stock stays in the list, while the asset without warehouses drops out.
        if (kept.isEmpty())
            continue;
        item.insert(QStringLiteral("warehouse_stocks"), kept);
        // The total has to follow the warehouses kept. The milk item, 2 + 12 = 14 over both,
        // becomes 2 for branch 1 and 12 for branch 2.
        item.insert(QStringLiteral("total_qty"), total);
        out.append(item);
    }
    return out;
}

} // namespace

// Gives one row per warehouse rather than per item, so an item can appear twice and can be low in
// one branch while its total is well above the mark. For branch 0 the quantities come out as 0, 0,
// 2, 3, 6; for branch 2 as 0, 6. An item without warehouses never appears, whatever its total.
QList<fakedemo::StockLevel> fakedemo::lowStock(qint64 branch)
{
    constexpr double lowMark = 10; // where the stock list says "Minim"
    QList<StockLevel> out;
    for (const QJsonValue &v : fakehub::demoStocks()) {
        const QJsonObject item = v.toObject();
        for (const QJsonValue &w : item.value(QLatin1String("warehouse_stocks")).toArray()) {
            const qint64 at = warehouseBranch(w.toObject().value(QLatin1String("warehouse_name")).toString());
            const double qty = w.toObject().value(QLatin1String("qty")).toDouble();
            // The mark itself counts as low: exactly 10 is reported. A branch below 1 lets every
            // warehouse through.
            if ((branch < 1 || at == branch) && qty <= lowMark)
                out.append({item.value(QLatin1String("item_name")).toString(), item.value(QLatin1String("item_sku")).toString(),
                            branchNameOf(at), at, qty});
        }
    }
    // The stable sort keeps rows of equal quantity in list order, so the two zero rows of one item
    // stay with its branch 1 warehouse first.
    std::stable_sort(out.begin(), out.end(), [](const StockLevel &a, const StockLevel &b) { return a.qty < b.qty; });
    return out;
}

// Adds plain quantities across different units. Branch 1 gives 77.5 and branch 2 gives 65, but
// branch 0 gives 144.5 rather than 142.5, because the asset's 2 units belong to no warehouse and
// count only in the consolidated list.
double fakedemo::stockTotal(qint64 branch)
{
    double total = 0;
    for (const QJsonValue &v : stocksOf(branch))
        total += v.toObject().value(QLatin1String("total_qty")).toDouble();
    return total;
}

// ---- demo shifts ----------------------------------------------------------------------------

namespace {

// Local time of the system clock, with a space between date and time like the fixed shift above.
QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

FakeResponse signedOut()
{
    return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
}

// The figures a shift's orders give: sales, cash taken, per method.
struct ShiftFigures {
    // The zero defaults matter: a shift without orders reports 0 for both figures and has an empty
    // method map.
    double sales = 0, cash = 0;
    QMap<QString, double> byMethod;
};

// Every order counts towards sales, but only the method spelled exactly "cash" counts towards
// cash. Orders of 50000 in cash and 36000 by another method give sales of 86000 and cash of 50000.
// An order without a method is still counted, under an empty key.
ShiftFigures figuresOf(const QJsonObject &shift)
{
    ShiftFigures f;
    for (const QJsonValue &v : shift.value(QLatin1String("orders")).toArray()) {
        const QJsonObject o = v.toObject();
        const double total = o.value(QLatin1String("grand_total")).toDouble();
        const QString method = o.value(QLatin1String("payment_method")).toString();
        f.sales += total;
        // The map starts a method it has not seen at 0 and keeps its keys sorted, so the payments
        // of a shift are listed by method name and not in the order they were taken.
        f.byMethod[method] += total;
        if (method == QLatin1String("cash"))
            f.cash += total;
    }
    return f;
}

} // namespace

QStringList FakeBusinessServer::demoPins()
{
    return {QStringLiteral("VELKO1"), QStringLiteral("VELKO2"), QStringLiteral("VELKO3")};
}

// Returns a position in m_demoShifts, or -1 when the user has no open shift. Position 0 is a valid
// result, so callers have to compare with 0 and not test for truth. If several rows were open for
// one user, the oldest would win.
qsizetype FakeBusinessServer::demoOpenShiftOf(qsizetype userIndex) const
{
    for (qsizetype i = 0; i < m_demoShifts.size(); ++i) {
        const QJsonObject s = m_demoShifts.at(i).toObject();
        if (s.value(QLatin1String("user_index")).toInteger() == userIndex
            && s.value(QLatin1String("status")).toString() == QLatin1String("open"))
            return i;
    }
    return -1;
}

// Appends the row without any check of its own: the caller has to pass a valid user position and
// decide whether the shift may be opened. The object returned is a copy, so a later change to it
// has to be written back into m_demoShifts.
QJsonObject FakeBusinessServer::demoNewShift(qsizetype userIndex, qint64 branch, double openCash, bool resto)
{
    const QJsonObject user = m_demoUsers.at(userIndex).value(QLatin1String("user")).toObject();
    // This name stays when the branch is not in the demo data: id 7 would be shown as "Cabang 7".
    QString branchName = QStringLiteral("Cabang ") + QString::number(branch);
    for (const QJsonValue &b : demoData().value(QLatin1String("branches")).toArray())
        if (b.toObject().value(QLatin1String("id")).toInteger() == branch)
            branchName = b.toObject().value(QLatin1String("name")).toString();
    const QString now = nowText();
    // The id follows from the row count: the first shift gets 101, the second 102. That keeps ids
    // unique only while rows are never removed, which is why closing marks a row instead of
    // deleting it. Time, cash, user and branch are each stored under more than one key, so a
    // change to one has to be made to its twins as well.
    QJsonObject shift{{QStringLiteral("id"), 100 + m_demoShifts.size() + 1},
                      {QStringLiteral("status"), QStringLiteral("open")},
                      {QStringLiteral("branch_id"), branch},
                      {QStringLiteral("branch_name"), branchName},
                      {QStringLiteral("opened_at"), now},
                      {QStringLiteral("started_at"), now},
                      {QStringLiteral("open_cash"), openCash},
                      {QStringLiteral("starting_cash"), openCash},
                      {QStringLiteral("resto_mode"), resto ? 1 : 0},
                      {QStringLiteral("user_id"), user.value(QLatin1String("id"))},
                      {QStringLiteral("opened_by"), user.value(QLatin1String("id"))},
                      {QStringLiteral("is_owner"), m_demoUsers.at(userIndex).value(QLatin1String("role")).toString()
                                                       == QLatin1String("owner")},
                      {QStringLiteral("branch"), QJsonObject{{QStringLiteral("id"), branch}, {QStringLiteral("name"), branchName}}},
                      {QStringLiteral("username"), user.value(QLatin1String("username"))},
                      {QStringLiteral("user_index"), userIndex},
                      {QStringLiteral("orders"), QJsonArray()}};
    m_demoShifts.append(shift);
    return shift;
}

// Puts a shift in place directly, without the branch, PIN and already-open checks that
// demoOpenShift makes. The email has to match exactly; an unknown one changes nothing and gives an
// empty object.
QJsonObject FakeBusinessServer::openDemoShift(const QString &email, const QJsonValue &restoMode, double openCash)
{
    for (qsizetype i = 0; i < m_demoUsers.size(); ++i) {
        const QJsonObject user = m_demoUsers.at(i).value(QLatin1String("user")).toObject();
        if (user.value(QLatin1String("email")).toString() != email)
            continue;
        // The false is only a placeholder: restoMode is put in as given on the next line, so that
        // values other than 0 and 1 can be stored. A user without a branch id gets branch 1.
        QJsonObject shift = demoNewShift(i, user.value(QLatin1String("branch_id")).toInteger(1), openCash, false);
        shift.insert(QStringLiteral("resto_mode"), restoMode);
        // demoNewShift has just appended the row, so the last position is the one to overwrite
        // with the changed copy.
        m_demoShifts.replace(m_demoShifts.size() - 1, shift);
        return shift;
    }
    return {};
}

// The summary shape "/shifts/active" and the list send.
static QJsonObject shiftSummary(QJsonObject shift)
{
    // The figures have to be taken before "orders" is removed below. The shift is passed by value,
    // so the stored row keeps its orders and "user_index"; a summary must not be stored back, or
    // the shift would lose both.
    const ShiftFigures f = figuresOf(shift);
    shift.insert(QStringLiteral("total_orders"), shift.value(QLatin1String("orders")).toArray().size());
    shift.insert(QStringLiteral("total_sales"), f.sales);
    shift.remove(QStringLiteral("orders"));
    shift.remove(QStringLiteral("user_index"));
    return shift;
}

// Checks run in a fixed order: session, cash, branch, shift already open, then the PIN. The PIN
// comes last so that a request refused for another reason never reaches takeApprovalPin.
FakeResponse FakeBusinessServer::demoOpenShift(const RecordedRequest &r)
{
    const QJsonObject *entry = demoUserFor(r);
    if (!entry)
        return signedOut();
    // The position comes from pointer distance, which works only because the entry points into
    // m_demoUsers itself and not at a copy.
    const qsizetype userIndex = entry - m_demoUsers.constData();
    const QJsonObject body = r.json.toObject();
    const QJsonValue cash = body.value(QLatin1String("open_cash"));
    // The amount has to be a JSON number: a missing value or the text "500000" is refused, while 0
    // is a valid opening amount.
    if (!cash.isDouble() || cash.toDouble() < 0)
        return FakeResponse::fail(422, QStringLiteral("Modal awal tidak valid."));
    bool ok = false;
    const qint64 branch = r.queryValue(QStringLiteral("branch_id")).toLongLong(&ok);
    // The branch is named twice, in the query and in the header, and both have to agree. The
    // header is compared as text with the parsed number, so "1" matches branch 1 and "01" does
    // not.
    if (!ok || QString::fromUtf8(r.header("x-branch-id")) != QString::number(branch))
        return FakeResponse::fail(422, QStringLiteral("Cabang tidak valid."));
    // One open shift per user, whatever the branch: a shift open in branch 1 also blocks opening
    // one in branch 2.
    if (demoOpenShiftOf(userIndex) >= 0)
        return FakeResponse::json(409, QJsonObject{{QStringLiteral("status"), false},
                                                  {QStringLiteral("message"), QStringLiteral("Masih ada shift yang terbuka.")}});
    const bool owner = entry->value(QLatin1String("role")).toString() == QLatin1String("owner");
    if (branch == supervisedBranch && !owner) {
        const QJsonValue pin = body.value(QLatin1String("supervisor_pin"));
        // Without a PIN the answer is a success that carries "requires_approval" and opens
        // nothing; the client has to send the request again with the PIN. An empty text still
        // counts as a PIN and goes on to be checked.
        if (!pin.isString())
            return FakeResponse::ok(QJsonObject{{QStringLiteral("requires_approval"), true}},
                                    QStringLiteral("Pembukaan shift memerlukan PIN supervisor."));
        const QString cashier = entry->value(QLatin1String("user")).toObject().value(QLatin1String("name")).toString();
        if (!takeApprovalPin(pin.toString(), cashier))
            return FakeResponse::fail(422, QStringLiteral("PIN otorisasi tidak valid atau sudah digunakan."));
    }
    // Only the number 1 turns the mode on; true or the text "1" reads as 0 here.
    const bool resto = body.value(QLatin1String("resto_mode")).toInt() == 1;
    const QJsonObject shift = demoNewShift(userIndex, branch, cash.toDouble(), resto);
    return FakeResponse::json(201, QJsonObject{{QStringLiteral("status"), true},
                                               {QStringLiteral("message"), QStringLiteral("Shift berhasil dibuka")},
                                               {QStringLiteral("data"), shiftSummary(shift)}});
}

FakeResponse FakeBusinessServer::demoShiftDetail(const RecordedRequest &r) const
{
    if (!demoUserFor(r))
        return signedOut();
    // The path starts with a slash, so piece 0 is empty: "/shifts/101" splits into "", "shifts"
    // and "101", and the id is piece 2.
    const QString id = r.path.section(u'/', 2, 2);
    for (const QJsonValue &v : m_demoShifts) {
        const QJsonObject s = v.toObject();
        if (QString::number(s.value(QLatin1String("id")).toInteger()) != id)
            continue;
        const ShiftFigures f = figuresOf(s);
        // Only cash orders belong in the drawer. Opening with 500000 and taking 50000 in cash and
        // 36000 by another method gives 550000 expected, while the revenue is 86000.
        const double expected = s.value(QLatin1String("open_cash")).toDouble() + f.cash;
        QJsonArray payments;
        for (auto it = f.byMethod.cbegin(); it != f.byMethod.cend(); ++it)
            payments.append(QJsonObject{{QStringLiteral("method"), it.key()}, {QStringLiteral("amount"), it.value()}});
        // An open shift has no "closed_at" or "close_cash" yet. Looking them up gives an undefined
        // value, and QJsonObject leaves out a key inserted with one, so they are absent from the
        // answer rather than null.
        QJsonObject d{{QStringLiteral("id"), s.value(QLatin1String("id"))},
                      {QStringLiteral("status"), s.value(QLatin1String("status"))},
                      {QStringLiteral("opened_at"), s.value(QLatin1String("opened_at"))},
                      {QStringLiteral("closed_at"), s.value(QLatin1String("closed_at"))},
                      {QStringLiteral("username"), s.value(QLatin1String("username"))},
                      {QStringLiteral("open_cash"), s.value(QLatin1String("open_cash"))},
                      {QStringLiteral("close_cash"), s.value(QLatin1String("close_cash"))},
                      {QStringLiteral("total_revenue"), f.sales},
                      {QStringLiteral("expected_cash"), expected},
                      {QStringLiteral("orders"), s.value(QLatin1String("orders"))},
                      {QStringLiteral("payments"), payments},
                      {QStringLiteral("products"), QJsonArray()},
                      {QStringLiteral("resto_mode"), s.value(QLatin1String("resto_mode"))},
                      {QStringLiteral("business_name"), QStringLiteral("Kopi Nuv")},
                      {QStringLiteral("branch_name"), s.value(QLatin1String("branch_name"))}};
        // The difference exists only once the cash has been counted. With 550000 expected and
        // 545000 counted it is -5000, so a negative value means cash is short.
        if (s.value(QLatin1String("status")).toString() == QLatin1String("closed"))
            d.insert(QStringLiteral("difference"), s.value(QLatin1String("close_cash")).toDouble() - expected);
        return FakeResponse::ok(d);
    }
    return FakeResponse::fail(404, QStringLiteral("Shift tidak ditemukan."));
}

// Handles the POSTs under "/shifts/" that the wildcard passes on, so anything not ending in
// "/close" is answered with 404 before the id is read.
FakeResponse FakeBusinessServer::demoCloseShift(const RecordedRequest &r)
{
    if (!demoUserFor(r))
        return signedOut();
    if (!r.path.endsWith(QLatin1String("/close")))
        return FakeResponse::fail(404, QStringLiteral("Not found"));
    const QString id = r.path.section(u'/', 2, 2);
    const QJsonValue cash = r.json.toObject().value(QLatin1String("close_cash"));
    if (!cash.isDouble() || cash.toDouble() < 0)
        return FakeResponse::fail(422, QStringLiteral("Kas akhir tidak valid."));
    for (qsizetype i = 0; i < m_demoShifts.size(); ++i) {
        QJsonObject s = m_demoShifts.at(i).toObject();
        if (QString::number(s.value(QLatin1String("id")).toInteger()) != id)
            continue;
        // A second close is refused, so the cash and time recorded by the first one stand.
        if (s.value(QLatin1String("status")).toString() != QLatin1String("open"))
            return FakeResponse::fail(422, QStringLiteral("Shift sudah ditutup."));
        s.insert(QStringLiteral("status"), QStringLiteral("closed"));
        s.insert(QStringLiteral("close_cash"), cash.toDouble());
        s.insert(QStringLiteral("closed_at"), nowText());
        // The object edited above is a copy, so the close takes effect only with this replace.
        // From then on demoOpenShiftOf skips the row and the user can open a new shift.
        m_demoShifts.replace(i, s);
        return FakeResponse::ok(shiftSummary(s), QStringLiteral("Shift berhasil ditutup"));
    }
    return FakeResponse::fail(404, QStringLiteral("Shift tidak ditemukan."));
}

// Adds a finished order to the open shift of the user who sent it. Without a known user or an open
// shift it does nothing and reports nothing, so such an order is missing from every shift figure.
void FakeBusinessServer::demoShiftTookOrder(const RecordedRequest &req, const QJsonObject &order)
{
    const QJsonObject *entry = demoUserFor(req);
    if (!entry)
        return;
    const qsizetype at = demoOpenShiftOf(entry - m_demoUsers.constData());
    if (at < 0)
        return;
    QJsonObject shift = m_demoShifts.at(at).toObject();
    QJsonArray orders = shift.value(QLatin1String("orders")).toArray();
    const QJsonValue total = order.value(QLatin1String("grand_total"));
    // The method stored with the order comes first; the request is consulted only if the order
    // carries none.
    QString method = order.value(QLatin1String("payment")).toObject().value(QLatin1String("method")).toString();
    if (method.isEmpty())
        method = req.json.toObject().value(QLatin1String("payment")).toObject().value(QLatin1String("method")).toString();
    // Keeps just the fields the shift detail lists. The total may arrive as a number or as text:
    // "86000.00" is stored as 86000, and text that is not a number as 0. figuresOf reads numbers
    // only, so the conversion has to happen here.
    orders.append(QJsonObject{
        {QStringLiteral("id"), order.value(QLatin1String("id"))},
        {QStringLiteral("invoice_no"), order.value(QLatin1String("invoice_no"))},
        {QStringLiteral("created_at"), order.value(QLatin1String("created_at"))},
        {QStringLiteral("grand_total"), total.isDouble() ? total.toDouble() : total.toString().toDouble()},
        {QStringLiteral("payment_method"), method}});
    // Both the order list and the shift are copies, so each has to be put back, the list into the
    // shift first and then the shift into m_demoShifts.
    shift.insert(QStringLiteral("orders"), orders);
    m_demoShifts.replace(at, shift);
}

void FakeBusinessServer::loadDemoHub()
{
    // The demo starts with no open shift: a cashier opens one (with a supervisor PIN in the
    // supervised branch) and closes it blind.
    m_demoShifts = {};
    on("GET", QStringLiteral("/shifts/active"), [this](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return signedOut();
        const qsizetype at = demoOpenShiftOf(entry - m_demoUsers.constData());
        std::optional<QJsonObject> open;
        if (at >= 0)
            open = shiftSummary(m_demoShifts.at(at).toObject());
        // Asked for one branch, the user's shift in another one is not open there.
        const std::optional<qint64> branch = askedBranch(r);
        if (open && branch && open->value(QLatin1String("branch_id")).toInteger() != *branch)
            open.reset();
        return fakehub::activeShift(open);
    });
    on("POST", QStringLiteral("/shifts/open"), [this](const RecordedRequest &r) { return demoOpenShift(r); });
    on("GET", QStringLiteral("/shifts/*"), [this](const RecordedRequest &r) { return demoShiftDetail(r); });
    on("POST", QStringLiteral("/shifts/*"), [this](const RecordedRequest &r) { return demoCloseShift(r); });

    on("GET", QStringLiteral("/inventory/stocks"), [this](const RecordedRequest &r) {
        if (!demoUserFor(r))
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        const QString branch = r.queryValue(QStringLiteral("branch_id"));
        // Without a "branch_id" in the query the value is 0, which stocksOf takes as all branches.
        return FakeResponse::ok(QJsonObject{{QStringLiteral("stocks"), stocksOf(branch.isNull() ? 0 : json::whole(QJsonValue(branch)))}});
    });

    on("POST", QStringLiteral("/users/update-avatar"), [this](const RecordedRequest &r) {
        const QJsonObject *entry = demoUserFor(r);
        if (!entry)
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        const auto avatar = std::find_if(r.parts.cbegin(), r.parts.cend(),
                                         [](const RecordedPart &p) { return p.name == QLatin1String("avatar"); });
        if (avatar == r.parts.cend() || avatar->bytes.isEmpty())
            return FakeResponse::fail(422, QStringLiteral("Foto wajib diunggah"));
        // Served under a new name each time, as the server does, so no cache shows the old one.
        static int uploads = 0;
        // The id in the name keeps the pictures of different users apart.
        const QString id = QString::number(entry->value(QLatin1String("user")).toObject().value(QLatin1String("id")).toInt());
        // User 3 uploading first gets "uploads/avatars/3-1.jpg". The counter is shared by all
        // servers in the process, so a test cannot count on its first upload being number 1.
        const QString path = QStringLiteral("uploads/avatars/") + id + u'-' + QString::number(++uploads) + QStringLiteral(".jpg");
        // The route needs a leading slash, while the path sent to the client has none. The picture
        // is served as JPEG whatever format was uploaded.
        onStatic(u'/' + path, FakeResponse::bytes(200, avatar->bytes, "image/jpeg"));
        return FakeResponse::ok(QJsonObject{{QStringLiteral("avatar"), path}}, QStringLiteral("Foto profil diperbarui"));
    });

    on("POST", QStringLiteral("/users/change-password"), [this](const RecordedRequest &r) {
        // Skips the 7 characters of "Bearer " to get the token. The prefix itself is checked on
        // the next line, and both tests have to pass before the iterator is used.
        const auto it = m_tokens.constFind(QString::fromUtf8(r.header("authorization").mid(7)));
        if (!r.header("authorization").startsWith("Bearer ") || it == m_tokens.cend())
            return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
        // A reference, not a copy, so that the new password inserted below reaches the stored
        // user. The token's value is the user's position in m_demoUsers.
        QJsonObject &entry = m_demoUsers[*it];
        const QJsonObject body = r.json.toObject();
        // A wrong current password is answered with HTTP 200 and "status" false, unlike the 422
        // for an invalid new one, so a client has to read the status field and not just the code.
        if (body.value(QLatin1String("current_password")).toString() != entry.value(QLatin1String("password")).toString())
            return FakeResponse::json(200, QJsonObject{{QStringLiteral("status"), false},
                                                       {QStringLiteral("message"), QStringLiteral("Password saat ini salah")}});
        const QString next = body.value(QLatin1String("new_password")).toString();
        // Five characters are too few and six are enough. A missing confirmation reads as empty
        // and so never matches.
        if (next.size() < 6 || next != body.value(QLatin1String("new_password_confirm")).toString())
            return FakeResponse::fail(422, QStringLiteral("Password baru tidak valid"));
        entry.insert(QStringLiteral("password"), next);
        return FakeResponse::ok(QJsonValue(), QStringLiteral("Password berhasil diubah"));
    });
}
