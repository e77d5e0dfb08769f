#pragma once
// The printing facility of the whole program: the stored printer choice, ESC/POS jobs on a
// network thermal printer (TCP port 9100), and the refusal of Bluetooth printing on desktop.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include <QCoroTask>

#include "Session.h"

class QIODevice;

// How a print job ended. `error` is the text a screen shows after "Detail: ": the platform's own
// description for network failures ("Connection refused"), "Exception: " + message for the
// program's own errors.
struct PrintResult {
    bool ok = false;
    QString error;

    static PrintResult success() { return {true, {}}; }
    static PrintResult failed(const QString &errorText) { return {false, errorText}; }
    // An error the program raises itself.
    static PrintResult raised(const QString &message)
    {
        return {false, QStringLiteral("Exception: ") + message};
    }
};

// One piece of a print job as it goes out: a command written on its own, or bytes sent in
// 512-byte slices. Logo pieces may fail without failing the job.
struct PrintJobPart {
    QByteArray bytes;
    bool sliced = false;
    bool logo = false;
};

// `PrinterLabel`: the one text naming the chosen printer.
namespace PrinterLabel {
// "Printer Wi-Fi (" + address + ")"
QString wifi(const QString &address);
// "Bluetooth:" + (name, or "Printer") + " (" + address + ")", no blank after the colon.
QString bluetooth(const std::optional<QString> &name, const QString &address);
bool isWifi(const QString &label);      // begins with "Printer Wi-Fi"
bool isBluetooth(const QString &label); // begins with "Bluetooth:"
// The text inside the label's first pair of parentheses ("(" then 1+ non-")" then ")").
std::optional<QString> bluetoothAddress(const QString &label);
} // namespace PrinterLabel

class PrinterHelper
{
public:
    // The printer settings are session keys that survive logout; one definition serves both.
    static inline const QString &kPrinterIpKey = SessionKeys::printerWifiIp;
    static inline const QString &kSelectedPrinterKey = SessionKeys::selectedPrinter;
    static constexpr quint16 kDefaultPort = 9100;
    static constexpr int kSliceSize = 512;

    static std::optional<QString> getSelectedPrinter();
    static std::optional<QString> getPrinterIp();
    static void saveSelectedPrinter(const QString &label);
    // Stored trimmed of white space at both ends.
    static void savePrinterIp(const QString &address);

    // One job on the network printer at the trimmed address: ESC @, the optional centred
    // logo, the text (CR LF line ends, Latin-1) in 512-byte slices, feed 5, full cut, a short
    // settle, close. A logo that cannot be decoded or sent is only logged; every other failure
    // is returned unchanged. Nothing is retried; connecting gives up after
    // timing().printerConnect, sending and closing once the printer took no bytes for
    // timing().printerWrite (paper out, cover open).
    static QCoro::Task<PrintResult> printToWifi(QString address, QString text,
                                                QByteArray logoBytes = {});
    // Always fails on this desktop build; nothing is sent anywhere.
    static QCoro::Task<PrintResult> printToBluetooth(QString deviceAddress, QString text,
                                                     QByteArray logoBytes = {});

    // The job's pieces in order: ESC @; when the logo decodes, ESC a 1, its raster, LF, ESC a 0;
    // the text; ESC d 5; GS V 0. `logoUndecodable` is set when logo bytes were given but gave
    // no raster.
    static QList<PrintJobPart> buildJob(const QString &text, const QByteArray &logoBytes,
                                        bool *logoUndecodable = nullptr);
    static QByteArray jobBytes(const QList<PrintJobPart> &parts);

    // One byte per UTF-16 code unit: Latin-1 as is, dashes and curly quotes as their ASCII
    // forms, anything else as "?". Control characters other than CR and LF (C0, DEL and C1)
    // also become "?", so no text can slip a printer command into a job.
    static QByteArray encodeLatin1Safe(const QString &text);
    // Every line end made CR LF (an existing CR LF is not doubled), then encoded.
    static QByteArray encodeText(const QString &text);
    // Writes `bytes` in 512-byte slices, flushing a socket and pausing after each slice (also
    // after the last). False when a write fails or the connection breaks, and when a socket's
    // peer took no bytes for timing().printerWrite (then `timedOut` is set).
    static QCoro::Task<bool> writeWifiChunked(QIODevice *out, QByteArray bytes,
                                              bool *timedOut = nullptr);
    // GS v 0 raster of an encoded image file (first frame, own size); empty when it cannot be
    // decoded. Pixels are laid over white first, so transparent parts stay unprinted.
    static QByteArray buildLogoBitmapBytes(const QByteArray &imageFileBytes);

    // The printer's TCP port; always 9100 in the program, replaceable for tests.
    static quint16 port();
    static void setPort(quint16 port);
};
