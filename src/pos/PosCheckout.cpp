// Around the terminal's sales: the cart's checkout wired to the customer and the cart, the
// success sheet with its receipt, printing texts, the image export and the e-mail. The cart's
// checkout and its sale POST live in CartCheckout.
#include "PosTerminalScreen.h"

#include "ApiClient.h"
#include "CartCheckout.h"
#include "Checkout.h"
#include "Clock.h"
#include "FileSaverHelper.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "ReceiptLogo.h"

#include <QBuffer>
#include <QDebug>

// ---- checkout sheet -----------------------------------------------------------------------

CartCheckout::Customer PosTerminalScreen::checkoutCustomer() const
{
    return CartCheckout::Customer{m_customer->customerType(), m_customer->selectedMember(), m_customer->walkinName(),
                                  m_customer->memberPickAwaited()};
}

// Creates the checkout as a child of this screen and wires it both ways. Connections into the
// checkout use it as context object, so they end with it. setSheetInUse uses m_cartCheckout
// without a check, so this has to run before the first change of that state.
void PosTerminalScreen::setUpCartCheckout()
{
    auto *c = new CartCheckout(m_cart->items(), this);
    m_cartCheckout = c;
    // Inputs: the totals, the customer, the session and the shift, as they change.
    connect(m_cart, &TerminalCart::totalsChanged, c, [this, c] { c->setTotals(m_cart->totals()); });
    // Shared by both customer signals and sends the whole customer each time, so type, member and
    // name come from the same moment.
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
    // Signal to signal: a refused name makes the customer announce its present name again. The
    // connection above then hands that name back to the checkout, so both sides hold the same one.
    connect(c, &CartCheckout::walkinNameRefused, m_customer, &TerminalCustomer::walkinNameChanged);
    connect(c, &CartCheckout::errorRaised, this, &PosTerminalScreen::showError);
    connect(c, &CartCheckout::noticeRaised, this, &PosTerminalScreen::showSuccess);
    connect(c, &CartCheckout::saleCompleted, this,
            [this](const ReceiptData &data, const QList<CartItem> &lines, bool fromCart) {
                // Only a sale made from the cart empties it and resets the customer. A sale that
                // came another way leaves the cart now being filled as it is.
                if (fromCart) {
                    m_cart->clear();
                    m_customer->setWalkinName(QString());
                    m_customer->setCustomerType(QStringLiteral("walkin"));
                }
                showSuccessDialog(data, lines, false);
            });
    // The sale set aside lives in the store; the counter is free for the next customer.
    connect(c, &CartCheckout::saleSetAside, this, [this](const QString &message) {
        // The same reset as after a completed cart sale, but with a message in place of the
        // receipt sheet.
        m_cart->clear();
        m_customer->setWalkinName(QString());
        m_customer->setCustomerType(QStringLiteral("walkin"));
        showSuccess(message);
    });
    // Due while a sheet is in use: said calmly, never as an error.
    connect(c, &CartCheckout::asideWaiting, this, [this](const QString &message) {
        snack(message, QStringLiteral("plain"), QStringLiteral("info"), 6000, true);
    });
    connect(c, &CartCheckout::previewRequested, this, [this](const ReceiptData &data, const QList<CartItem> &lines) {
        showSuccessDialog(data, lines, true);
    });
    // The signals report later changes only, so the present totals and customer are pushed once
    // here. Session and shift are passed on by this function only when their signals fire.
    c->setTotals(m_cart->totals());
    c->setCustomer(checkoutCustomer());
}

void PosTerminalScreen::setSheetInUse(bool inUse)
{
    // An unchanged value stops here, so the holds and the signal follow real changes only.
    if (inUse == m_sheetInUse)
        return;
    // Stored before the calls below, so whatever they reach already reads the new state.
    m_sheetInUse = inUse;
    m_cartCheckout->setHeld(inUse);
    holdTableRoads();
    emit sheetInUseChanged();
}

// ---- success sheet ------------------------------------------------------------------------

QList<receipt::ReceiptLine> PosTerminalScreen::successLines() const
{
    QList<receipt::ReceiptLine> lines;
    for (const auto &item : m_success.items)
        lines.append(item.toReceiptLine());
    return lines;
}

// Opens the sheet for a finished sale or, with isDraft, for a preview. m_success is filled before
// the signals go out, because receiptView and the ticket texts read from it rather than from
// arguments.
void PosTerminalScreen::showSuccessDialog(const ReceiptData &data, const QList<CartItem> &items, bool isDraft)
{
    m_success.open = true;
    m_success.isDraft = isDraft;
    m_success.data = data;
    m_success.items = items;
    holdTableRoads();
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    // Has to come after m_success.items is set: successLines reads the stored items, and an
    // earlier call would print the previous sale's lines.
    m_success.struk = receipt::buildPlainTextStruk(data, user, successLines());
    // Clears the address typed for the previous receipt, so it cannot carry over to this customer.
    setReceiptEmail(QString());
    emit successChanged();
    emit successRequested();
}

void PosTerminalScreen::closeSuccessDialog()
{
    // A second close does nothing, so successClosed goes out once for each opening.
    if (!m_success.open)
        return;
    // Only the open flag falls. The data and items stay, so receiptView can still answer after the
    // sheet has closed.
    m_success.open = false;
    emit successChanged();
    emit successClosed();
    // A paid table leaves its page: back to the tables as they now are.
    if (m_tablesAfterReceipt && !m_success.isDraft) {
        // Cleared before leaving, so the flag serves one receipt. Closing a draft preview does not
        // reach this and leaves the flag set for the real receipt.
        m_tablesAfterReceipt = false;
        leaveToTables();
    }
    holdTableRoads(); // a table write due meanwhile comes back over the page it now leads to
}

QVariantMap PosTerminalScreen::receiptView() const
{
    // Empty only when the sheet is closed and holds no data; a closed sheet with a past sale still
    // gives its view.
    if (!m_success.open && m_success.data.isEmpty())
        return {};
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    QVariantMap view = receipt::saleReceiptView(pos::receiptViewFields(m_success.data, user, successLines()));
    // A logo: the cached bytes when they decode, else the sale's own logo from the server.
    QString logoData, logoUrl;
    if (!m_logo.isEmpty() && !QImage::fromData(m_logo).isNull())
        logoData = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_logo.toBase64());
    const QJsonValue logo = m_success.data.value(QLatin1String("business_logo"));
    if (logoData.isEmpty() && logo.isString() && !logo.toString().isEmpty())
        logoUrl = ReceiptLogo::posRealLogoUrl(logo.toString(), baseUrl());
    // Both keys are always present, and at most one is filled, since the URL is looked up only
    // when logoData is empty.
    view.insert(QStringLiteral("logoData"), logoData);
    view.insert(QStringLiteral("logoUrl"), logoUrl);
    return view;
}

// Built afresh on each call with the current ticketContext, unlike m_success.struk, which is fixed
// when the sheet opens.
QString PosTerminalScreen::kitchenTicketText() const
{
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    return receipt::buildPlainTextKitchenStruk(m_success.data, user, successLines(), ticketContext());
}

QString PosTerminalScreen::baristaTicketText() const
{
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    return receipt::buildPlainTextBaristaStruk(m_success.data, user, successLines(), ticketContext());
}

void PosTerminalScreen::setReceiptEmail(const QString &e)
{
    if (e == m_receiptEmail)
        return;
    m_receiptEmail = e;
    emit receiptEmailChanged();
}

void PosTerminalScreen::sendReceiptEmailTapped()
{
    // Only the address sent is trimmed; the field keeps what was typed.
    const QString address = m_receiptEmail.trimmed();
    if (address.isEmpty()) {
        showError(QStringLiteral("Silakan masukkan alamat email terlebih dahulu."));
        return;
    }
    // Only a real invoice id: a text or a split receipt's 0 would mail someone else's receipt.
    const auto id = pos::receiptEmailId(m_success.data);
    if (!id) {
        showError(QStringLiteral("No. Invoice tidak valid untuk pengiriman email."));
        return;
    }
    // The task is not awaited: this returns while the request is still under way, and the outcome
    // is reported from within sendReceiptEmail.
    sendReceiptEmail(*id, address);
}

// The address is taken by value because the coroutine keeps its own copy across co_await, when the
// caller's local is already gone.
QCoro::Task<void> PosTerminalScreen::sendReceiptEmail(qint64 invoiceId, QString address)
{
    ApiRequest req = request(QStringLiteral("/pos/receipt/") + QString::number(invoiceId) + QStringLiteral("/email"));
    req.method = "POST";
    req.json = QJsonObject{{QStringLiteral("email"), address}};
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (r.ok()) {
        snack(QStringLiteral("Struk berhasil dikirim ke email!"), QStringLiteral("accent"), QStringLiteral("check"), 4000);
        co_return;
    }
    // No answer at all is told apart from an answer that refuses, which may carry its own message
    // below.
    if (!r.answered()) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal mengirim email."));
        co_return;
    }
    const QJsonValue m = r.object().value(QLatin1String("message"));
    // A message that is present but not text counts as a broken answer and gets the network
    // wording. An absent one passes on to the general text below.
    if (json::isPresent(m) && !m.isString()) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal mengirim email."));
        co_return;
    }
    const QString message = r.message();
    showError(message.isEmpty() ? QStringLiteral("Gagal mengirim email.") : message);
}

// Encodes to PNG in memory before anything is saved. A null image or a failed encoding returns
// false without a toast; a failed save returns false after showing its error.
bool PosTerminalScreen::saveReceiptImage(const QImage &image)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        return false;
    const QJsonValue invoice = m_success.data.value(QLatin1String("invoice_no"));
    // Invoice "INV-7" gives struk_INV-7.png. Without an invoice number the current time in
    // milliseconds takes its place, so such files still get differing names.
    const QString number = json::isPresent(invoice) ? json::text(invoice)
                                                    : QString::number(Clock::now().toMSecsSinceEpoch());
    const SaveResult saved = FileSaverHelper::saveImage(QStringLiteral("struk_") + number + QStringLiteral(".png"), png);
    if (!saved.ok) {
        showToast(QStringLiteral("Error: ") + saved.error, true);
        return false;
    }
    showToast(QStringLiteral("Struk berhasil diunduh sebagai gambar"));
    return true;
}
