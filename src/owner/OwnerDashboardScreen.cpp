/*
 * Fetches the owner's dashboard for one branch or all of them and turns the summary into maps of
 * ready-made text, colours and flags for QML. start loads the cached logo and the first summary
 * once; selectBranch changes the branch and fetches again. load passes the answer through
 * readDashboardAnswer, then stores the new summary or keeps the old one beside an error text.
 * cards rebuilds its map from the stored summary through cardsFor, while a token per request lets
 * only the newest one store its result.
 */
#include "OwnerDashboardScreen.h"
#include "OwnerRecords.h"
#include "ChartGeometry.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "LocalStore.h"
#include "OwnerPalette.h"
#include "Session.h"

#include <QDebug>
#include "Guarded.h"
#include <cmath>
#include "core/Logging.h"

namespace {

QString rp(Money m)
{
    return owner::rupiah(m);
}

QString text(const QJsonObject &o, const char *key, const QString &fallback = QString())
{
    return json::text(o.value(QLatin1String(key)), fallback);
}

// Splits the change into a direction and a size: -5 gives up = false and a badge made from 5. A
// change of 0 counts as up.
QVariantMap comparison(const QString &caption, Money amount, double percent, const QString &sub)
{
    return {{QStringLiteral("caption"), caption},
            {QStringLiteral("amount"), rp(amount)},
            {QStringLiteral("up"), !(percent < 0)},
            {QStringLiteral("badge"), owner::percentText(std::fabs(percent)) + u'%'},
            {QStringLiteral("sub"), sub}};
}

QVariantMap alertLook(const QString &type)
{
    struct Look {
        const char *icon;
        QRgb fg, border, bg;
    };
    // Types other than the three named get the info look. The colours carry no alpha byte, which
    // QColor's QRgb constructor ignores, so they come out opaque.
    const Look look = type == QLatin1String("stock")        ? Look{"inventory", 0xB45309, 0xFCD34D, 0xFFFBEB}
                      : type == QLatin1String("kasbon")     ? Look{"wallet", 0xB91C1C, 0xFCA5A5, 0xFEF2F2}
                      : type == QLatin1String("attendance") ? Look{"people", 0x15803D, 0x86EFAC, 0xF0FDF4}
                                                            : Look{"info", 0x1E40AF, 0x93C5FD, 0xEFF6FF};
    return {{QStringLiteral("icon"), QString::fromLatin1(look.icon)},
            {QStringLiteral("fg"), QColor(look.fg)},
            {QStringLiteral("border"), QColor(look.border)},
            {QStringLiteral("bg"), QColor(look.bg)}};
}

} // namespace

// Returns a summary or an error text, not both. An answer whose shape cannot be read gets the same
// text as a network failure; a refusal in the expected shape shows the server's own message.
DashboardOutcome readDashboardAnswer(const ApiResult &r)
{
    const QString network = QStringLiteral("Kesalahan jaringan. Gagal memuat dashboard.");
    if (!r.answered() || !r.body.isObject())
        return {std::nullopt, network};
    if (r.ok()) {
        const QJsonValue data = r.data();
        if (!data.isObject())
            return {std::nullopt, network};
        auto summary = owner::parseDashboardSummary(data.toObject());
        if (!summary)
            return {std::nullopt, network};
        return {summary, QString()};
    }
    const QJsonValue message = r.object().value(QLatin1String("message"));
    // A message that is present but not text means the body is not in the expected shape; an
    // absent one falls through to the general text below.
    if (json::isPresent(message) && !message.isString())
        return {std::nullopt, network};
    return {std::nullopt, message.isString() ? message.toString() : QStringLiteral("Gagal memuat data dashboard.")};
}

OwnerDashboardScreen::OwnerDashboardScreen(QObject *parent) : SessionScreen(parent) {}

void OwnerDashboardScreen::start()
{
    // A second call does nothing; later refreshes go through fetchDashboardData or selectBranch.
    if (m_started)
        return;
    m_started = true;
    loadCachedLogo();
    fetchDashboardData();
}

void OwnerDashboardScreen::loadCachedLogo()
{
    const LocalStore &store = LocalStore::instance();
    // A store that is not open is treated like a missing logo, and in both cases m_cachedLogoBytes
    // stays as it was.
    const std::optional<QString> stored = store.isOpen() ? store.getString(SessionKeys::businessLogo) : std::nullopt;
    if (!stored || stored->isEmpty())
        return;
    // Qt's default decoding skips invalid characters and would return damaged image bytes;
    // aborting gives a result that tests false instead.
    const auto decoded = QByteArray::fromBase64Encoding(stored->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        qCDebug(lcOwner).noquote() << "Failed to load cached logo: the text is not Base64";
        return;
    }
    m_cachedLogoBytes = *decoded;
}

void OwnerDashboardScreen::fetchDashboardData()
{
    load();
}

QCoro::Task<void> OwnerDashboardScreen::load()
{
    const auto token = m_requests.start();
    // Copied before the wait, so m_summaryBranch records the branch that was asked for, whatever
    // is selected meanwhile.
    const qint64 branch = m_selectedBranchId;
    m_isLoading = true;
    emit loadingChanged();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(currentApiBaseUrl(), QStringLiteral("/owner/dashboard"), owner::tokenOf(session()),
                                                           owner::branchQuery(m_selectedBranchId), timing().request, this));
    // A superseded load ends without further signals, loadFinished included, and leaves
    // m_isLoading to the newer one.
    if (!m_requests.isCurrent(token))
        co_return;
    const DashboardOutcome outcome = readDashboardAnswer(r);
    // Cleared before the signals below, so handlers that read it see the load as finished.
    m_isLoading = false;
    if (outcome.summary) {
        // Committed whole before either callback runs.
        m_summary = *outcome.summary;
        m_summaryBranch = branch;
        // staleText quotes this time once a later load fails.
        m_readAt = Clock::now();
        m_readError.clear();
        emit dataChanged();
        emit loadingChanged();
        emit branchesLoaded(m_summary.branches.toVariantList());
        emit dataLoaded(headline(m_summary));
    } else {
        // m_summary and m_readAt are left alone, so the earlier figures stay in place and
        // staleText can say when they were read.
        m_readError = outcome.error;
        emit dataChanged();
        emit loadingChanged();
        emit errorShown(outcome.error);
    }
    emit loadFinished();
}

void OwnerDashboardScreen::selectBranch(int value)
{
    // 0 stands for all branches, and negative values are folded into it.
    m_selectedBranchId = value > 0 ? value : 0;
    // Goes out before the new figures arrive because cards depends on the selected branch too:
    // showBranchStatus can change at once, while the amounts remain those of the previous answer.
    emit dataChanged();
    emit branchSelected(int(m_selectedBranchId));
    fetchDashboardData();
}

QString OwnerDashboardScreen::staleText() const
{
    if (m_readError.isEmpty() || !hasFigures())
        return {};
    // Both values go into one arg call, so a % sequence inside the error text is not taken for a
    // placeholder.
    return QStringLiteral("Angka di bawah terbaca pukul %1; memuat ulang gagal: %2")
        .arg(m_readAt.toString(QStringLiteral("HH:mm")), m_readError);
}

QVariantList OwnerDashboardScreen::branchOptions() const
{
    return owner::branchOptions(m_summary.branches, QStringLiteral("Semua Cabang (Konsolidasi)"), QStringLiteral("Cabang"));
}

int OwnerDashboardScreen::selectedBranchIndex() const
{
    return owner::optionIndex(branchOptions(), m_selectedBranchId);
}

QString OwnerDashboardScreen::selectedBranchName() const
{
    return owner::branchNameIn(m_summary.branches, m_selectedBranchId, QStringLiteral("Semua Cabang (Konsolidasi)"),
                               QStringLiteral("Cabang"));
}

QString OwnerDashboardScreen::apiBase() const
{
    return currentApiBaseUrl();
}

QVariantMap OwnerDashboardScreen::cards() const
{
    return cardsFor(m_summary, m_selectedBranchId);
}

QVariantMap OwnerDashboardScreen::headline(const owner::DashboardSummary &s)
{
    // Amounts leave as doubles here, whereas cardsFor gives formatted text; dataLoaded carries
    // this map.
    QVariantMap m;
    m.insert(QStringLiteral("total_sales"), s.totalSales.toDouble());
    m.insert(QStringLiteral("total_purchases"), s.totalPurchases.toDouble());
    m.insert(QStringLiteral("net_profit"), s.netProfit.toDouble());
    m.insert(QStringLiteral("sales_today"), s.salesToday.toDouble());
    m.insert(QStringLiteral("purchases_today"), s.purchasesToday.toDouble());
    m.insert(QStringLiteral("net_profit_today"), s.netProfitToday.toDouble());
    m.insert(QStringLiteral("total_stock"), s.totalStock.toDouble());
    m.insert(QStringLiteral("low_stock_count"), s.lowStockCount);
    return m;
}

QVariantMap OwnerDashboardScreen::cardsFor(const owner::DashboardSummary &s, qint64 selectedBranchId)
{
    QVariantMap c;
    // Primary metrics.
    c[QStringLiteral("salesToday")] = rp(s.salesToday);
    // With no sales on either day a percentage says nothing, so the line is hidden; sales on one
    // of them are enough to show it.
    c[QStringLiteral("showChange")] = s.salesYesterday.isPositive() || s.salesToday.isPositive();
    c[QStringLiteral("changeUp")] = !(s.salesChangePercent < 0);
    // The plus is added here for 0 and above; a negative change is passed on with its sign.
    c[QStringLiteral("changeText")] = (s.salesChangePercent < 0 ? QString() : QStringLiteral("+"))
                                      + owner::percentText(s.salesChangePercent) + QStringLiteral("% vs kemarin");
    c[QStringLiteral("transactions")] = QString::number(s.transactionsToday) + QStringLiteral(" Transaksi");
    c[QStringLiteral("showAverage")] = s.transactionsToday > 0;
    c[QStringLiteral("average")] = QStringLiteral("Rata-rata: ") + rp(s.avgInvoiceToday);
    c[QStringLiteral("totalSales")] = rp(s.totalSales);
    c[QStringLiteral("totalPurchases")] = rp(s.totalPurchases);
    c[QStringLiteral("showOps")] = s.totalExpenses.isPositive() || s.expensesToday.isPositive();
    c[QStringLiteral("ops")] = QStringLiteral("Ops: ") + rp(s.totalExpenses);
    c[QStringLiteral("netProfit")] = rp(s.netProfit);

    QVariantList alerts;
    for (const QJsonValue &v : s.alerts) {
        const QJsonObject o = v.toObject();
        const QString type = text(o, "type");
        QVariantMap a = alertLook(type);
        a[QStringLiteral("message")] = text(o, "message");
        // A stock alert leads to the low-stock list only when that list has items.
        a[QStringLiteral("opensStock")] = type == QLatin1String("stock") && !s.lowStockItems.isEmpty();
        alerts.append(a);
    }
    c[QStringLiteral("alerts")] = alerts;

    c[QStringLiteral("comparison")] = QVariantList{
        comparison(QStringLiteral("Hari Ini vs Kemarin"), s.salesToday, s.salesChangePercent,
                   QStringLiteral("Kemarin: ") + rp(s.salesYesterday)),
        comparison(QStringLiteral("Minggu Ini vs Lalu"), s.salesThisWeek, s.weekChangePercent,
                   QStringLiteral("Mgg Lalu: ") + rp(s.salesLastWeek))};

    c[QStringLiteral("showAttendance")] = !s.attendanceSummary.isEmpty();
    c[QStringLiteral("attendanceTotal")] = QStringLiteral("Total: ")
                                           + QString::number(owner::readCount(s.attendanceSummary.value(QLatin1String("total_employees"))))
                                           + QStringLiteral(" Staff");
    QVariantList chips;
    // Entries pair up with chipColours by position and the loop runs to 4, so a new kind needs a
    // colour in the same place and a higher bound.
    const std::pair<const char *, const char *> kinds[] = {
        {"Hadir", "present"}, {"Terlambat", "late"}, {"Belum Absen", "absent"}, {"Izin/Cuti", "on_leave"}};
    const QColor chipColours[] = {palette::rising(), palette::amber(), palette::falling(), palette::blue()};
    for (int i = 0; i < 4; ++i)
        chips.append(QVariantMap{{QStringLiteral("label"), QString::fromLatin1(kinds[i].first)},
                                 {QStringLiteral("count"), QString::number(owner::readCount(s.attendanceSummary.value(QLatin1String(kinds[i].second))))},
                                 {QStringLiteral("color"), chipColours[i]}});
    c[QStringLiteral("attendance")] = chips;

    // The per-branch list belongs to the all-branches view; with one branch selected it stays
    // hidden even if the summary has rows for it.
    c[QStringLiteral("showBranchStatus")] = selectedBranchId < 1 && !s.branchPerformance.isEmpty();
    QVariantList branches;
    for (const QJsonValue &v : s.branchPerformance) {
        const QJsonObject o = v.toObject();
        // This amount also decides `active`: a branch counts as active once it has sold something
        // today.
        const Money sales = owner::readMoney(o.value(QLatin1String("sales_today")));
        const qint64 low = owner::readCount(o.value(QLatin1String("low_stock")));
        branches.append(QVariantMap{{QStringLiteral("name"), text(o, "name", QStringLiteral("Cabang"))},
                                    {QStringLiteral("active"), sales.isPositive()},
                                    {QStringLiteral("lowStock"), low > 0 ? QString::number(low) + QStringLiteral(" stok rendah") : QString()},
                                    {QStringLiteral("amount"), rp(sales)}});
    }
    c[QStringLiteral("branchStatus")] = branches;

    c[QStringLiteral("showKasbon")] = s.kasbonActiveCount > 0;
    c[QStringLiteral("kasbonTitle")] = QStringLiteral("Total Piutang / Kasbon Aktif (") + QString::number(s.kasbonActiveCount)
                                       + QStringLiteral(" Pelanggan)");
    c[QStringLiteral("kasbonAmount")] = rp(s.kasbonOutstanding);
    c[QStringLiteral("kasbonOverdue")] = s.kasbonOverdueCount > 0
                                             ? QString::number(s.kasbonOverdueCount) + QStringLiteral(" Jatuh Tempo")
                                             : QString();

    QVariantList segments, legend;
    // Keyed by the method names chart::paymentParts sets. A name without an entry would yield an
    // empty caption and an invalid colour, so both places must change together.
    const QHash<QString, std::pair<QString, QColor>> methods{
        {QStringLiteral("cash"), {QStringLiteral("Tunai: Rp "), palette::cash()}},
        {QStringLiteral("digital"), {QStringLiteral("Digital: Rp "), palette::digital()}},
        {QStringLiteral("kasbon"), {QStringLiteral("Kasbon: Rp "), palette::kasbon()}}};
    // Bar and legend are filtered separately: with no payments today there is no segment, yet the
    // legend still shows cash at 0%.
    for (const chart::PaymentPart &p : chart::paymentParts(s.cashPaymentsToday, s.digitalPaymentsToday, s.kasbonPaymentsToday)) {
        const auto &[caption, colour] = methods.value(p.method);
        if (p.weight > 0)
            segments.append(QVariantMap{{QStringLiteral("weight"), p.weight}, {QStringLiteral("color"), colour}});
        if (p.inLegend)
            legend.append(QVariantMap{{QStringLiteral("text"), caption + formatRupiah(p.value) + QStringLiteral(" (")
                                                                  + QString::number(p.percent) + QStringLiteral("%)")},
                                      {QStringLiteral("color"), colour}});
    }
    c[QStringLiteral("paymentSegments")] = segments;
    c[QStringLiteral("paymentLegend")] = legend;

    // Starting at 1 keeps the division below from meeting 0. Quantities 40 and 10 give fills 1.0
    // and 0.25; if the best is 0.5, its fill is 0.5 rather than a full bar.
    double top = 1;
    for (const QJsonValue &v : s.topSellingProducts)
        top = std::max(top, owner::ProductSale::fromJson(v).qty);
    QVariantList products;
    for (const QJsonValue &v : s.topSellingProducts) {
        const owner::ProductSale p = owner::ProductSale::fromJson(v);
        // The shown quantity is rounded, 2.5 to 3, while the fill uses the unrounded one.
        products.append(QVariantMap{{QStringLiteral("name"), p.name},
                                    {QStringLiteral("sku"), p.sku},
                                    {QStringLiteral("qty"), QString::number(std::llround(p.qty)) + u' ' + p.unit},
                                    {QStringLiteral("revenue"), rp(p.revenue)},
                                    {QStringLiteral("fill"), std::clamp(p.qty / top, 0.0, 1.0)}});
    }
    c[QStringLiteral("topProducts")] = products;

    QVariantList recent;
    for (const QJsonValue &v : s.recentTransactions) {
        const QJsonObject o = v.toObject();
        // Lower-cased so the comparisons below ignore case. A missing method counts as cash, and
        // one that matches neither group is shown as cash too.
        const QString method = json::text(o.value(QLatin1String("payment_method")), QStringLiteral("cash")).toLower();
        const bool digital = method == QLatin1String("qris") || method == QLatin1String("digital");
        const bool kasbon = method == QLatin1String("kasbon");
        // id falls back to 0 when it cannot be read; invoice and time are looked up under two key
        // names.
        recent.append(QVariantMap{
            {QStringLiteral("id"), owner::branchIdOf(o.value(QLatin1String("id"))).value_or(0)},
            {QStringLiteral("invoice"), json::text(json::first(o, {"invoice_number", "invoice_no"}), QStringLiteral("-"))},
            {QStringLiteral("method"), digital ? QStringLiteral("Digital") : kasbon ? QStringLiteral("Kasbon") : QStringLiteral("Tunai")},
            {QStringLiteral("methodColor"), digital ? palette::digital() : kasbon ? palette::kasbon() : palette::cash()},
            {QStringLiteral("line"), text(o, "customer_name", QStringLiteral("Pelanggan Umum")) + QStringLiteral(" • ")
                                         + text(o, "branch_name", QStringLiteral("-"))},
            {QStringLiteral("time"), json::text(json::first(o, {"created_at", "invoice_date"}), QStringLiteral("-"))},
            {QStringLiteral("amount"), rp(owner::readMoney(o.value(QLatin1String("grand_total"))))}});
    }
    c[QStringLiteral("recent")] = recent;

    QVariantList lowStock;
    for (const QJsonValue &v : s.lowStockItems) {
        const QJsonObject o = v.toObject();
        const QString sku = text(o, "item_sku"), branch = text(o, "branch_name");
        // With neither value the line is empty, so the separator does not stand alone.
        const QString sub = sku.isEmpty() && branch.isEmpty() ? QString() : sku + QStringLiteral(" • ") + branch;
        lowStock.append(QVariantMap{{QStringLiteral("name"), text(o, "item_name", QStringLiteral("Produk"))},
                                    {QStringLiteral("sub"), sub},
                                    {QStringLiteral("qty"), QStringLiteral("Sisa: ")
                                                                + QString::number(std::llround(json::number(o.value(QLatin1String("qty")))))}});
    }
    c[QStringLiteral("lowStock")] = lowStock;
    // The same two colours alertLook gives the stock alert; change them together to keep list and
    // alert alike.
    c[QStringLiteral("stockBg")] = QColor(0xFF, 0xFB, 0xEB);
    c[QStringLiteral("stockBorder")] = QColor(0xFC, 0xD3, 0x4D);
    return c;
}
