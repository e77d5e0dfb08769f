/*
 * Turns a row's id into a receipt on screen: the id is checked, the order is fetched, the answer
 * becomes either an order or a message, and the order's texts leave through invoiceReady. Saving
 * the picture is a separate, later step that works only from the image and file name it is handed.
 * Failures of both paths reach the user through errorShown, except an empty capture, which stays
 * silent.
 */
#include "OwnerReceiptFlow.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "Logging.h"
#include "OwnerRecords.h"
#include "PngExport.h"
#include "ReceiptLogo.h"

namespace {
const QString kRefused = QStringLiteral("Gagal memuat detail transaksi.");
const QString kNetwork = QStringLiteral("Kesalahan jaringan saat memuat detail.");
} // namespace

OrderDetailOutcome readOrderDetailAnswer(const ApiResult &r)
{
    // The order of the checks picks the message: no answer at all is a network fault, a refusal
    // may carry the server's own words, and a success without an object has no order to show, so
    // it reads as a network fault too.
    if (!r.answered())
        return {std::nullopt, kNetwork};
    if (!r.ok())
        return {std::nullopt, owner::refusalText(r, kRefused)};
    if (!r.data().isObject())
        return {std::nullopt, kNetwork};
    return {r.data().toObject(), {}};
}

OwnerReceiptFlow::OwnerReceiptFlow(QObject *parent)
    : SessionScreen(parent), m_logo(ReceiptLogo::storedLogoBytes().value_or(QByteArray()))
{
}

QString OwnerReceiptFlow::logoSource() const
{
    // Without a logo the whole source must be empty, as a bare data prefix would look like an
    // image that is there.
    return m_logo.isEmpty() ? QString() : QStringLiteral("data:image/png;base64,") + QString::fromLatin1(m_logo.toBase64());
}

void OwnerReceiptFlow::showOrderDetail(const QVariant &id)
{
    const std::optional<qint64> whole = json::wholeOpt(QJsonValue::fromVariant(id));
    if (!whole || *whole < 1) {
        emit errorShown(kRefused); // never "/orders/0"
        return;
    }
    load(*whole);
}

QVariantMap OwnerReceiptFlow::receiptFor(const QJsonObject &order) const
{
    QVariantMap m = OwnerReceipt::viewModel(order, style());
    m.insert(QStringLiteral("text"), OwnerReceipt::plainText(order, style()));
    m.insert(QStringLiteral("fileName"), OwnerReceipt::imageFileName(order));
    return m;
}

QCoro::Task<void> OwnerReceiptFlow::load(qint64 id)
{
    m_loading = true;
    emit loadingChanged();
    // The process-wide address is read anew for each sale, so a change between two openings takes
    // effect.
    const QString base = m_apiBase.isEmpty() ? currentApiBaseUrl() : m_apiBase;
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/orders/") + QString::number(id),
                                                                         owner::tokenOf(session()), {}, timing().request, this));
    // Loading ends before the result goes out, so a handler of invoiceReady or errorShown already
    // finds isLoadingDetail false.
    m_loading = false;
    emit loadingChanged();
    const OrderDetailOutcome out = readOrderDetailAnswer(r);
    if (out.order)
        emit invoiceReady(receiptFor(*out.order));
    else
        emit errorShown(out.error);
}

bool OwnerReceiptFlow::saveImage(const QImage &image, const QString &fileName)
{
    if (image.isNull())
        return false; // nothing was captured: nothing to save and nothing to say
    const SaveResult saved = PngExport::save(image, fileName);
    if (!saved.ok) {
        qCWarning(lcApp).noquote() << "receipt image:" << saved.error;
        emit errorShown(QStringLiteral("Gagal menyimpan gambar struk."));
        return false;
    }
    emit imageSaved(saved.path);
    return true;
}
