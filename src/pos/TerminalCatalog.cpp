/*
 * Loads the products from the server and keeps the category and search filter over them.
 * fetchProducts checks for a missing answer, a refusal and an unreadable list before it replaces
 * anything, and each of these ends in failed, which records the reason and raises a message. A
 * good answer replaces categories and products, has the filter applied again and then goes to the
 * pictures. Each load is numbered through m_productLoads, so an answer overtaken by a newer load
 * changes nothing.
 */
#include "TerminalCatalog.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "TerminalSession.h"
#include "ProductPictures.h"
#include "ReadFailure.h"

#include <QDebug>
#include "core/Logging.h"

namespace {

const QString kConnectionFailed = QStringLiteral("Gagal terhubung ke server untuk mengambil produk");

} // namespace

TerminalCatalog::TerminalCatalog(const TerminalSession *server, QObject *parent)
    : QObject(parent), m_server(server), m_products(new ProductListModel(this)),
      m_pictures(new ProductPictures(this))
{
    // The model asks back through this for a product's picture, so it needs no knowledge of
    // ProductPictures.
    m_products->setPictureSource([this](const Product &p) { return m_pictures->cardSourceFor(p); });
}

void TerminalCatalog::setSelectedCategory(const QString &c)
{
    if (c == m_selectedCategory)
        return;
    m_selectedCategory = c;
    applyFilter();
}

void TerminalCatalog::setSearchQuery(const QString &q)
{
    if (q == m_searchQuery)
        return;
    m_searchQuery = q;
    applyFilter();
}

void TerminalCatalog::applyFilter()
{
    m_products->applyFilter(m_selectedCategory, m_searchQuery);
    // Sent after the model has filtered, so listeners find the new rows.
    emit filterChanged();
}

void TerminalCatalog::setLoading(bool on)
{
    if (m_isLoading == on)
        return;
    m_isLoading = on;
    emit loadingChanged();
}

QCoro::Task<void> TerminalCatalog::fetchProducts(bool forceRefreshImages)
{
    // A refresh may overlap the load before it: the newest answer wins.
    const auto load = m_productLoads.start();
    setLoading(true);
    ApiRequest req = m_server->request(QStringLiteral("/products"));
    if (const auto branch = m_server->branchId()) {
        const QString id = QString::number(*branch);
        req.query.append({QStringLiteral("branch_id"), id});
        req.headers.append({"X-Branch-Id", id.toLatin1()});
        req.headers.append({"X-Branch-ID", id.toLatin1()});
    }
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    // Returns without touching the loading flag, which belongs to the newer load: if load 2 starts
    // while 1 is running, the answer to 1 stops here and the flag stays up until 2 ends.
    if (!m_productLoads.isCurrent(load))
        co_return;

    if (!r.answered()) {
        setLoading(false);
        failed(kConnectionFailed, readfailure::reason(r));
        co_return;
    }
    // Status 200 alone is not enough; the body must report success too. The server's own message
    // is shown when it sent one.
    if (r.status != 200 || !r.statusTrue()) {
        setLoading(false);
        const QString message = r.message();
        failed(message.isEmpty() ? QStringLiteral("Gagal mengambil produk") : message, readfailure::reason(r));
        co_return;
    }
    const QJsonValue data = r.data();
    QString why;
    const auto products = data.isObject() ? pos::readProducts(data.toObject().value(QLatin1String("products")), &why)
                                          : std::nullopt;
    if (!products) {
        qCWarning(lcPos).noquote() << "Gagal membaca produk:" << (why.isEmpty() ? QStringLiteral("no data") : why);
        setLoading(false);
        failed(kConnectionFailed, readfailure::unreadableAnswer());
        co_return;
    }
    m_loadError.clear();
    m_answered = true;
    m_categories = pos::categoriesOf(*products);
    m_products->setProducts(*products);
    emit catalogChanged();
    // Called directly because the list is new while category and search are not; the setters would
    // return early on equal values.
    applyFilter();
    setLoading(false);
    m_pictures->catalogLoaded(m_products->products(), forceRefreshImages);
}


// Leaves m_answered alone, so a failed refresh does not undo an earlier good load.
void TerminalCatalog::failed(const QString &message, const QString &reason)
{
    // The products read before, if any, stay; the grid says so only when it has none.
    m_loadError = reason;
    emit catalogChanged();
    emit snackRequested(message, QStringLiteral("error"), QStringLiteral("warning"), 4000, false);
}
