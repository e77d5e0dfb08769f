/*
 * Sorts server answers into data or a message to show, and runs what the history lists share: the
 * cached logo, further pages and the opening of one stored sale. A good detail answer becomes
 * m_receipt, and the on-screen receipt, the printed text and the image's file name are all derived
 * from that one record. A derived screen supplies fetchList and starts its own first page, since
 * start here reads only the logo. A failed detail fetch leaves the receipt opened before in place.
 */
#include "HistoryScreenBase.h"

#include <QBuffer>
#include <QJsonArray>

#include "ApiClient.h"
#include "Clock.h"
#include "FileSaverHelper.h"
#include "Format.h"
#include "Guarded.h"
#include "HistoryRules.h"
#include "Json.h"
#include "Logging.h"
#include "ReceiptLogo.h"

// The message key is tested before the status, so a message that is present but not text gives the
// network text even on a successful answer. A refusal shows the server's own words, or the default
// when they are empty.
std::variant<QJsonObject, QString> orderDetailOutcome(const ApiResult &r)
{
    const QString network = QStringLiteral("Kesalahan jaringan saat memuat detail.");
    if (!r.answered())
        return network;
    const QJsonValue message = r.object().value(QLatin1String("message"));
    if (json::isPresent(message) && !message.isString())
        return network;
    if (r.ok()) {
        if (!r.data().isObject())
            return network;
        return r.data().toObject();
    }
    const QString m = r.message();
    return m.isEmpty() ? QStringLiteral("Gagal memuat detail transaksi.") : m;
}

std::variant<QJsonArray, QString> listPageOutcome(const ApiResult &r, const QString &listKey,
                                                  const QString &refused, const QString &failedText)
{
    if (!r.answered() || !r.body.isObject())
        return failedText;
    if (!r.ok()) {
        const QString m = r.message();
        return m.isEmpty() ? refused : m;
    }
    const QJsonValue data = r.data();
    if (!data.isObject())
        return failedText;
    const QJsonValue rows = data.toObject().value(listKey);
    // A missing list is an empty page and no failure: 0 rows is fewer than kHistoryPageSize, so
    // paging ends there.
    if (!json::isPresent(rows))
        return QJsonArray();
    if (!rows.isArray())
        return failedText;
    return rows.toArray();
}

HistoryScreenBase::HistoryScreenBase(QObject *parent) : SessionScreen(parent) {}

QString HistoryScreenBase::token() const
{
    return session() ? session()->token() : QString();
}

void HistoryScreenBase::start()
{
    loadCachedLogo();
}

void HistoryScreenBase::loadMore()
{
    if (m_paging.wantsMore())
        fetchList(true);
}

void HistoryScreenBase::loadCachedLogo()
{
    // Read once; bytes that are no image still count and fail only when drawn.
    if (const auto bytes = ReceiptLogo::storedLogoBytes()) {
        m_logo = *bytes;
        emit logoChanged();
    }
}

void HistoryScreenBase::showOrderDetail(qint64 orderId)
{
    // The flag is set before the fetch first waits, so a second tap while a sale loads is dropped
    // and cannot swap the receipt.
    if (m_detailBusy)
        return;
    fetchOrderDetail(orderId);
}

QCoro::Task<void> HistoryScreenBase::fetchOrderDetail(qint64 orderId)
{
    m_detailBusy = true;
    emit detailBusyChanged();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(
        sessionApiBase(), QStringLiteral("/orders/") + QString::number(orderId), token(), {}, timing().request, this));
    m_detailBusy = false;
    emit detailBusyChanged();
    const auto outcome = orderDetailOutcome(r);
    if (const auto *message = std::get_if<QString>(&outcome)) {
        emit errorShown(*message);
        co_return;
    }
    m_receipt = OrderRecord::from(std::get<QJsonObject>(outcome));
    // The record is announced before the sheet is requested, so the sheet opens on the new sale.
    emit receiptChanged();
    emit invoiceSheetRequested();
}

void HistoryScreenBase::putLogo(QVariantMap &view, const QString &businessLogo) const
{
    QString logoData, logoUrl;
    // Decoding is tested here because loadCachedLogo keeps the bytes unchecked. At most one of the
    // two texts is filled, but both keys go into the view.
    if (!m_logo.isEmpty() && !QImage::fromData(m_logo).isNull())
        logoData = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_logo.toBase64());
    else if (!businessLogo.isEmpty())
        logoUrl = getHostRebasedUrl(businessLogo, sessionApiBase());
    view.insert(QStringLiteral("logoData"), logoData);
    view.insert(QStringLiteral("logoUrl"), logoUrl);
}

QVariantMap HistoryScreenBase::receipt() const
{
    QVariantMap v = receipt::saleReceiptView(orderReceiptFields(m_receipt));
    putLogo(v, m_receipt.businessLogo);
    return v;
}

QString HistoryScreenBase::receiptText() const
{
    return buildOrderReceiptText(m_receipt);
}

QByteArray HistoryScreenBase::pngOf(const QImage &image)
{
    QByteArray png;
    if (image.isNull())
        return png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Bytes written before a failed save are dropped, because savePng reads an empty array as the
    // failure.
    if (!image.save(&buffer, "PNG"))
        png.clear();
    return png;
}

bool HistoryScreenBase::savePng(const QImage &image, const QString &fileName, const QString &doneText)
{
    const QByteArray png = pngOf(image);
    if (png.isEmpty())
        return false;
    const SaveResult saved = FileSaverHelper::saveImage(fileName, png);
    if (!saved.ok) {
        emit toastShown(QStringLiteral("Error: ") + saved.error, true);
        return false;
    }
    emit toastShown(doneText, false);
    return true;
}

bool HistoryScreenBase::saveReceiptImage(const QImage &image)
{
    // invoiceNo already holds "-" when none was sent, so the flag tells that placeholder from a
    // real number.
    return savePng(image, exportFileName(QStringLiteral("struk_"), m_receipt.invoiceNo, m_receipt.hasInvoiceNo),
                   QStringLiteral("Struk berhasil diunduh sebagai gambar"));
}
