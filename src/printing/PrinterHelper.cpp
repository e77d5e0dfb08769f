#include "PrinterHelper.h"

#include "Clock.h"
#include "LocalStore.h"
#include "core/Logging.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

quint16 g_port = PrinterHelper::kDefaultPort;

// Watches one job's socket: remembers the first error (and whether it struck before the job
// began closing) and wakes the job on every change of state and every byte the printer takes.
class SocketWatch : public QObject
{
    Q_OBJECT
public:
    explicit SocketWatch(QAbstractSocket *socket) : m_socket(socket)
    {
        connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (error.isEmpty()) {
                error = m_socket->errorString();
                unsentAtError = m_socket->bytesToWrite();
                duringClose = closing;
            }
            emit changed();
        });
        connect(socket, &QAbstractSocket::stateChanged, this, [this] { emit changed(); });
        connect(socket, &QAbstractSocket::bytesWritten, this, [this] {
            if (m_restartOnProgress && m_deadline.isActive())
                m_deadline.start();
            emit changed();
        });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            timedOut = true;
            emit changed();
        });
    }

    // Wakes the job with `timedOut` set once `ms` have passed; with `restartOnProgress`, once
    // `ms` have passed without a byte written.
    void startDeadline(int ms, bool restartOnProgress = false)
    {
        timedOut = false;
        m_restartOnProgress = restartOnProgress;
        if (ms > 0)
            m_deadline.start(ms);
    }
    void stopDeadline() { m_deadline.stop(); }

    QString error;
    qint64 unsentAtError = 0;
    bool closing = false;
    bool duringClose = false;
    bool timedOut = false;

signals:
    void changed();

private:
    QAbstractSocket *m_socket;
    QTimer m_deadline;
    bool m_restartOnProgress = false;
};

// What a job says when the printer stopped taking bytes (paper out, cover open).
PrintResult stalled()
{
    return PrintResult::raised(QStringLiteral(
        "Printer berhenti menerima data, waktu kirim habis. Periksa kertas dan penutup printer."));
}

// Waits until the socket has handed every queued byte to the system or its connection ended.
// False when the printer took nothing for timing().printerWrite.
QCoro::Task<bool> drained(QAbstractSocket *socket)
{
    QPointer<QAbstractSocket> guard(socket);
    SocketWatch watch(socket);
    watch.startDeadline(timing().printerWrite, true);
    while (guard && guard->bytesToWrite() > 0
           && guard->state() == QAbstractSocket::ConnectedState && !watch.timedOut)
        co_await qCoro(&watch, &SocketWatch::changed);
    co_return !watch.timedOut;
}

QCoro::Task<> pause(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms > 0 ? ms : 0));
}

// One command as a write of its own, flushed.
bool sendCommand(QTcpSocket &socket, const SocketWatch &watch, const QByteArray &bytes)
{
    if (!watch.error.isEmpty() || socket.state() != QAbstractSocket::ConnectedState)
        return false;
    if (socket.write(bytes) != bytes.size())
        return false;
    socket.flush();
    return watch.error.isEmpty();
}

QString failureText(const QTcpSocket &socket, const SocketWatch &watch)
{
    return watch.error.isEmpty() ? socket.errorString() : watch.error;
}

} // namespace

// ---- PrinterLabel ----

QString PrinterLabel::wifi(const QString &address)
{
    return QStringLiteral("Printer Wi-Fi (") + address + u')';
}

QString PrinterLabel::bluetooth(const std::optional<QString> &name, const QString &address)
{
    return QStringLiteral("Bluetooth:") + name.value_or(QStringLiteral("Printer"))
         + QStringLiteral(" (") + address + u')';
}

bool PrinterLabel::isWifi(const QString &label)
{
    return label.startsWith(QLatin1String("Printer Wi-Fi"));
}

bool PrinterLabel::isBluetooth(const QString &label)
{
    return label.startsWith(QLatin1String("Bluetooth:"));
}

std::optional<QString> PrinterLabel::bluetoothAddress(const QString &label)
{
    static const QRegularExpression inParens(QStringLiteral("\\(([^)]+)\\)"));
    const auto m = inParens.match(label);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

// ---- stored choice ----

std::optional<QString> PrinterHelper::getSelectedPrinter()
{
    return LocalStore::instance().getString(kSelectedPrinterKey);
}

std::optional<QString> PrinterHelper::getPrinterIp()
{
    return LocalStore::instance().getString(kPrinterIpKey);
}

void PrinterHelper::saveSelectedPrinter(const QString &label)
{
    LocalStore::instance().setString(kSelectedPrinterKey, label);
}

void PrinterHelper::savePrinterIp(const QString &address)
{
    LocalStore::instance().setString(kPrinterIpKey, address.trimmed());
}

quint16 PrinterHelper::port()
{
    return g_port;
}

void PrinterHelper::setPort(quint16 port)
{
    g_port = port;
}

// ---- sending ----

QCoro::Task<bool> PrinterHelper::writeWifiChunked(QIODevice *out, QByteArray bytes,
                                                  bool *timedOut)
{
    QPointer<QIODevice> device(out);
    auto *socket = qobject_cast<QAbstractSocket *>(out);
    for (qsizetype offset = 0; offset < bytes.size(); offset += kSliceSize) {
        if (!device || !device->isOpen())
            co_return false;
        if (socket && socket->state() != QAbstractSocket::ConnectedState)
            co_return false;
        const QByteArray slice = bytes.mid(offset, kSliceSize);
        if (device->write(slice) != slice.size())
            co_return false;
        if (socket) {
            socket->flush();
            // Qt queues without bound: a printer that stopped reading would take the whole job
            // into memory and hang the close.
            if (!co_await drained(socket)) {
                if (timedOut)
                    *timedOut = true;
                co_return false;
            }
        }
        co_await pause(timing().printerChunkPause);
    }
    co_return device && device->isOpen()
        && (!socket || socket->state() == QAbstractSocket::ConnectedState);
}

QCoro::Task<PrintResult> PrinterHelper::printToWifi(QString address, QString text,
                                                    QByteArray logoBytes)
{
    const QString host = address.trimmed();
    // The socket outlives the watch (declared first, destroyed last).
    QTcpSocket socket;
    SocketWatch watch(&socket);

    // A deadline on connecting: a printer that resets each connection right after accepting it
    // makes Qt connect again and again, silently and without end.
    watch.startDeadline(timing().printerConnect);
    socket.connectToHost(host, g_port);
    while (watch.error.isEmpty() && !watch.timedOut
           && socket.state() != QAbstractSocket::ConnectedState
           && socket.state() != QAbstractSocket::UnconnectedState)
        co_await qCoro(&watch, &SocketWatch::changed);
    watch.stopDeadline();
    if (watch.timedOut && socket.state() != QAbstractSocket::ConnectedState) {
        socket.abort();
        co_return PrintResult::raised(QStringLiteral("Printer tidak menjawab, waktu koneksi habis."));
    }
    if (socket.state() != QAbstractSocket::ConnectedState) {
        const QString error = failureText(socket, watch);
        socket.abort();
        co_return PrintResult::failed(error);
    }

    auto fail = [&socket, &watch]() {
        const QString error = failureText(socket, watch);
        socket.abort();
        return PrintResult::failed(error);
    };

    bool logoUndecodable = false;
    const QList<PrintJobPart> parts = buildJob(text, logoBytes, &logoUndecodable);
    if (logoUndecodable)
        qCDebug(lcPrinting).noquote() << "Logo print error (wifi): the logo image could not be decoded";
    bool logoBroken = false;
    for (const PrintJobPart &part : parts) {
        if (part.logo && logoBroken)
            continue;
        bool timedOut = false;
        const bool sent = part.sliced ? co_await writeWifiChunked(&socket, part.bytes, &timedOut)
                                      : sendCommand(socket, watch, part.bytes);
        if (sent)
            continue;
        if (timedOut) {
            socket.abort();
            co_return stalled();
        }
        if (!part.logo)
            co_return fail();
        // A logo that cannot be sent is left out; the text still goes.
        logoBroken = true;
        qCDebug(lcPrinting).noquote() << "Logo print error (wifi): " + failureText(socket, watch);
    }

    co_await pause(timing().printerSettle);
    if (!watch.error.isEmpty())
        co_return fail();

    watch.closing = true;
    watch.startDeadline(timing().printerWrite, true);
    socket.disconnectFromHost();
    while (socket.state() != QAbstractSocket::UnconnectedState && !watch.timedOut)
        co_await qCoro(&watch, &SocketWatch::changed);
    watch.stopDeadline();
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        socket.abort();
        co_return stalled();
    }
    // A connection that broke while the last bytes were still queued did not print them.
    if (!watch.error.isEmpty() && (!watch.duringClose || watch.unsentAtError > 0))
        co_return PrintResult::failed(watch.error);
    co_return PrintResult::success();
}

QCoro::Task<PrintResult> PrinterHelper::printToBluetooth(QString deviceAddress, QString text,
                                                         QByteArray logoBytes)
{
    Q_UNUSED(deviceAddress);
    Q_UNUSED(text);
    Q_UNUSED(logoBytes);
    co_return PrintResult::raised(
        QStringLiteral("Printer bluetooth hanya didukung pada perangkat Android."));
}

#include "PrinterHelper.moc"
