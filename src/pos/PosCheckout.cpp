// The terminal's road from a cart to a sale: the discount dialog, the checkout sheet, the sale
// POST, the success sheet with its receipt, printing texts, the image export and the e-mail.
#include "PosTerminalScreen.h"

#include "ApiClient.h"
#include "Checkout.h"
#include "Clock.h"
#include "FileSaverHelper.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "ReceiptLogo.h"
#include "RoleRules.h"

#include <QBuffer>
#include <QDebug>

namespace {

QString rp(Money m)
{
    return QStringLiteral("Rp ") + formatRupiah(m);
}

const QString kPaymentNetworkError = QStringLiteral("Kesalahan jaringan saat memproses transaksi.");

} // namespace

// ---- discount dialog ----------------------------------------------------------------------

QString PosTerminalScreen::discountInitialText() const
{
    return m_discountValue > 0 ? QString::number(static_cast<qint64>(m_discountValue)) : QString();
}

bool PosTerminalScreen::applyDiscount(const QString &typed, const QString &type)
{
    const QString kind = type == QLatin1String("percent") ? type : QStringLiteral("fixed");
    const QString refusal = pos::discountRefusal(typed, kind, totals().subtotal);
    if (!refusal.isEmpty()) {
        showError(refusal);
        return false;
    }
    m_discountType = kind;
    setDiscountValue(pos::discountValueOf(typed, kind));
    emit checkoutChanged();
    return true;
}

void PosTerminalScreen::removeDiscount()
{
    m_discountType = QStringLiteral("fixed");
    setDiscountValue(0);
    emit checkoutChanged();
}

// ---- checkout sheet -----------------------------------------------------------------------

QList<Money> PosTerminalScreen::getPaymentSuggestions(Money total)
{
    return pos::paymentSuggestions(total);
}

bool PosTerminalScreen::kasbonAllowed() const
{
    return session() && hasKasbonPermission(QJsonValue(session()->userRecord()));
}

QString PosTerminalScreen::payMethod() const
{
    if (m_checkout.method == QLatin1String("kasbon") && !kasbonAllowed())
        return QStringLiteral("cash");
    return m_checkout.method;
}

QVariantList PosTerminalScreen::cashSuggestions() const
{
    const Money total = totals().total;
    QVariantList out;
    for (const Money &m : getPaymentSuggestions(total))
        out.append(m == total ? QStringLiteral("Uang Pas") : rp(m));
    return out;
}

QString PosTerminalScreen::changeText() const
{
    return cashChange(m_checkout.paid, totals().total).text;
}

bool PosTerminalScreen::changeShort() const
{
    return m_checkout.paid < totals().total;
}

bool PosTerminalScreen::canPay() const
{
    return !m_checkout.processing && (payMethod() != QLatin1String("cash") || !changeShort());
}

void PosTerminalScreen::setCheckoutNotes(const QString &n)
{
    m_checkout.notes = n;
    emit checkoutChanged();
}

void PosTerminalScreen::setSendEmail(bool on)
{
    m_checkout.sendEmail = on;
    emit checkoutChanged();
}

void PosTerminalScreen::setCheckoutEmail(const QString &e)
{
    m_checkout.email = e;
    emit checkoutChanged();
}

void PosTerminalScreen::showCheckoutSheet()
{
    const Money total = totals().total;
    m_checkout = Checkout{};
    m_checkout.open = true;
    m_checkout.paid = total;
    m_checkout.amountText = pos::wholeDigits(total);
    if (m_customerType == QLatin1String("member"))
        m_checkout.email = pos::memberEmail(m_selectedMember);
    emit checkoutChanged();
    emit checkoutRequested();
}

bool PosTerminalScreen::closeCheckoutSheet()
{
    // A sale on its way must land somewhere: the sheet stays until its answer is applied.
    if (m_checkout.processing)
        return false;
    m_checkout.open = false;
    emit checkoutChanged();
    return true;
}

void PosTerminalScreen::choosePayMethod(const QString &method)
{
    if (method == QLatin1String("cash")) {
        m_checkout.method = method;
    } else if (method == QLatin1String("qris") || (method == QLatin1String("kasbon") && kasbonAllowed())) {
        m_checkout.method = method;
        m_checkout.paid = totals().total;
        m_checkout.amountText = pos::wholeDigits(m_checkout.paid);
    }
    emit checkoutChanged();
}

void PosTerminalScreen::typeAmount(const QString &text)
{
    m_checkout.amountText = text;
    m_checkout.paid = parseTypedRupiah(text).value_or(Money());
    emit checkoutChanged();
}

void PosTerminalScreen::pickSuggestion(int index)
{
    const auto list = getPaymentSuggestions(totals().total);
    if (index < 0 || index >= list.size())
        return;
    m_checkout.paid = list.at(index);
    m_checkout.amountText = pos::wholeDigits(m_checkout.paid);
    emit checkoutChanged();
}

void PosTerminalScreen::chooseCheckoutCustomer(const QString &type)
{
    setCustomerType(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_checkout.email = m_customerType == QLatin1String("member") ? pos::memberEmail(m_selectedMember) : QString();
    emit checkoutChanged();
}

void PosTerminalScreen::chooseCheckoutMember(int index)
{
    selectMember(index);
    m_checkout.email = pos::memberEmail(m_selectedMember);
    emit checkoutChanged();
}

void PosTerminalScreen::setCheckoutError(const QString &message)
{
    m_checkout.error = message;
    emit checkoutChanged();
}

QJsonObject PosTerminalScreen::orderBodyNow()
{
    const pos::CartTotals t = totals();
    pos::OrderInput in;
    in.branchId = branchId();
    in.notes = m_checkout.notes;
    in.discount = t.discount;
    in.tax = t.tax;
    in.customerType = m_customerType;
    in.member = m_selectedMember;
    in.walkinName = m_walkinName;
    in.cart = m_cart->lines();
    in.sendEmail = m_checkout.sendEmail;
    in.email = m_checkout.email;
    in.method = payMethod();
    in.paid = m_checkout.paid;
    const QJsonObject withoutReference = pos::orderBody(in);
    if (!m_sale || m_sale->body != withoutReference) {
        // A different sale: a new key, and a new reference for a non-cash payment.
        const QString reference = in.method == QLatin1String("cash")
                                      ? QString()
                                      : QStringLiteral("POS-REF-") + QString::number(Clock::now().toMSecsSinceEpoch());
        m_sale = SaleAttempt{withoutReference, ApiRequest::newIdempotencyKey(), reference};
    }
    in.referenceNo = m_sale->reference;
    return pos::orderBody(in);
}

QCoro::Task<void> PosTerminalScreen::submitPayment()
{
    if (m_checkout.processing)
        co_return;
    if (payMethod() == QLatin1String("kasbon")
        && (m_customerType != QLatin1String("member") || !m_selectedMember)) {
        setCheckoutError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        co_return;
    }
    m_checkout.processing = true;
    m_checkout.error.clear();
    emit checkoutChanged();

    ApiRequest req;
    req.method = "POST";
    req.base = baseUrl();
    req.path = QStringLiteral("/orders");
    req.token = token();
    req.json = orderBodyNow();
    req.idempotencyKey = m_sale->key;
    req.timeoutMs = timing().request;
    if (const auto branch = branchId()) {
        const QByteArray id = QByteArray::number(*branch);
        req.headers.append({"X-Branch-Id", id});
        req.headers.append({"X-Branch-ID", id});
    }
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));

    // A 201 means the server stored the sale, even when its body cannot be read.
    const bool stored = (r.answered() || r.kind == ApiResult::Kind::NotJson)
                        && (r.status == 201 || (r.answered() && r.status == 200 && r.statusTrue()));
    if (stored) {
        const QJsonValue data = r.data();
        completeSale(data.toObject(), r.answered() && (data.isObject() || data.isUndefined() || data.isNull()));
        co_return;
    }
    QString message = kPaymentNetworkError;
    if (r.answered()) {
        const QJsonValue m = r.object().value(QLatin1String("message"));
        if (!json::isPresent(m) || (m.isString() && m.toString().isEmpty()))
            message = QStringLiteral("Gagal memproses transaksi.");
        else if (m.isString())
            message = m.toString();
    }
    m_checkout.processing = false;
    showError(message);
    setCheckoutError(message);
}

void PosTerminalScreen::completeSale(const QJsonObject &answerData, bool answerReadable)
{
    const QString method = payMethod();
    const Money paid = m_checkout.paid;
    const QString customer = pos::customerText(m_customerType, m_selectedMember, m_walkinName);
    const QList<CartItem> items = m_cart->lines();
    ReceiptData data;
    if (answerReadable) {
        data = pos::completedSaleReceipt(answerData, method, paid, customer);
    } else {
        const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
        data = pos::localReceipt(user, totals(), method, paid, customer, Clock::now(), false);
        showError(QStringLiteral("Transaksi tersimpan, tetapi jawaban server tidak terbaca. "
                                 "Periksa nomor invoice di riwayat transaksi."));
    }
    // The sale is done: its key and reference go with it.
    m_sale.reset();
    m_cart->clear();
    setWalkinName(QString());
    setCustomerType(QStringLiteral("walkin"));
    m_checkout.processing = false;
    m_checkout.open = false;
    emit checkoutChanged();
    showSuccessDialog(data, items, false);
}

void PosTerminalScreen::previewReceipt()
{
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    const QString customer = pos::customerText(m_customerType, m_selectedMember, m_walkinName);
    showSuccessDialog(pos::localReceipt(user, totals(), payMethod(), m_checkout.paid, customer, Clock::now(), true),
                      m_cart->lines(), true);
}

// ---- success sheet ------------------------------------------------------------------------

QList<receipt::ReceiptLine> PosTerminalScreen::successLines() const
{
    QList<receipt::ReceiptLine> lines;
    for (const auto &item : m_success.items)
        lines.append(item.toReceiptLine());
    return lines;
}

void PosTerminalScreen::showSuccessDialog(const ReceiptData &data, const QList<CartItem> &items, bool isDraft)
{
    m_success.open = true;
    m_success.isDraft = isDraft;
    m_success.data = data;
    m_success.items = items;
    const QJsonObject user = session() ? session()->userRecord() : QJsonObject();
    m_success.struk = receipt::buildPlainTextStruk(data, user, successLines());
    setReceiptEmail(QString());
    emit successChanged();
    emit successRequested();
}

void PosTerminalScreen::closeSuccessDialog()
{
    if (!m_success.open)
        return;
    m_success.open = false;
    emit successChanged();
    emit successClosed();
    // A paid table leaves its page: back to the tables as they now are.
    if (m_tablesAfterReceipt && !m_success.isDraft) {
        m_tablesAfterReceipt = false;
        setRestoView(QStringLiteral("tables"));
        fetchTables();
    }
}

QVariantMap PosTerminalScreen::receiptView() const
{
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
    view.insert(QStringLiteral("logoData"), logoData);
    view.insert(QStringLiteral("logoUrl"), logoUrl);
    return view;
}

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
    sendReceiptEmail(*id, address);
}

QCoro::Task<void> PosTerminalScreen::sendReceiptEmail(qint64 invoiceId, QString address)
{
    ApiRequest req;
    req.method = "POST";
    req.base = baseUrl();
    req.path = QStringLiteral("/pos/receipt/") + QString::number(invoiceId) + QStringLiteral("/email");
    req.token = token();
    req.json = QJsonObject{{QStringLiteral("email"), address}};
    req.timeoutMs = timing().request;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (r.ok()) {
        snack(QStringLiteral("Struk berhasil dikirim ke email!"), QStringLiteral("accent"), QStringLiteral("check"), 4000);
        co_return;
    }
    if (!r.answered()) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal mengirim email."));
        co_return;
    }
    const QJsonValue m = r.object().value(QLatin1String("message"));
    if (json::isPresent(m) && !m.isString()) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal mengirim email."));
        co_return;
    }
    const QString message = r.message();
    showError(message.isEmpty() ? QStringLiteral("Gagal mengirim email.") : message);
}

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
