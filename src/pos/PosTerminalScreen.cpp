/*
 * Coordinates a point-of-sale terminal built from separate parts, and holds little state of its
 * own beyond the shift, the modes and whether a sheet is in use. The constructor wires the parts
 * together by signals: changes in cart, customer, session and shift flow into the checkout, and
 * messages from the parts leave as the terminal's own signals. Session, shift and mode should be
 * set before open(), which makes the given mode current and starts the loading. After that the
 * current mode decides whether the cart's main button leads to a table order or to the checkout
 * sheet.
 */
#include "PosTerminalScreen.h"

#include "Checkout.h"
#include "ClickSound.h"
#include "LocalStore.h"
#include "ProductPictures.h"
#include "TableRules.h"
#include "TerminalKeys.h"
#include "core/Logging.h"

// The order of construction matters, because later parts take pointers to earlier ones: the tables
// need the roads and the receipt, and the Resto service needs seven of the parts. Qt calls slots
// in the order they were connected, so the session connection made first updates m_server before
// any handler added later reads from it.
PosTerminalScreen::PosTerminalScreen(QObject *parent)
    : SessionScreen(parent), m_server(new TerminalSession(this))
{
    // The parts read the session from here, first of all who follow it.
    connect(this, &SessionScreen::sessionChanged, m_server, [this] { m_server->setSession(session()); });
    m_customer = new TerminalCustomer(m_server, this);
    m_catalog = new TerminalCatalog(m_server, this);
    m_cart = new TerminalCart(m_server, this);
    m_receipt = new TerminalReceipt(m_server, this);
    m_roads = new TableRoads(this);
    m_tables = new TerminalTables(m_server, m_roads, m_receipt, this);

    ProductPictures *pictures = m_catalog->pictures();
    // The cart's rows take their pictures from the catalog's store, so a product has the same
    // picture source in the grid and in the cart.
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
    connect(m_receipt, &TerminalReceipt::snackRequested, this, &PosTerminalScreen::snackRequested);
    connect(m_receipt, &TerminalReceipt::toastRequested, this, &PosTerminalScreen::toastRequested);
    connect(m_receipt, &TerminalReceipt::changed, this, &PosTerminalScreen::successChanged);
    connect(m_receipt, &TerminalReceipt::requested, this, &PosTerminalScreen::successRequested);
    // Told before the Resto service leads away from the page under it.
    connect(m_receipt, &TerminalReceipt::closed, this, &PosTerminalScreen::successClosed);
    connect(m_receipt, &TerminalReceipt::emailChanged, this, &PosTerminalScreen::receiptEmailChanged);
    setUpCartCheckout();

    m_resto = new TerminalResto({m_server, m_customer, m_catalog, m_cart, m_tables, m_receipt, m_roads}, this);
    connect(m_resto, &TerminalResto::snackRequested, this, &PosTerminalScreen::snackRequested);
    connect(m_resto, &TerminalResto::errorShown, this, &PosTerminalScreen::showError);
    connect(m_resto, &TerminalResto::noticeShown, this, &PosTerminalScreen::showSuccess);
    connect(m_resto, &TerminalResto::pageChanged, this, &PosTerminalScreen::modeChanged);
    connect(m_resto, &TerminalResto::cancelConfirmRequested, this, &PosTerminalScreen::cancelConfirmRequested);
    connect(m_resto, &TerminalResto::printRequested, this, &PosTerminalScreen::printRequested);
    // The roads are given the session and the shift.
    connect(this, &SessionScreen::sessionChanged, this, [this] {
        // branchId() reads m_server, which already holds the new session here because its
        // connection was made earlier.
        m_roads->setSession(session());
        m_roads->setShift(m_shiftId, branchId());
    });
    // givenChanged also fires when only the opening mode was set, so the roads may be given the
    // same shift again.
    connect(this, &PosTerminalScreen::givenChanged, this, [this] { m_roads->setShift(m_shiftId, branchId()); });

    // In Resto the cart shows what the table will hold: a new order with the discount, more for
    // an open one without.
    const auto cartRoad = [this] {
        using Road = TerminalCart::Road;
        // Mode 1 with an open order gives TableAddition, mode 1 without one gives NewTableOrder,
        // and modes 0 and 2 give Sale. The road is not set during construction; the modeChanged
        // emitted by open() sets it if nothing has before.
        m_cart->setRoad(m_currentMode != 1 ? Road::Sale : m_tables->hasOrder() ? Road::TableAddition : Road::NewTableOrder);
    };
    connect(this, &PosTerminalScreen::modeChanged, m_cart, cartRoad);
    connect(m_tables, &TerminalTables::changed, m_cart, cartRoad);
}

PosTerminalScreen::~PosTerminalScreen() = default;

// The values are matched to the struct's fields by position, so a change in the order of those
// fields must be repeated here.
CartCheckout::Customer PosTerminalScreen::checkoutCustomer() const
{
    return CartCheckout::Customer{m_customer->customerType(), m_customer->selectedMember(), m_customer->walkinName(),
                                  m_customer->memberPickAwaited()};
}

void PosTerminalScreen::setUpCartCheckout()
{
    auto *c = new CartCheckout(m_cart->items(), this);
    m_cartCheckout = c;
    // Inputs: the totals, the customer, the session and the shift, as they change.
    connect(m_cart, &TerminalCart::totalsChanged, c, [this, c] { c->setTotals(m_cart->totals()); });
    // Any change passes the whole customer afresh, so the checkout never has to merge a new name
    // with an old type or member.
    const auto customer = [this, c] { c->setCustomer(checkoutCustomer()); };
    connect(m_customer, &TerminalCustomer::membersChanged, c, customer);
    connect(m_customer, &TerminalCustomer::walkinNameChanged, c, customer);
    connect(this, &SessionScreen::sessionChanged, c, [this, c] {
        c->setSession(session());
        c->setTotals(m_cart->totals());
    });
    connect(this, &PosTerminalScreen::givenChanged, c, [this, c] { c->setShiftId(m_shiftId); });
    // What it reports.
    connect(c, &CartCheckout::customerTypeRequested, m_customer, &TerminalCustomer::setCustomerType);
    connect(c, &CartCheckout::memberRequested, m_customer, &TerminalCustomer::selectMember);
    connect(c, &CartCheckout::walkinNameRequested, m_customer, &TerminalCustomer::setWalkinName);
    // The refused name was not stored. Emitting walkinNameChanged anyway makes its listeners read
    // the kept name again, and also hands the customer back to the checkout through the connection
    // above.
    connect(c, &CartCheckout::walkinNameRefused, m_customer, &TerminalCustomer::walkinNameChanged);
    connect(c, &CartCheckout::errorRaised, this, &PosTerminalScreen::showError);
    connect(c, &CartCheckout::noticeRaised, this, &PosTerminalScreen::showSuccess);
    connect(c, &CartCheckout::saleCompleted, this,
            [this](const ReceiptData &data, const QList<CartItem> &lines, bool fromCart) {
                // A sale that did not come from the cart leaves the cart and customer as they are,
                // since they may belong to the next sale. The success sheet opens in both cases.
                if (fromCart) {
                    m_cart->clear();
                    m_customer->setWalkinName(QString());
                    m_customer->setCustomerType(QStringLiteral("walkin"));
                }
                showSuccessDialog(data, lines, false);
            });
    // The sale set aside lives in the store; the counter is free for the next customer.
    connect(c, &CartCheckout::saleSetAside, this, [this](const QString &message) {
        m_cart->clear();
        m_customer->setWalkinName(QString());
        m_customer->setCustomerType(QStringLiteral("walkin"));
        showSuccess(message);
    });
    // Due while a sheet is in use: said calmly, never as an error.
    connect(c, &CartCheckout::asideWaiting, this, [this](const QString &message) {
        snack(message, QStringLiteral("plain"), QStringLiteral("info"), 6000, true);
    });
    // A preview opens the same sheet as a draft and resets nothing, so the sale can go on from the
    // same cart.
    connect(c, &CartCheckout::previewRequested, this, [this](const ReceiptData &data, const QList<CartItem> &lines) {
        showSuccessDialog(data, lines, true);
    });
    // The connections above report only later changes, so the checkout is given the present totals
    // and customer once by hand. Session and shift reach it through their own signals.
    c->setTotals(m_cart->totals());
    c->setCustomer(checkoutCustomer());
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

// Sets only the mode to open with. The mode in use stays as it is until open() copies this one.
void PosTerminalScreen::setMode(int v)
{
    m_mode = v;
    emit givenChanged();
}

// The text depends on the table as well as the mode, yet its property notifies through modeChanged
// alone. It follows the table because the Resto service's pageChanged is passed on as modeChanged.
// In mode 1 without an order or a selected table it reads "Pesan untuk Meja".
QString PosTerminalScreen::actionLabel() const
{
    if (m_currentMode != 1)
        return QStringLiteral("Lanjutkan Pembayaran");
    if (m_tables->hasOrder())
        return QStringLiteral("Tambah Menu Ke Meja");
    const auto table = m_tables->selected();
    return QStringLiteral("Pesan untuk ") + (table ? pos::tableName(*table) : QStringLiteral("Meja"));
}

void PosTerminalScreen::open()
{
    // The current mode is set and announced first, so the cart's road and the bindings are right
    // before any loading starts.
    m_currentMode = m_mode;
    emit modeChanged();
    m_catalog->pictures()->setServer(baseUrl(), token());
    m_catalog->pictures()->attachTo(this);
    m_receipt->loadLogo(false);
    m_catalog->fetchProducts(false);
    m_customer->fetchContacts();
    m_cart->fetchPosEmployees();
    // The other modes do not read the tables at opening; changePosMode() fetches them when Resto
    // is entered later.
    if (m_currentMode == 1)
        fetchTables();
    // Writes of this till whose answer never came come back to be settled first.
    if (!m_cartCheckout->resumeUnsettled())
        m_cartCheckout->learnShiftSales(); // the shift's sales so far are known to this till
    m_resto->showTableWriteBack(m_roads->restore());
    m_customer->restoreMemberWrite();
}

// Reads only the products and the logo again. Members, employees, tables and unsettled writes are
// left to open().
void PosTerminalScreen::refresh()
{
    m_catalog->fetchProducts(true);
    m_receipt->loadLogo(true);
}

void PosTerminalScreen::addToCartAt(int row)
{
    // A row without a product gives null and the tap is ignored.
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
    // The result is an index into the list, and a negative one means no match. In that case
    // retailEntryDone is not emitted, so the typed text stays in the field to be corrected.
    const qsizetype found = pos::findByCodeOrName(products, code);
    if (found < 0) {
        snack(QStringLiteral("Produk dengan SKU/Nama \"") + code + QStringLiteral("\" tidak ditemukan."),
              QStringLiteral("error"), QStringLiteral("warning"), 2000);
        return;
    }
    // Taken by value because the name is still needed after the search query is reset, while
    // products only refers to the catalog's list.
    const Product p = products.at(found);
    m_cart->addToCart(p);
    m_catalog->setSearchQuery(QString());
    ClickSound::play();
    emit retailEntryDone();
    snack(QStringLiteral("Ditambahkan: ") + p.name, QStringLiteral("accent"), QStringLiteral("check"), 1000, true);
}

// Unlike requestCheckout(), this refuses an empty cart in Resto too, and with a filled one opens
// the checkout sheet there instead of sending the cart to the table.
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
    // Resto is let through with an empty cart; the table order methods receive the request as it
    // is.
    if (m_cart->lines().isEmpty() && m_currentMode != 1) {
        snack(QStringLiteral("Keranjang belanja masih kosong."), QStringLiteral("plain"), QString(), 4000);
        return;
    }
    // In Resto the cart goes to the table: a new order, or more for the open one.
    if (m_currentMode == 1) {
        // The returned tasks are not awaited. A QCoro task starts at the call and runs on after
        // its handle is dropped, so this method can return while the order is still being sent.
        if (m_tables->hasOrder())
            m_resto->addItemsToTableOrder();
        else
            m_resto->placeTableOrder();
        return;
    }
    showCheckoutSheet();
}

// Checks run from a busy table write, to a filled cart, to occupied tables, and the first that
// applies ends the attempt. With 3 cart lines and occupied tables, only the cart dialog is
// requested, with the number 3. That number counts lines, not quantities.
void PosTerminalScreen::changePosMode(int mode)
{
    if (m_resto->refuseWhileTableBusy())
        return;
    // Choosing the mode already in use passes with a filled cart, since nothing in the cart would
    // change its meaning.
    if (mode != m_currentMode && !m_cart->lines().isEmpty()) {
        emit cartNotEmptyDialogRequested(int(m_cart->lines().size()));
        return;
    }
    if (m_currentMode == 1 && mode != 1 && m_tables->hasActiveOrders()) {
        emit cannotSwitchModeDialogRequested(pos::occupiedTableNames(m_tables->list()));
        return;
    }
    m_catalog->setLoading(true);
    // The choice is stored per shift, so shift 12 uses the key active_resto_mode_12. It is written
    // before m_currentMode changes, so a refused write leaves the terminal in its old mode.
    if (!LocalStore::instance().setInt(QStringLiteral("active_resto_mode_") + QString::number(m_shiftId), mode)) {
        qCDebug(lcPos) << "Change POS mode error: the settings store refused the write";
        m_catalog->setLoading(false);
        showError(QStringLiteral("Gagal mengubah mode POS. Coba lagi."));
        return;
    }
    // m_mode keeps the value the terminal was given, so calling open() again returns to that one
    // unless setMode() was called in between.
    m_currentMode = mode;
    m_catalog->setLoading(false);
    emit modeChanged();
    snack(QStringLiteral("Berhasil beralih ke Mode ") + pos::modeName(mode), QStringLiteral("accent"), QStringLiteral("check"),
          2000);
    if (mode == 1)
        fetchTables();
    else if (mode == 2)
        emit searchFocusRequested();
}

void PosTerminalScreen::setSheetInUse(bool inUse)
{
    // An unchanged value stops here, so the parts and the bindings hear only real changes.
    if (inUse == m_sheetInUse)
        return;
    m_sheetInUse = inUse;
    // The checkout and the Resto service both learn the new state before sheetInUseChanged reaches
    // the view.
    m_cartCheckout->setHeld(inUse);
    m_resto->setSheetInUse(inUse);
    emit sheetInUseChanged();
}

void PosTerminalScreen::showError(const QString &message)
{
    snack(message, QStringLiteral("error"), QStringLiteral("warning"), 4000);
}

void PosTerminalScreen::showSuccess(const QString &message)
{
    snack(message, QStringLiteral("success"), QStringLiteral("check"), 4000);
}

// The terminal's own messages leave through here, while those of most parts are connected straight
// to snackRequested. A limit or filter added here would therefore miss the latter.
void PosTerminalScreen::snack(const QString &message, const QString &kind, const QString &icon, int durationMs, bool queued)
{
    emit snackRequested(message, kind, icon, durationMs, queued);
}
