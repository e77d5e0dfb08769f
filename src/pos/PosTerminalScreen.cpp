#include "PosTerminalScreen.h"

#include "ClickSound.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "ProductPictures.h"
#include "ReceiptLogo.h"
#include "TableRules.h"
#include "TerminalKeys.h"

PosTerminalScreen::PosTerminalScreen(QObject *parent)
    : SessionScreen(parent), m_customer(new TerminalCustomer(this)), m_catalog(new TerminalCatalog(this)),
      m_cart(new TerminalCart(this)), m_tables(new TerminalTables(this))
{
    ProductPictures *pictures = m_catalog->pictures();
    m_cart->items()->setPictureSource([pictures](const Product &p) { return pictures->sourceFor(p); });
    connect(pictures, &ProductPictures::picturesChanged, this, [this](const QSet<qint64> &ids) {
        m_catalog->products()->picturesChanged(ids);
        m_cart->items()->picturesChanged();
    });
    // The parts' messages are the terminal's.
    connect(m_customer, &TerminalCustomer::snackRequested, this, &PosTerminalScreen::snackRequested);
    connect(m_catalog, &TerminalCatalog::snackRequested, this, &PosTerminalScreen::snackRequested);
    connect(m_cart, &TerminalCart::snackRequested, this, &PosTerminalScreen::snackRequested);
    connect(m_tables, &TerminalTables::snackRequested, this, &PosTerminalScreen::snackRequested);
    setUpCartCheckout();
    setUpTableRoads();
    // In Resto the cart shows what the table will hold: a new order with the discount, more for
    // an open one without.
    const auto cartRoad = [this] {
        using Road = TerminalCart::Road;
        m_cart->setRoad(m_currentMode != 1 ? Road::Sale : m_tables->hasOrder() ? Road::TableAddition : Road::NewTableOrder);
    };
    connect(this, &PosTerminalScreen::modeChanged, m_cart, cartRoad);
    connect(m_tables, &TerminalTables::changed, m_cart, cartRoad);
}

PosTerminalScreen::~PosTerminalScreen() = default;

QString PosTerminalScreen::token() const
{
    return session() ? session()->token() : QString();
}

ApiRequest PosTerminalScreen::request(const QString &path) const
{
    ApiRequest req;
    req.base = baseUrl();
    req.path = path;
    req.token = token();
    req.timeoutMs = timing().request;
    return req;
}

ProductPictures *PosTerminalScreen::pictures() const
{
    return m_catalog->pictures();
}

void PosTerminalScreen::setShiftId(qint64 v)
{
    m_shiftId = v;
    emit givenChanged();
}

void PosTerminalScreen::setMode(int v)
{
    m_mode = v;
    emit givenChanged();
}

QString PosTerminalScreen::actionLabel() const
{
    if (m_currentMode != 1)
        return QStringLiteral("Lanjutkan Pembayaran");
    if (m_tables->hasOrder())
        return QStringLiteral("Tambah Menu Ke Meja");
    const auto table = m_tables->selected();
    return QStringLiteral("Pesan untuk ") + (table ? pos::tableName(*table) : QStringLiteral("Meja"));
}

std::optional<qint64> PosTerminalScreen::branchId() const
{
    if (!session())
        return std::nullopt;
    if (const auto chosen = session()->branchId())
        return chosen;
    return session()->user().branchId;
}

void PosTerminalScreen::open()
{
    m_currentMode = m_mode;
    emit modeChanged();
    m_catalog->pictures()->setServer(baseUrl(), token());
    m_catalog->pictures()->attachTo(this);
    loadLogo(false);
    m_catalog->fetchProducts(false);
    m_customer->fetchContacts();
    m_cart->fetchPosEmployees();
    if (m_currentMode == 1)
        fetchTables();
    // Writes of this till whose answer never came come back to be settled first.
    if (!m_cartCheckout->resumeUnsettled())
        m_cartCheckout->learnShiftSales(); // the shift's sales so far are known to this till
    showTableWriteBack(m_roads->restore());
    m_customer->restoreMemberWrite();
}

void PosTerminalScreen::refresh()
{
    m_catalog->fetchProducts(true);
    loadLogo(true);
}

QCoro::Task<void> PosTerminalScreen::loadLogo(bool force)
{
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = baseUrl(), bearer = token();
    const auto logo = co_await guarded(this, ReceiptLogo::loadCachedLogo(base, bearer, force, this));
    if (logo)
        m_logo = *logo;
}

void PosTerminalScreen::addToCartAt(int row)
{
    if (const Product *p = m_catalog->products()->at(row))
        m_cart->addToCart(*p);
}

void PosTerminalScreen::retailEnter(const QString &text)
{
    if (m_currentMode != 2)
        return;
    const QString code = text.trimmed();
    if (code.isEmpty())
        return;
    const QList<Product> &products = m_catalog->products()->products();
    const qsizetype found = pos::findByCodeOrName(products, code);
    if (found < 0) {
        snack(QStringLiteral("Produk dengan SKU/Nama \"") + code + QStringLiteral("\" tidak ditemukan."),
              QStringLiteral("error"), QStringLiteral("warning"), 2000);
        return;
    }
    const Product p = products.at(found);
    m_cart->addToCart(p);
    m_catalog->setSearchQuery(QString());
    ClickSound::play();
    emit retailEntryDone();
    snack(QStringLiteral("Ditambahkan: ") + p.name, QStringLiteral("accent"), QStringLiteral("check"), 1000, true);
}

void PosTerminalScreen::shortcutCheckout()
{
    if (m_cart->lines().isEmpty()) {
        snack(QStringLiteral("Keranjang belanja masih kosong."), QStringLiteral("plain"), QString(), 4000);
        return;
    }
    showCheckoutSheet();
}

QString PosTerminalScreen::keyAction(int key, int modifiers) const
{
    return pos::terminalKeyName(pos::terminalKeyAction(m_currentMode, m_tables->view(), key, modifiers));
}

void PosTerminalScreen::requestCheckout()
{
    if (m_cart->lines().isEmpty() && m_currentMode != 1) {
        snack(QStringLiteral("Keranjang belanja masih kosong."), QStringLiteral("plain"), QString(), 4000);
        return;
    }
    // In Resto the cart goes to the table: a new order, or more for the open one.
    if (m_currentMode == 1) {
        if (m_tables->hasOrder())
            addItemsToTableOrder();
        else
            placeTableOrder();
        return;
    }
    showCheckoutSheet();
}

void PosTerminalScreen::showError(const QString &message)
{
    snack(message, QStringLiteral("error"), QStringLiteral("warning"), 4000);
}

void PosTerminalScreen::showSuccess(const QString &message)
{
    snack(message, QStringLiteral("success"), QStringLiteral("check"), 4000);
}

void PosTerminalScreen::snack(const QString &message, const QString &kind, const QString &icon, int durationMs, bool queued)
{
    emit snackRequested(message, kind, icon, durationMs, queued);
}
