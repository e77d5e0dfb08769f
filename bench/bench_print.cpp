// How long it takes to build and encode one receipt print job with a 384 x 200 logo (the width
// of a 58 mm printer head), and how long one such job takes on the wire with the shipped pauses.
#include "Clock.h"
#include "PrinterHelper.h"
#include "ReceiptText.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>

#include <QCoroTask>

#include <cstdio>

namespace {

// Draws three overlapping shapes on a transparent canvas, one of them half-transparent grey, so
// the picture holds full, partial and zero alpha as well as antialiased edges. With marked set,
// the corner pixel, which no shape reaches, turns opaque black. That gives a second picture of the
// same size and nearly the same content whose PNG bytes differ.
QByteArray logoPng(bool marked = false)
{
    QImage img(384, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xFF, 0x6D, 0x00));
    p.drawEllipse(QRectF(20, 20, 160, 160));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(200, 40, 160, 120), 20, 20);
    p.setBrush(QColor(0x80, 0x80, 0x80, 0x80));
    p.drawRect(QRectF(60, 60, 260, 80));
    // The painter lets go of the image here, before the pixel write and the save below use it.
    p.end();
    if (marked)
        img.setPixel(0, 0, qRgba(0, 0, 0, 255));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which Qt could tell it.
    img.save(&buf, "PNG");
    return bytes;
}

// Builds a long receipt of 25 lines with two add-ons each. The total and tax in data are fixed
// figures, not sums of the lines, so changing a price or quantity below leaves them as they are.
QString receiptText()
{
    QList<receipt::ReceiptLine> lines;
    for (int i = 0; i < 25; ++i) {
        receipt::ReceiptLine l;
        l.productName = QStringLiteral("Produk Nomor %1 Spesial").arg(i + 1);
        l.variantName = QStringLiteral("Besar");
        l.addons = {{QStringLiteral("Keju"), Money::fromRupiah(3000)},
                    {QStringLiteral("Telur"), Money::fromRupiah(4000)}};
        // Quantities run 1, 2, 3, 1 and so on, and unit prices climb from 15,000 on the first line
        // to 27,000 on the last.
        l.qty = 1 + i % 3;
        l.unitPrice = Money::fromRupiah(15000 + 500 * i);
        lines << l;
    }
    const QJsonObject data{{QStringLiteral("invoice_no"), QStringLiteral("INV/2024/000123")},
                           {QStringLiteral("created_at"), QStringLiteral("2024-05-01 09:05:07")},
                           {QStringLiteral("total"), 812500},
                           {QStringLiteral("tax"), 73864},
                           {QStringLiteral("branch_address"),
                            QStringLiteral("Jl. Merdeka No. 123, Kelurahan Sukamaju, Bandung")}};
    return receipt::buildPlainTextStruk(data, QJsonObject(), lines);
}

// Gives the mean, not a median, so one slow call is spread over all rounds: a 3 ms hiccup in 200
// rounds adds 15 us to the figure. The number of rounds must be above zero, as it is the divisor.
template <typename F>
double perCallMicros(int rounds, F &&f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i)
        f();
    return double(t.nsecsElapsed()) / 1000.0 / rounds;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // A platform already set in the environment is kept; otherwise the run needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QByteArray logo = logoPng();
    const int rounds = 200;

    QString text;
    // The text of the last round stays in text, which the encoding step and the wire job below
    // both use.
    const double textUs = perCallMicros(rounds, [&] { text = receiptText(); });
    // Two logos taken in turns: every call decodes its picture anew.
    const QByteArray otherLogo = logoPng(true);
    QByteArray raster;
    int turn = 0;
    const double newLogoUs = perCallMicros(rounds, [&] {
        // The counter is raised first, so call 1 takes otherLogo and call 200 takes logo, the very
        // picture the next measurement repeats.
        raster = PrinterHelper::buildLogoBitmapBytes(++turn % 2 ? otherLogo : logo);
    });
    const double rasterUs = perCallMicros(rounds, [&] { raster = PrinterHelper::buildLogoBitmapBytes(logo); });
    // The picture's decoding alone, the floor of a logo not seen before.
    const double decodeUs = perCallMicros(rounds, [&] { QImage img; img.loadFromData(logo); });
    QByteArray encoded;
    const double encodeUs = perCallMicros(rounds, [&] { encoded = PrinterHelper::encodeText(text); });
    QByteArray job;
    const double jobUs = perCallMicros(rounds, [&] {
        // Builds the receipt text again inside the timed call, so this figure covers text, logo
        // and encoding together.
        job = PrinterHelper::jobBytes(PrinterHelper::buildJob(receiptText(), logo));
    });

    // Rounds up for the raster and the text separately, as a part-filled slice is not shared
    // between them: 600 and 600 bytes count as 2 + 2 = 4 slices, while 1,200 bytes in one run
    // would be 3.
    const int slices = int((raster.size() + 511) / 512 + (encoded.size() + 511) / 512);
    std::printf("bench_print: logo 384x200 (%lld bytes PNG), receipt %lld characters, %d rounds\n",
                static_cast<long long>(logo.size()), static_cast<long long>(text.size()), rounds);
    std::printf("  build receipt text      %9.1f us\n", textUs);
    std::printf("  logo to raster          %9.1f us  (%lld bytes; the logo of every receipt)\n", rasterUs,
                static_cast<long long>(raster.size()));
    std::printf("  a new logo to raster    %9.1f us  (of which PNG decoding %.1f us)\n", newLogoUs, decodeUs);
    std::printf("  encode text (CR LF)     %9.1f us  (%lld bytes)\n", encodeUs, static_cast<long long>(encoded.size()));
    std::printf("  whole job, built        %9.1f us  (%lld bytes, %d slices of 512)\n", jobUs,
                static_cast<long long>(job.size()), slices);

    // One job to a loopback listener with the shipped pauses: the wire time a cashier waits.
    QTcpServer printer;
    QByteArray received;
    // Port 0 lets the system choose a free port, which is then handed to the helper. If listening
    // fails, the wire line is left out and the program still returns 0.
    if (printer.listen(QHostAddress::LocalHost, 0)) {
        QObject::connect(&printer, &QTcpServer::newConnection, [&] {
            QTcpSocket *s = printer.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [&received, s] { received += s->readAll(); });
        });
        PrinterHelper::setPort(printer.serverPort());
        QElapsedTimer t;
        t.start();
        // waitFor runs the event loop until the job ends. The listener lives in this same thread,
        // so its handlers above can accept the connection and collect bytes only while that loop
        // turns.
        const PrintResult r = QCoro::waitFor(PrinterHelper::printToWifi(QStringLiteral("127.0.0.1"), text, logo));
        const qint64 ms = t.elapsed();
        std::printf("  job on the wire         %9lld ms  (%s, %lld bytes received; pauses %d ms a slice, %d ms settle)\n",
                    static_cast<long long>(ms), r.ok ? "printed" : qPrintable(r.error),
                    static_cast<long long>(received.size()), timing().printerChunkPause, timing().printerSettle);
    }
    return 0;
}
