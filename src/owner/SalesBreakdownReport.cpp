/*
 * Loads, filters, sorts and exports two sales reports through one shared engine. fetchData()
 * starts load(), which walks the subclass's list of sources, while scrolling reaches loadMore()
 * for one further page. Both hand accepted rows to takeRows(), which keeps them in m_all and runs
 * applyFiltersAndMetrics() to rebuild m_view and the row model from everything held. A change of
 * sort or category runs that last step alone, without the server. Because filters can change while
 * a request is out, both coroutines check their LatestOnly token after each co_await, and a
 * superseded run leaves without touching the page's state.
 */
#include "SalesBreakdownReport.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Logging.h"
#include "OwnerRecords.h"
#include "PngExport.h"
#include "ReceiptLogo.h"
#include "WorkerDecode.h"

#include <QDateTime>
#include <utility>

using namespace breakdown;

namespace {

// Reading a body (up to a year of orders) is done off the page's thread. Free of any screen:
// the page may close while it runs.
QCoro::Task<SourceOutcome> readOnWorker(Source source, ApiResult r)
{
    // The lambda owns both the source and the answer, so the work holds no reference to the screen
    // or to the caller's locals.
    return onWorker([source, r = std::move(r)] { return readSource(source, r); });
}

const char *sourceName(Source s)
{
    // Used for the log line in load(). The default covers EmployeeOrders and ProductOrders, the
    // last resort of each report.
    switch (s) {
    case Source::DedicatedReport: return "/owner/reports/employee-sales";
    case Source::EmployeeList: return "/owner/employee-sales";
    case Source::DashboardProducts: return "/owner/dashboard/products endpoint";
    case Source::SalesByProduct: return "/owner/sales-by-product endpoint";
    default: return "/owner/sales";
    }
}

QString moneyText(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

} // namespace

// Read at each keystroke and shared by both reports, so a new value counts from the next key
// typed.
int SalesBreakdownReport::searchDebounceMs = 400;

// Sets the filters but must not start a fetch: load() calls clearAll() and firstPageSources(),
// which are pure virtual here and have no override until the subclass is constructed. The logo is
// read once, which is why logoBytes can be a CONSTANT property; with no stored logo it is an empty
// array.
SalesBreakdownReport::SalesBreakdownReport(QObject *parent)
    : OwnerReportScreen(true, parent), m_logo(ReceiptLogo::storedLogoBytes().value_or(QByteArray()))
{
    // The timer is a member, yet it takes a parent so that it can be found by name among the
    // children. It is destroyed before the QObject base and then leaves the child list, so it is
    // not deleted twice.
    m_debounce.setParent(this);
    m_debounce.setObjectName(QStringLiteral("searchDebounce")); // tests see a search still to come
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &SalesBreakdownReport::fetchData);
    // m_preset already has this label by default; the call is needed to fill m_start and m_end.
    setPresetDate(QStringLiteral("7 Hari"));
}

void SalesBreakdownReport::componentComplete()
{
    // The first fetch waits until QML has assigned the initial properties, so the URLs are built
    // from the final values.
    fetchData();
}

QString SalesBreakdownReport::periodText() const
{
    return QStringLiteral("Periode: ") + formatDateStr(m_start) + QStringLiteral(" - ") + formatDateStr(m_end);
}

QString SalesBreakdownReport::startDateIso() const
{
    return m_start ? m_start->toString(Qt::ISODate) : QString();
}

QString SalesBreakdownReport::endDateIso() const
{
    return m_end ? m_end->toString(Qt::ISODate) : QString();
}

void SalesBreakdownReport::setSortBy(const QString &sortBy)
{
    // Sorting is local: query() carries no sort order, so the rows already held are just put in a
    // new order.
    m_sortBy = sortBy;
    emit filtersChanged();
    applyFiltersAndMetrics();
}

Query SalesBreakdownReport::query() const
{
    return Query{m_apiBase, m_branchId, m_search, m_start, m_end};
}

void SalesBreakdownReport::fetchData()
{
    // Drops a search still waiting for its debounce. This load already uses the newest m_search,
    // and the timer would otherwise fetch the same thing again. QCoro starts a task at once, so
    // load() has set m_loading by the time it returns, and it runs on although its Task is
    // dropped.
    m_debounce.stop();
    load();
}

void SalesBreakdownReport::fetchMoreData()
{
    // m_hasMore alone is not enough, since load() sets it to true before the first page has
    // arrived; m_loading covers that time. m_loadingMore stops repeated scroll events from asking
    // for the same page twice.
    if (!m_hasMore || m_loadingMore || m_loading)
        return;
    loadMore();
}

void SalesBreakdownReport::onScroll(qreal offset, qreal maxOffset)
{
    // Signals only when the 400 mark is crossed. Moving from 390 to 410 emits once, and going on
    // to 900 emits nothing.
    if ((offset > 400) != m_backToTop) {
        m_backToTop = offset > 400;
        emit scrolled();
    }
    // With a maxOffset of 1000 this holds from 800 on. A list too short to scroll has 0 >= -200,
    // so it asks for its next page at the first call.
    if (offset >= maxOffset - 200)
        fetchMoreData();
}

void SalesBreakdownReport::typeSearch(const QString &text)
{
    m_search = text;
    emit filtersChanged();
    // Starting a running single-shot timer restarts it. At 400 ms, keys at 0, 150 and 300 ms give
    // one fetch at about 700 ms.
    m_debounce.start(searchDebounceMs);
}

void SalesBreakdownReport::clearSearch()
{
    m_search.clear();
    emit filtersChanged();
    fetchData();
}

void SalesBreakdownReport::chooseBranch(int value)
{
    setBranchId(value);
    fetchData();
}

void SalesBreakdownReport::setPresetDate(const QString &label)
{
    m_preset = label;
    // If presetRange() gives no range for the label, the dates stay as they were while the label
    // still changes.
    if (const auto range = presetRange(label, Clock::now().date())) {
        m_start = range->first;
        m_end = range->second;
    }
    emit filtersChanged();
}

void SalesBreakdownReport::choosePreset(const QString &label)
{
    setPresetDate(label);
    fetchData();
}

void SalesBreakdownReport::chooseRange(const QString &from, const QString &to)
{
    QDate a = QDate::fromString(from, Qt::ISODate), b = QDate::fromString(to, Qt::ISODate);
    // One unreadable date drops the whole choice: filters, dates and rows stay as they are.
    if (!a.isValid() || !b.isValid())
        return;
    // Dates picked backwards are accepted, so the 10th to the 1st becomes the 1st to the 10th.
    if (b < a)
        std::swap(a, b);
    m_preset = QStringLiteral("Custom");
    m_start = a;
    m_end = b;
    emit filtersChanged();
    fetchData();
}

void SalesBreakdownReport::resetFilter()
{
    m_search.clear();
    // A reset goes to 30 days, not to the 7 days the page opens with. Sort order and branch are
    // kept.
    setPresetDate(QStringLiteral("30 Hari"));
    fetchData();
}

bool SalesBreakdownReport::saveImage(const QImage &image)
{
    if (image.isNull())
        return false;
    // The time in milliseconds keeps the names of successive saves apart.
    const QString name = imagePrefix() + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".png");
    const SaveResult saved = PngExport::save(image, name);
    if (!saved.ok) {
        emit errorShown(QStringLiteral("Gagal menyimpan gambar: ") + saved.error);
        return false;
    }
    emit imageSaved(saved.path);
    return true;
}

// Tries the sources in order until one gives a verdict other than Pass, then shows its rows or its
// message. The old rows go at once, so rows of the earlier filters are not shown under the new
// ones. A run that is still current ends with loadFinished; a superseded one ends without it.
QCoro::Task<void> SalesBreakdownReport::load()
{
    const auto token = m_fetches.start();
    m_pages.invalidate(); // a next page of the earlier filters is dropped
    m_loading = true;
    m_loadingMore = false;
    m_hasMore = true;
    m_page = 1;
    clearAll();
    // The mark describes the rows just cleared, not the ones on their way.
    if (std::exchange(m_partial, false))
        emit figuresChanged();
    emit loadingChanged();
    const QString bearer = owner::tokenOf(session());
    // Built once, before the first wait, so a fallback asks for the same period, branch and search
    // as the source before it, even if a filter changes meanwhile.
    const QList<SourceStep> steps = firstPageSources();
    SourceOutcome outcome;
    for (const SourceStep &step : steps) {
        ApiRequest req;
        req.base = m_apiBase;
        req.path = step.url;
        req.token = bearer;
        req.timeoutMs = step.timeoutMs;
        // The body stays undecoded here, because readSource() reads it on the worker thread.
        req.decodeJson = false;
        const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
        // A newer load() is running and has set the flags for itself. Clearing m_loading here
        // would show the page as finished too early.
        if (!m_fetches.isCurrent(token))
            co_return;
        outcome = co_await guarded(this, readOnWorker(step.source, r));
        if (!m_fetches.isCurrent(token))
            co_return;
        // Only Pass moves on to the next source. A verdict that is neither Pass nor Accepted also
        // stops the search, and its message is shown below. If the last source passes too, its
        // outcome is the one reported.
        if (outcome.verdict != SourceOutcome::Verdict::Pass)
            break;
        qCInfo(lcApp).noquote() << sourceName(step.source) << "error:" << outcome.log;
    }
    if (outcome.verdict == SourceOutcome::Verdict::Accepted) {
        // Both flags are copied before outcome is moved away. m_partial must also be set before
        // takeRows(), which emits figuresChanged, the notify signal of partial.
        m_hasMore = outcome.hasMore;
        m_partial = outcome.partial;
        takeRows(std::move(outcome), true);
    } else {
        // Nothing to show: the figures follow the empty list and no next page is asked.
        if (!outcome.log.isEmpty())
            qCInfo(lcApp).noquote() << "/owner/sales error:" << outcome.log;
        m_hasMore = false;
        m_partial = false;
        emit errorShown(outcome.message);
        applyFiltersAndMetrics();
    }
    m_loading = false;
    emit loadingChanged();
    emit loadFinished();
}

QCoro::Task<void> SalesBreakdownReport::loadMore()
{
    const auto token = m_pages.start();
    // Remembers which first-page fetch these rows will belong to, so that a page of one filter set
    // is not appended to the rows of another.
    const auto fetch = m_fetches.newest();
    // Only a candidate: m_page moves once rows have arrived. If page 2 fails, m_page stays 1 and
    // the next attempt asks for page 2 again.
    const int page = m_page + 1;
    m_loadingMore = true;
    emit loadingChanged();
    const SourceStep step = nextPageSource(page);
    ApiRequest req;
    req.base = m_apiBase;
    req.path = step.url;
    req.token = owner::tokenOf(session());
    req.timeoutMs = step.timeoutMs;
    req.decodeJson = false;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    // m_loadingMore needs no reset on this way out when a new load() took over, as load() has
    // already cleared it.
    if (!m_pages.isCurrent(token) || m_fetches.newest() != fetch)
        co_return;
    SourceOutcome outcome = co_await guarded(this, readOnWorker(step.source, r));
    if (!m_pages.isCurrent(token) || m_fetches.newest() != fetch)
        co_return;
    if (outcome.verdict == SourceOutcome::Verdict::Accepted) {
        const bool rows = !outcome.employees.isEmpty() || !outcome.products.isEmpty();
        m_hasMore = outcome.hasMore;
        if (rows) {
            m_page = page;
            takeRows(std::move(outcome), false);
        }
    } else {
        // Unlike a failed first page, this is only logged. The rows shown stay, and so does
        // m_hasMore, so scrolling near the end tries again.
        qCInfo(lcApp).noquote() << "Error loading more data:" << outcome.log;
    }
    m_loadingMore = false;
    emit loadingChanged();
    emit loadFinished();
}

// --- employees -----------------------------------------------------------------------------

OwnerEmployeeSalesReportScreen::OwnerEmployeeSalesReportScreen(QObject *parent)
    : SalesBreakdownReport(parent),
      m_rows({{"name", [](const EmployeeReportRow &r) { return r.employeeName; }},
              {"role", [](const EmployeeReportRow &r) { return r.role; }},
              {"txText", [](const EmployeeReportRow &r) { return QString::number(r.totalTransactions) + QStringLiteral(" Struk"); }},
              {"revenueText", [](const EmployeeReportRow &r) { return moneyText(r.totalRevenue); }},
              {"avgText", [](const EmployeeReportRow &r) { return QStringLiteral("Avg: ") + moneyText(r.averageTransaction); }},
              {"share", [this](const EmployeeReportRow &r) { return std::clamp(sharePercent(r.totalRevenue, m_view.totalRevenue) / 100.0, 0.0, 1.0); }},
              {"shareText", [this](const EmployeeReportRow &r) { return shareText(sharePercent(r.totalRevenue, m_view.totalRevenue)); }},
              {"itemCount", [](const EmployeeReportRow &r) { return int(r.products.size()); }},
              {"items", [](const EmployeeReportRow &r) {
                   QVariantList shown;
                   // At most kBreakdownShown products are listed, while itemCount gives the full
                   // number, so the two can differ.
                   for (qsizetype i = 0; i < r.products.size() && i < kBreakdownShown; ++i) {
                       const EmployeeProductEntry &e = r.products.at(i);
                       shown.append(QVariantMap{{QStringLiteral("name"), e.name},
                                                {QStringLiteral("qty"), QString::number(wholeQuantity(e.qtyMilli)) + QStringLiteral(" x")},
                                                {QStringLiteral("revenue"), moneyText(e.revenue)},
                                                {QStringLiteral("service"), isServiceName(e.name)}});
                   }
                   return shown;
               }}},
             this)
{
    m_sortBy = QStringLiteral("revenue_desc");
}

QString OwnerEmployeeSalesReportScreen::totalRevenueText() const
{
    return moneyText(m_view.totalRevenue);
}

QString OwnerEmployeeSalesReportScreen::totalTransactionsText() const
{
    return QString::number(m_view.totalTransactions) + QStringLiteral(" Struk");
}

QString OwnerEmployeeSalesReportScreen::thermalText() const
{
    // Prints m_view, so the search and sort in force apply, and only the pages loaded so far are
    // included.
    return employeeThermalReport(m_view, m_start, m_end, partial());
}

QList<SalesBreakdownReport::SourceStep> OwnerEmployeeSalesReportScreen::firstPageSources() const
{
    const Query q = query();
    // The order is the order of trying. The orders URL is the same one the product report uses;
    // the Source value tells readSource() which kind of rows to make of the answer.
    return {{Source::DedicatedReport, dedicatedReportUrl(q), timing().ownerReports},
            {Source::EmployeeList, employeeListUrl(q), timing().reportFallback},
            {Source::EmployeeOrders, ordersFallbackUrl(q), timing().ownerReports}};
}

SalesBreakdownReport::SourceStep OwnerEmployeeSalesReportScreen::nextPageSource(int page) const
{
    // The same source serves further pages whichever first-page source answered.
    return {Source::EmployeeNextPage, employeeNextPageUrl(query(), page), timing().request};
}

void OwnerEmployeeSalesReportScreen::takeRows(SourceOutcome &&outcome, bool replace)
{
    if (replace)
        m_all = std::move(outcome.employees);
    else
        m_all.append(std::move(outcome.employees));
    // Runs over all of m_all, so an appended page also changes the totals, the shares and the
    // place of earlier rows.
    applyFiltersAndMetrics();
}

void OwnerEmployeeSalesReportScreen::clearAll()
{
    // m_view is left alone, so the totals keep their last values until applyFiltersAndMetrics()
    // runs.
    m_all.clear();
    m_rows.clear();
}

void OwnerEmployeeSalesReportScreen::applyFiltersAndMetrics()
{
    // Must come before the model is reset: the share and shareText columns read
    // m_view.totalRevenue and would otherwise measure new rows against the old total.
    m_view = viewEmployees(m_all, m_search, m_sortBy);
    m_rows.reset(m_view.rows);
    emit figuresChanged();
}

// --- products ------------------------------------------------------------------------------

OwnerProductSalesReportScreen::OwnerProductSalesReportScreen(QObject *parent)
    : SalesBreakdownReport(parent),
      m_rows({{"name", [](const ProductReportRow &r) { return r.productName; }},
              {"category", [](const ProductReportRow &r) { return r.category; }},
              {"sku", [](const ProductReportRow &r) { return r.sku; }},
              {"qtyText", [](const ProductReportRow &r) { return QString::number(wholeQuantity(r.qtyMilli)) + QStringLiteral(" pcs"); }},
              {"revenueText", [](const ProductReportRow &r) { return moneyText(r.totalRevenue); }},
              {"avgText", [](const ProductReportRow &r) { return QStringLiteral("Avg: ") + moneyText(r.averagePrice); }},
              {"share", [this](const ProductReportRow &r) { return std::clamp(sharePercent(r.totalRevenue, m_view.totalRevenue) / 100.0, 0.0, 1.0); }},
              {"shareText", [this](const ProductReportRow &r) { return shareText(sharePercent(r.totalRevenue, m_view.totalRevenue)); }}},
             this)
{
    m_sortBy = QStringLiteral("qty_desc");
}

QString OwnerProductSalesReportScreen::totalQtyText() const
{
    return QString::number(wholeQuantity(m_view.totalQtyMilli)) + QStringLiteral(" pcs");
}

QString OwnerProductSalesReportScreen::totalRevenueText() const
{
    return moneyText(m_view.totalRevenue);
}

QString OwnerProductSalesReportScreen::thermalText() const
{
    return productThermalReport(m_view, m_start, m_end, partial());
}

void OwnerProductSalesReportScreen::chooseCategory(const QString &category)
{
    m_category = category;
    // The category is not part of query(), so choosing one filters the held rows without a fetch.
    applyFiltersAndMetrics();
}

QVariantMap OwnerProductSalesReportScreen::productDetail(int index) const
{
    // The index counts the shown rows. The model is filled from m_view.rows in the same order, so
    // a tapped row's index fits here; one out of range gives an empty map.
    if (index < 0 || index >= m_view.rows.size())
        return {};
    const ProductReportRow &r = m_view.rows.at(index);
    return {{QStringLiteral("name"), r.productName},
            {QStringLiteral("meta"), QStringLiteral("Kategori: ") + r.category + QStringLiteral(" | SKU: ") + r.sku},
            {QStringLiteral("revenue"), moneyText(r.totalRevenue)},
            {QStringLiteral("qty"), QString::number(wholeQuantity(r.qtyMilli)) + QStringLiteral(" pcs")},
            {QStringLiteral("avg"), moneyText(r.averagePrice)},
            {QStringLiteral("share"), shareText(sharePercent(r.totalRevenue, m_view.totalRevenue))}};
}

void OwnerProductSalesReportScreen::resetFilter()
{
    // Set before the base call, which starts the fetch whose rows will be filtered by it.
    m_category = QStringLiteral("Semua");
    SalesBreakdownReport::resetFilter();
}

QList<SalesBreakdownReport::SourceStep> OwnerProductSalesReportScreen::firstPageSources() const
{
    const Query q = query();
    // The first source is the paged one at page 1; nextPageSource() uses the same URL builder for
    // later pages, under its own Source value.
    return {{Source::DashboardProducts, dashboardProductsUrl(q, 1), timing().request},
            {Source::SalesByProduct, salesByProductUrl(q), timing().reportFallback},
            {Source::ProductOrders, ordersFallbackUrl(q), timing().ownerReports}};
}

SalesBreakdownReport::SourceStep OwnerProductSalesReportScreen::nextPageSource(int page) const
{
    return {Source::ProductNextPage, dashboardProductsUrl(query(), page), timing().request};
}

void OwnerProductSalesReportScreen::takeRows(SourceOutcome &&outcome, bool replace)
{
    if (replace)
        m_all = std::move(outcome.products);
    else
        m_all.append(std::move(outcome.products));
    applyFiltersAndMetrics();
}

void OwnerProductSalesReportScreen::clearAll()
{
    m_all.clear();
    m_rows.clear();
}

void OwnerProductSalesReportScreen::applyFiltersAndMetrics()
{
    m_view = viewProducts(m_all, m_search, m_category, m_sortBy);
    // The view may settle on another category than the one asked for. Taking it back keeps the
    // next filtering in step with the selectedCategory the page shows.
    m_category = m_view.selectedCategory;
    m_rows.reset(m_view.rows);
    emit figuresChanged();
}
