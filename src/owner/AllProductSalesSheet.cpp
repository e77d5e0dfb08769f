/*
 * Fills a ranked product sales list one page at a time and narrows it by a search. Field edits
 * restart a timer; when it fires, runSearch empties the list and asks for page 1, while scrolling
 * near the end asks for the page after m_page. Both paths end in load, which appends the rows and
 * moves m_page only on a good answer. m_searches ties each request to the search it was made for,
 * so a late answer cannot mix into a newer list.
 */
#include "AllProductSalesSheet.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "OwnerPalette.h"

#include <cmath>

AllProductSalesSheet::AllProductSalesSheet(QObject *parent)
    : SessionScreen(parent),
      m_rows({{"rank", [](const ProductSalesLine &l) { return l.rank; }},
              {"badge", [](const ProductSalesLine &l) { return QString(u'#' + QString::number(l.rank)); }},
              {"medal", [](const ProductSalesLine &l) { return medal(l.rank); }},
              {"name", [](const ProductSalesLine &l) { return l.sale.name; }},
              {"sku", [](const ProductSalesLine &l) { return skuText(l.sale.sku); }},
              {"quantity", [](const ProductSalesLine &l) { return quantityText(l.sale); }},
              {"revenue", [](const ProductSalesLine &l) { return formatRpFull(l.sale.revenue); }}},
             this)
{
    m_debounce.setParent(this);
    m_debounce.setObjectName(QStringLiteral("searchDebounce")); // tests see a search still to come
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kSearchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, &AllProductSalesSheet::runSearch);
}

QColor AllProductSalesSheet::medal(int rank)
{
    switch (rank) {
    case 1: return palette::gold();
    case 2: return palette::silver();
    case 3: return palette::bronze();
    default: return QColor();
    }
}

QString AllProductSalesSheet::quantityText(const owner::ProductSale &p)
{
    // A NaN or infinite quantity counts as 0, since llround has no defined result for it. Halves
    // round away from zero, so 2.5 shows as 3.
    const double qty = std::isfinite(p.qty) ? p.qty : 0;
    return QString::number(std::llround(qty)) + u' ' + p.unit;
}

void AllProductSalesSheet::fieldChanged(const QString &text)
{
    m_field = text;
    // Each change starts the wait again; a field back at the shown search needs no request.
    if (text.trimmed() == m_search)
        m_debounce.stop();
    else
        m_debounce.start();
}

void AllProductSalesSheet::runSearch()
{
    const QString text = m_field.trimmed();
    if (text == m_search)
        return;
    // Must come before fetchProducts, whose load takes its own mark from m_searches.
    m_searches.invalidate(); // pages of the old search change nothing now
    m_search = text;
    m_page = 1;
    m_rows.clear();
    m_hasMore = true;
    // A dropped load returns before it clears its flag, so a further page cut off here would
    // otherwise block onScroll for good.
    m_loadingMore = false;
    fetchProducts();
}

void AllProductSalesSheet::onScroll(double offset, double maxOffset)
{
    // Starts within 200 of the end, so a list too short to scroll passes at offset 0. The two
    // loading flags keep repeated scroll events from requesting the same page twice.
    if (offset >= maxOffset - 200 && !m_loading && !m_loadingMore && m_hasMore)
        fetchMoreProducts();
}

void AllProductSalesSheet::fetchProducts()
{
    load(m_page, false);
}

void AllProductSalesSheet::fetchMoreProducts()
{
    load(m_page + 1, true);
}

QCoro::Task<void> AllProductSalesSheet::load(int page, bool more)
{
    const auto search = m_searches.newest();
    (more ? m_loadingMore : m_loading) = true;
    emit changed();
    const QueryItems query{{QStringLiteral("branch_id"), QString::number(qMax(0, m_branchId))},
                           {QStringLiteral("search"), m_search},
                           {QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("limit"), QString::number(kPageSize)}};
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(m_apiBase, QStringLiteral("/owner/dashboard/products"),
                                                                         owner::tokenOf(session()), query,
                                                                         timing().request, this));
    if (!m_searches.isCurrent(search))
        co_return; // the search changed meanwhile
    // A malformed list is handled like a failed request: rows, m_page and m_hasMore stay as they
    // were.
    bool malformed = false;
    const QJsonArray received = r.ok() ? owner::readList(r.data().toObject().value(QLatin1String("products")), &malformed)
                                       : QJsonArray();
    if (r.ok() && !malformed) {
        QList<ProductSalesLine> lines;
        for (const QJsonValue &v : received)
            lines.append({int(m_rows.count() + lines.size() + 1), owner::ProductSale::fromJson(v)});
        m_rows.append(lines);
        m_page = page;
        // Only a short page ends the list. With exactly 40 products page 2 is still full, so a
        // third request is made and its empty page stops the scrolling.
        m_hasMore = received.size() >= kPageSize;
    }
    // A failed further page keeps the page number: the next scroll asks for it again.
    (more ? m_loadingMore : m_loading) = false;
    emit changed();
    emit loadFinished();
}
