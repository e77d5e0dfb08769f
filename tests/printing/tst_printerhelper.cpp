// PrinterHelper: text and logo bytes, the stored choice, and whole jobs against a FakePrinter.
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakePrinter.h"
#include "PngBytes.h"
#include "PrinterHelper.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTcpSocket>
#include <QtTest>

#include <QCoroTask>

namespace {

// Adjacent literals such as "1D7630000800" "3C00" are joined before the call, so a split only
// helps reading. fromHex skips characters that are not hex digits instead of failing.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Records the size of every write it receives.
class RecordingDevice : public QIODevice
{
public:
    // Sizes in the order of the writes. They show where the data was cut, which the joined bytes
    // could not.
    QList<qint64> writes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Returning n takes the whole write, so the caller never has a remainder to send again and one
    // entry stands for one slice.
    qint64 writeData(const char *, qint64 n) override
    {
        writes << n;
        return n;
    }
};

// The text of an ESC @ ... ESC d 5, GS V 0 job without a logo.
QByteArray plainJob(const QByteArray &textBytes)
{
    // The text must come in already encoded, with its CR LF line ends and its replacements made,
    // because nothing is converted here. A job with a logo needs alignment and raster commands as
    // well and is spelled out in its own test.
    return hex("1B40") + textBytes + hex("1B6405") + hex("1D5600");
}

// What the operating system says when nobody listens at host:port.
QString refusedText(const QString &host)
{
    // The wording of a refusal depends on the system, so it is fetched with a plain socket to the
    // same port instead of being written into the test.
    QTcpSocket s;
    s.connectToHost(host, PrinterHelper::port());
    // The result is ignored because failure is what the caller wants. The wait lets the error
    // arrive before errorString is read.
    s.waitForConnected(5000);
    return s.errorString();
}

} // namespace

// The tests go from the parts to the whole. Encoding, raster, slicing and label functions are
// called directly with small inputs, then printToWifi sends complete jobs to a FakePrinter on a
// local socket and the received bytes are compared or decoded. The last ones drive the failures:
// refusal, reset, a printer that stops reading, and Bluetooth. Coroutines are run to their end
// with QCoro::waitFor, so each check sees a finished job.
class TestPrinterHelper : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestStore> m_store;
    // Lives as long as the test object, so the short pauses set in initTestCase hold between
    // tests. Tests that need another deadline make a local override of their own.
    TimingOverride m_timing;

private slots:
    void initTestCase()
    {
        m_timing->printerChunkPause = 1;
        m_timing->printerSettle = 1;
    }
    // Qt calls init and cleanup around each data row as well as each test function, so a choice
    // saved by one test is gone before the next.
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup() { m_store.reset(); }

    void encodeLatin1Safe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << "Rp 1.000" << QByteArray("Rp 1.000");
        QTest::newRow("e acute") << QString::fromUtf8("café") << QByteArray("caf\xE9");
        // FF and A0 are the ends of the upper printable range of Latin-1. Both must pass
        // unchanged, while 80 to 9F just below are replaced.
        QTest::newRow("y diaeresis, no-break space") << QString::fromUtf8("ÿ\u00A0") << hex("FFA0");
        QTest::newRow("en dash") << QString::fromUtf8("Kopi – Susu") << QByteArray("Kopi - Susu");
        QTest::newRow("em dash") << QString::fromUtf8("a—b") << QByteArray("a-b");
        QTest::newRow("curly single quotes") << QString::fromUtf8("‘x’") << QByteArray("'x'");
        QTest::newRow("curly double quotes") << QString::fromUtf8("“x”") << QByteArray("\"x\"");
        // QString holds UTF-16, where this emoji is a surrogate pair. Replacement goes by code
        // unit, so one visible character becomes two question marks and takes two columns on the
        // paper.
        QTest::newRow("emoji: two code units") << QString::fromUtf8("ok 😀") << QByteArray("ok ??");
        QTest::newRow("greek") << QString::fromUtf8("Ω") << QByteArray("?");
        // This function leaves line ends as they are. Turning LF into CR LF belongs to encodeText,
        // tested in lineEnds.
        QTest::newRow("line ends kept") << "a\r\nb\nc" << QByteArray("a\r\nb\nc");
        // Control characters would reach the printer as commands.
        QTest::newRow("ESC p (cash drawer)") << QStringLiteral("x\x1Bp\x00\x19y") << QByteArray("x?p??y");
        // V is not a hex digit, so the escape ends after 1D and the V stays a character of its
        // own. Only the GS is replaced: without it the V is plain text.
        QTest::newRow("GS V (cut)") << QStringLiteral("\x1DV") << QByteArray("?V");
        // CR and LF are the control characters that get through; a tab is replaced like the
        // others.
        QTest::newRow("tab, DEL") << QStringLiteral("\t\x7F") << QByteArray("??");
        // These code points exist in Latin-1, so a plain conversion would let them through. 80 and
        // 9F are the two ends of the range.
        QTest::newRow("C1 controls") << QString(QChar(0x85)) + QChar(0x9B) + QChar(0x80) + QChar(0x9F)
                                     << QByteArray("????");
    }
    void encodeLatin1Safe()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PrinterHelper::encodeLatin1Safe(text), bytes);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Only an LF without a CR before it gains one. The first line end stays 0D 0A, and the
        // second grows from 0A to 0D 0A.
        QTest::newRow("CR LF then LF: none doubled") << "satu\r\ndua\ntiga" << QByteArray("satu\r\ndua\r\ntiga");
        QTest::newRow("empty lines") << "a\n\nb\n" << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("already CR LF") << "a\r\n\r\n" << QByteArray("a\r\n\r\n");
        QTest::newRow("lone CR stays") << "a\rb" << QByteArray("a\rb");
    }
    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PrinterHelper::encodeText(text), bytes);
    }

    void raster60x60()
    {
        // The format needs an alpha channel, since three of the pixels below test how transparency
        // is laid over white before the threshold.
        QImage img(60, 60, QImage::Format_ARGB32);
        img.fill(Qt::white);
        // The threshold lies between 127 and 128: a pixel below 128 prints black. The pairs at x =
        // 3, 4 and x = 5, 6 sit on both sides of it, once through alpha and once through plain
        // grey.
        img.setPixel(0, 0, qRgba(255, 0, 0, 255));   // luminance 76: black
        img.setPixel(1, 0, qRgba(255, 255, 255, 255)); // white: 0
        img.setPixel(2, 0, qRgba(0, 0, 0, 0));       // transparent: laid over white, 0
        img.setPixel(3, 0, qRgba(0, 0, 0, 128));     // half black over white: 127, black
        img.setPixel(4, 0, qRgba(0, 0, 0, 127));     // over white: 128, white
        img.setPixel(5, 0, qRgba(127, 127, 127, 255)); // 127: black
        img.setPixel(6, 0, qRgba(128, 128, 128, 255)); // 128: white
        img.setPixel(59, 59, qRgba(0, 0, 0, 255));

        const QByteArray r = PrinterHelper::buildLogoBitmapBytes(pngBytes(img));
        // After GS v 0 and the mode byte come two little-endian numbers: 0800 is 8 bytes a row,
        // since 60 pixels need 7.5 bytes rounded up, and 3C00 is 60 rows.
        QCOMPARE(r.left(8), hex("1D7630000800" "3C00"));
        QCOMPARE(r.size(), 8 + 8 * 60);
        // The leftmost pixel is the highest bit. Pixels 0, 3 and 5 are black, which gives 1001
        // 0100; pixels 6 and 7 are white like the rest of the row.
        QCOMPARE(quint8(r[8]), quint8(0b10010100));
        QCOMPARE(quint8(r[8 + 1]), quint8(0));
        // Last row: pixel 59 is bit 3 of byte 7; bits 4..7 (beyond the width) stay 0.
        QCOMPARE(quint8(r[8 + 59 * 8 + 7]), quint8(0b00010000));
    }

    void rasterPaddingAndOrder()
    {
        // Nine is the smallest width that needs a second byte, so each row ends in seven padding
        // bits. The one white pixel makes the rows differ: FF 80 for nine black pixels, FF 00 once
        // the ninth is white. Swapped rows or black padding would both show.
        QImage black(9, 2, QImage::Format_RGB32);
        black.fill(Qt::black);
        black.setPixel(8, 1, qRgb(255, 255, 255));
        const QByteArray r = PrinterHelper::buildLogoBitmapBytes(pngBytes(black));
        // 2 bytes a row, 2 rows; bits beyond the 9th pixel are 0; rows top to bottom.
        QCOMPARE(r, hex("1D76300002000200" "FF80" "FF00"));
    }

    void rasterOfBadImage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an image") << QByteArray("not an image at all");
        // A PNG signature takes 8 bytes and its header chunk 25, so 30 bytes end inside that
        // chunk, before any pixel data. The pixels of the unfilled image therefore don't matter.
        QTest::newRow("truncated png") << pngBytes(QImage(20, 20, QImage::Format_RGB32)).left(30);
        // Headers that claim more than a raster carries, or than memory holds, with no pixels behind.
        const auto corpus = [](const char *name) {
            QFile f(QStringLiteral(VELKO_FUZZ_CORPUS "/logo/") + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        };
        QTest::newRow("png claiming 70000 rows") << corpus("tall_png_claim");
        QTest::newRow("gif claiming 65535 x 65535") << corpus("huge_gif_claim");
    }
    void rasterOfBadImage()
    {
        QFETCH(QByteArray, bytes);
        // Failure is reported as an empty array, not as a raster header without rows, so a caller
        // can tell it by isEmpty alone.
        QVERIFY(PrinterHelper::buildLogoBitmapBytes(bytes).isEmpty());
    }

    void slices_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<qint64>>("writes");
        QTest::newRow("1000: 512 and 488") << 1000 << QList<qint64>{512, 488};
        QTest::newRow("512: one") << 512 << QList<qint64>{512};
        // The slice limit is 512: 1025 = 512 + 512 + 1, so a single byte left over gets its own
        // write.
        QTest::newRow("1025") << 1025 << QList<qint64>{512, 512, 1};
        // No data means no write at all, and the call must still report success.
        QTest::newRow("nothing") << 0 << QList<qint64>{};
    }
    void slices()
    {
        QFETCH(int, length);
        QFETCH(QList<qint64>, writes);
        RecordingDevice dev;
        dev.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        // waitFor runs an event loop until the coroutine ends, so dev, which is passed by pointer,
        // outlives its use.
        QVERIFY(QCoro::waitFor(PrinterHelper::writeWifiChunked(&dev, QByteArray(length, 'A'))));
        QCOMPARE(dev.writes, writes);
    }

    void storedChoice()
    {
        QCOMPARE(PrinterHelper::getPrinterIp(), std::nullopt);
        QCOMPARE(PrinterHelper::getSelectedPrinter(), std::nullopt);
        // The address is trimmed when saved, tabs included, whereas the label below keeps its
        // outer blanks. Code that compares labels has to expect them exactly as saved.
        PrinterHelper::savePrinterIp(QStringLiteral("  192.168.1.50 \t"));
        QCOMPARE(PrinterHelper::getPrinterIp(), QStringLiteral("192.168.1.50"));
        PrinterHelper::saveSelectedPrinter(QStringLiteral(" Bluetooth:RPP02N (66:22:A1:B2:C3:D4) "));
        QCOMPARE(PrinterHelper::getSelectedPrinter(), QStringLiteral(" Bluetooth:RPP02N (66:22:A1:B2:C3:D4) "));
        // Pins the key itself. Reading back through the helper would not notice a renamed key,
        // which would lose the addresses already stored.
        QCOMPARE((*m_store)->getString(QStringLiteral("printer_wifi_ip")), QStringLiteral("192.168.1.50"));
    }

    void labels()
    {
        QCOMPARE(PrinterLabel::wifi(QStringLiteral("10.0.0.7")), QStringLiteral("Printer Wi-Fi (10.0.0.7)"));
        QCOMPARE(PrinterLabel::bluetooth(QStringLiteral("RPP02N"), QStringLiteral("66:22:A1")),
                 QStringLiteral("Bluetooth:RPP02N (66:22:A1)"));
        // A device may have no name. The word Printer then fills its place, so the label keeps the
        // shape that bluetoothAddress reads.
        QCOMPARE(PrinterLabel::bluetooth(std::nullopt, QStringLiteral("66:22:A1")),
                 QStringLiteral("Bluetooth:Printer (66:22:A1)"));
    }

    void bluetoothAddressInLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("address"); // empty: none
        QTest::newRow("normal") << "Bluetooth:RPP02N (66:22:A1:B2:C3:D4)" << "66:22:A1:B2:C3:D4";
        // The first pair that isn't empty wins, so parentheses in a device's name hide the address
        // behind them: here the result is x and not AA:BB.
        QTest::newRow("first pair") << "Bluetooth:P (x) (AA:BB)" << "x";
        QTest::newRow("empty pair skipped") << "Bluetooth:P () (AA:BB)" << "AA:BB";
        QTest::newRow("no parentheses") << "Bluetooth:RPP02N" << "";
        QTest::newRow("unclosed") << "Bluetooth:RPP02N (66:22" << "";
    }
    void bluetoothAddressInLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, address);
        const auto got = PrinterLabel::bluetoothAddress(label);
        QCOMPARE(got.value_or(QString()), address);
        // value_or above makes "no address" and "an empty address" look alike. This check tells
        // them apart: rows without an address must give nullopt.
        QCOMPARE(got.has_value(), !address.isEmpty());
    }

    void jobWithLogoExactBytes()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        QImage logo(60, 60, QImage::Format_RGB32);
        logo.fill(Qt::white);
        {
            // The inner block destroys the painter, which ends painting before the image is
            // encoded below.
            QPainter p(&logo);
            p.fillRect(10, 10, 40, 40, Qt::black);
        }
        // The raster comes from the helper itself because the raster tests already cover its bits.
        // This test is about where it stands in the job.
        const QByteArray raster = PrinterHelper::buildLogoBitmapBytes(pngBytes(logo));
        QCOMPARE(raster.left(8), hex("1D76300008003C00"));

        const PrintResult r = QCoro::waitFor(PrinterHelper::printToWifi(
            printer.host(), QStringLiteral("Halo\nDunia\n"), pngBytes(logo)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(printer.waitForJobs(1));

        // The order is reset, centre, raster, LF, back to left, text, feed, cut. Without the
        // second ESC a the text would be centred like the logo.
        const QByteArray expected = hex("1B40") + hex("1B6101") + raster + hex("0A") + hex("1B6100")
                                  + QByteArray("Halo\r\nDunia\r\n") + hex("1B6405") + hex("1D5600");
        // Compared as spaced hex so that a mismatch can be read in the test log.
        QCOMPARE(printer.lastJob().toHex(' '), expected.toHex(' '));

        const EscPosDocument doc = decodeEscPos(printer.lastJob());
        using K = EscPosEvent;
        // The first Text is the lone LF after the raster; the two after the second Align are Halo
        // and Dunia. The indexes below count in this list: 1 and 4 are the alignments, 7 the feed.
        QCOMPARE(doc.kinds(), (QList<EscPosEvent::Kind>{K::Init, K::Align, K::Raster, K::Text, K::Align,
                                                          K::Text, K::Text, K::Feed, K::Cut}));
        QCOMPARE(doc.events.at(1).value, 1);
        QCOMPARE(doc.events.at(4).value, 0);
        QCOMPARE(doc.events.at(7).value, 5);
        // Rows of 8 bytes describe 64 columns, so the 4 padding columns are cut off to get the
        // logo's own size back.
        const QImage printed = doc.rasters().first().image.copy(0, 0, 60, 60);
        // The square covers 10 to 49 both ways, so (30, 30) lies inside it and (5, 5) outside.
        QCOMPARE(printed.pixel(30, 30), qRgb(0, 0, 0));
        QCOMPARE(printed.pixel(5, 5), qRgb(255, 255, 255));
        QCOMPARE(printer.connectionCount(), 1);
    }

    void jobTextBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("textBytes");
        QTest::newRow("mixed CR LF and LF") << "Baris satu\r\nBaris dua\nBaris tiga\n"
                                            << QByteArray("Baris satu\r\nBaris dua\r\nBaris tiga\r\n");
        QTest::newRow("en dash, emoji, e acute") << QString::fromUtf8("Kopi – Susu 😀 café\n")
                                                 << QByteArray("Kopi - Susu ?? caf\xE9\r\n");
        // Longer than one 512-byte slice, so lost or repeated bytes at a slice border would show.
        // It has no line end, and none is added.
        QTest::newRow("1000 bytes") << QString(1000, u'A') << QByteArray(1000, 'A');
        // The literal keeps its NULs, because QStringLiteral knows its length at compile time; a
        // plain char pointer would end at the first one. ESC, NUL, 19, GS and the second NUL each
        // become a question mark.
        QTest::newRow("ESC and GS in a name") << QStringLiteral("Budi\x1Bp\x00\x19 \x1DV\x00\n")
                                              << QByteArray("Budi?p?? ?V?\r\n");
    }
    void jobTextBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, textBytes);
        FakePrinter printer;
        QVERIFY(printer.start());
        // Blanks around the address are dropped before connecting.
        const PrintResult r = QCoro::waitFor(
            PrinterHelper::printToWifi(QStringLiteral("  ") + printer.host() + QStringLiteral(" "), text));
        QVERIFY2(r.ok, qPrintable(r.error));
        // The helper can finish sending before the printer has read the last bytes, so the job is
        // awaited on the printer's side before it is compared.
        QVERIFY(printer.waitForJobs(1));
        QCOMPARE(printer.lastJob(), plainJob(textBytes));
        // No ESC a, no raster, exactly one cut: nothing in the text became a command.
        const EscPosDocument doc = decodeEscPos(printer.lastJob());
        QCOMPARE(doc.count(EscPosEvent::Align), 0);
        QCOMPARE(doc.count(EscPosEvent::Raster), 0);
        QCOMPARE(doc.count(EscPosEvent::Unknown), 0);
        QCOMPARE(doc.count(EscPosEvent::Cut), 1);
    }

    void undecodableLogoPrintsTextOnly()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        // Besides keeping the log quiet, ignoreMessage fails the test if the message never comes,
        // so this also checks that the logo problem is logged.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Logo print error \\(wifi\\): ")));
        const PrintResult r = QCoro::waitFor(
            PrinterHelper::printToWifi(printer.host(), QStringLiteral("Struk\n"), QByteArray("garbage")));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(printer.waitForJobs(1));
        // The job equals one printed without a logo: the alignment commands are left out together
        // with the raster.
        QCOMPARE(printer.lastJob(), plainJob("Struk\r\n"));
    }

    void refusedConnectionReportedUnchanged()
    {
        const QString host = FakePrinter::refusingHost();
        const QString expected = refusedText(host);
        QVERIFY(!expected.isEmpty());
        const PrintResult r = QCoro::waitFor(PrinterHelper::printToWifi(host, QStringLiteral("x\n")));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, expected);
    }

    void brokenConnectionFailsOnceWithoutRetry()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        printer.setMode(FakePrinter::Mode::ResetAfterFirstRead);
        // Enough slices for the reset to arrive while the job is still sending.
        const PrintResult r = QCoro::waitFor(
            PrinterHelper::printToWifi(printer.host(), QString(200 * 1024, u'x')));
        QVERIFY(!r.ok);
        // Only checked for being there, since the text depends on which step the reset interrupts.
        QVERIFY(!r.error.isEmpty());
        // A later connection is accepted after any retry would have been: once it is counted,
        // the job connected exactly once.
        QTcpSocket fence;
        fence.connectToHost(printer.host(), PrinterHelper::port());
        QTRY_COMPARE(printer.connectionCount(), 2);
    }

    // Qt connects again and again, without a signal, to a printer that resets every connection
    // as soon as it accepts it; the connect deadline ends such a job.
    void resetOnAcceptEndsAtConnectDeadline()
    {
        FakePrinter printer;
        QVERIFY(printer.start());
        printer.setMode(FakePrinter::Mode::ResetOnAccept);
        TimingOverride t;
        // Shortens only the wait for a connection, which this printer never lets settle.
        t->printerConnect = 200;
        const PrintResult r = QCoro::waitFor(PrinterHelper::printToWifi(printer.host(), QStringLiteral("x\n")));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(printer.jobs().isEmpty());
    }

    // A printer that stops taking bytes (paper out, cover open) fails the job once it took
    // nothing for the write deadline; it never stays "printing".
    void printerThatStopsReadingFailsAtWriteDeadline()
    {
        // More than the system's buffers on both ends hold.
        const int textBytes = 4 * 1024 * 1024;
        FakePrinter printer;
        QVERIFY(printer.start());
        printer.setMode(FakePrinter::Mode::NeverRead);
        TimingOverride t;
        // 4 MiB is 8192 slices. Even a pause of 1 ms between them would add more than 8 seconds
        // before the buffers fill.
        t->printerChunkPause = 0;
        t->printerWrite = 300;
        QElapsedTimer clock;
        clock.start();
        const PrintResult r = QCoro::waitFor(
            PrinterHelper::printToWifi(printer.host(), QString(textBytes, u'x')));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("Exception: Printer berhenti menerima data, waktu kirim "
                                         "habis. Periksa kertas dan penutup printer."));
        // The job must not give up before the deadline has passed. No upper limit is set, because
        // filling the buffers takes a time that depends on the machine.
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(printer.connectionCount(), 1);
    }

    void bluetoothAlwaysFails()
    {
        const PrintResult r = QCoro::waitFor(PrinterHelper::printToBluetooth(
            QStringLiteral("66:22:A1:B2:C3:D4"), QStringLiteral("x"), QByteArray()));
        QVERIFY(!r.ok);
        // The same sentence is expected in the print sheet's tests; the owner screens' sheet shows
        // it without the "Exception: " prefix.
        QCOMPARE(r.error, QStringLiteral("Exception: Printer bluetooth hanya didukung pada perangkat Android."));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
VELKO_TEST_MAIN(TestPrinterHelper)
#include "tst_printerhelper.moc"
