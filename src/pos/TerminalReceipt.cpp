/*
 * Holds one receipt at a time and derives what is shown, printed, mailed or exported from it. The
 * show method stores the sale, and the plain text, the view map and both tickets are then built
 * from that same stored data, its cart lines and the session's user record. Closing only drops the
 * open flag, so the last receipt can still be read until the next one replaces it. Logo loading
 * and mailing are coroutines that report back on this object.
 */
#include "TerminalReceipt.h"

#include "ApiClient.h"
#include "Checkout.h"
#include "Clock.h"
#include "FileSaverHelper.h"
#include "Guarded.h"
#include "Json.h"
#include "ReceiptLogo.h"
#include "TerminalSession.h"

#include <QBuffer>

TerminalReceipt::TerminalReceipt(const TerminalSession *server, QObject *parent) : QObject(parent), m_server(server) {}

// Without a session this is an empty object, so the text builders still get a record to read.
QJsonObject TerminalReceipt::user() const
{
    return m_server->session() ? m_server->session()->userRecord() : QJsonObject();
}

QList<receipt::ReceiptLine> TerminalReceipt::lines() const
{
    QList<receipt::ReceiptLine> lines;
    for (const auto &item : m_items)
        lines.append(item.toReceiptLine());
    return lines;
}

void TerminalReceipt::show(const ReceiptData &data, const QList<CartItem> &items, bool isDraft)
{
    m_open = true;
    m_isDraft = isDraft;
    m_data = data;
    m_items = items;
    emit opened();
    // Must follow the assignments above, because lines() reads m_items. A slot run directly by
    // opened() still sees the previous receipt's text; changed() comes once the new one is in
    // place.
    m_struk = receipt::buildPlainTextStruk(data, user(), lines());
    // Clears the address typed for the previous receipt, so this one cannot go to that customer by
    // a hurried press.
    setEmail(QString());
    emit changed();
    emit requested();
}

void TerminalReceipt::close()
{
    // A repeated close emits nothing, so listeners get one closed() for each open sheet.
    if (!m_open)
        return;
    m_open = false;
    emit changed();
    emit closed();
}

QVariantMap TerminalReceipt::view() const
{
    // Empty only while closed with no data; after a close the last receipt is still returned.
    if (!m_open && m_data.isEmpty())
        return {};
    QVariantMap view = receipt::saleReceiptView(pos::receiptViewFields(m_data, user(), lines()));
    // A logo: the cached bytes when they decode, else the sale's own logo from the server.
    QString logoData, logoUrl;
    if (!m_logo.isEmpty() && !QImage::fromData(m_logo).isNull())
        logoData = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_logo.toBase64());
    const QJsonValue logo = m_data.value(QLatin1String("business_logo"));
    if (logoData.isEmpty() && logo.isString() && !logo.toString().isEmpty())
        logoUrl = ReceiptLogo::posRealLogoUrl(logo.toString(), m_server->baseUrl());
    // Both keys are inserted even when empty, and at most one of them holds a value.
    view.insert(QStringLiteral("logoData"), logoData);
    view.insert(QStringLiteral("logoUrl"), logoUrl);
    return view;
}

QString TerminalReceipt::kitchenTicketText(const receipt::TicketContext &context) const
{
    return receipt::buildPlainTextKitchenStruk(m_data, user(), lines(), context);
}

QString TerminalReceipt::baristaTicketText(const receipt::TicketContext &context) const
{
    return receipt::buildPlainTextBaristaStruk(m_data, user(), lines(), context);
}

QCoro::Task<void> TerminalReceipt::loadLogo(bool force)
{
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = m_server->baseUrl(), bearer = m_server->token();
    const auto logo = co_await guarded(this, ReceiptLogo::loadCachedLogo(base, bearer, force, this));
    // A load without a result keeps the logo already held.
    if (logo)
        m_logo = *logo;
}

void TerminalReceipt::setEmail(const QString &e)
{
    // An unchanged value emits nothing, which stops a two-way bound field from looping.
    if (e == m_email)
        return;
    m_email = e;
    emit emailChanged();
}

void TerminalReceipt::sendEmailTapped()
{
    const QString address = m_email.trimmed();
    if (address.isEmpty()) {
        showError(QStringLiteral("Silakan masukkan alamat email terlebih dahulu."));
        return;
    }
    // Only a real invoice id: a text or a split receipt's 0 would mail someone else's receipt.
    const auto id = pos::receiptEmailId(m_data);
    if (!id) {
        showError(QStringLiteral("No. Invoice tidak valid untuk pengiriman email."));
        return;
    }
    // Not awaited: this returns while the request is still running, and the outcome arrives as a
    // snack message.
    sendEmail(*id, address);
}

QCoro::Task<void> TerminalReceipt::sendEmail(qint64 invoiceId, QString address)
{
    ApiRequest req = m_server->request(QStringLiteral("/pos/receipt/") + QString::number(invoiceId) + QStringLiteral("/email"));
    req.method = "POST";
    req.json = QJsonObject{{QStringLiteral("email"), address}};
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (r.ok()) {
        emit snackRequested(QStringLiteral("Struk berhasil dikirim ke email!"), QStringLiteral("accent"),
                            QStringLiteral("check"), 4000, false);
        co_return;
    }
    if (!r.answered()) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal mengirim email."));
        co_return;
    }
    const QJsonValue m = r.object().value(QLatin1String("message"));
    // A message that is present but no string, such as 42, cannot be shown and gets the network
    // wording.
    if (json::isPresent(m) && !m.isString()) {
        showError(QStringLiteral("Kesalahan jaringan. Gagal mengirim email."));
        co_return;
    }
    const QString message = r.message();
    showError(message.isEmpty() ? QStringLiteral("Gagal mengirim email.") : message);
}

// A null image or a failed encoding returns false without a toast; only a failed file save shows
// its error.
bool TerminalReceipt::saveImage(const QImage &image)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || png.isEmpty())
        return false;
    const QJsonValue invoice = m_data.value(QLatin1String("invoice_no"));
    // Invoice "A-7" gives struk_A-7.png; without an invoice number the current time in
    // milliseconds keeps file names apart.
    const QString number = json::isPresent(invoice) ? json::text(invoice)
                                                    : QString::number(Clock::now().toMSecsSinceEpoch());
    const SaveResult saved = FileSaverHelper::saveImage(QStringLiteral("struk_") + number + QStringLiteral(".png"), png);
    if (!saved.ok) {
        emit toastRequested(QStringLiteral("Error: ") + saved.error, true);
        return false;
    }
    emit toastRequested(QStringLiteral("Struk berhasil diunduh sebagai gambar"), false);
    return true;
}

void TerminalReceipt::showError(const QString &message)
{
    emit snackRequested(message, QStringLiteral("error"), QStringLiteral("warning"), 4000, false);
}
