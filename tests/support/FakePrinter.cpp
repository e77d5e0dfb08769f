/*
 * Plays a network printer and a Bluetooth printer list inside the test process. start() binds a
 * listener and tells PrinterHelper its port, so it has to run before a job is sent. accept() then
 * takes each connection, and the current mode decides whether its bytes are collected, left unread
 * or cut off by a reset. Collected bytes become a job when the socket disconnects. The Bluetooth
 * half answers scans from preset data, optionally held back by a shared latch.
 */
#include "FakePrinter.h"

#include "PrinterHelper.h"
#include "SignalLatch.h"
#include "TestWait.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

namespace {

// Linger 0: closing sends a reset instead of an orderly end.
void resetConnection(QTcpSocket *s)
{
    const linger l{1, 0};
    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    // The linger option must already be set here, since abort() closes the descriptor.
    s->abort();
    s->deleteLater();
}

bool portFree(const QString &host, quint16 port)
{
    // Probes by binding; the port is freed again when the probe goes out of scope on return.
    QTcpServer probe;
    return probe.listen(QHostAddress(host), port);
}

} // namespace

FakePrinter::FakePrinter(QObject *parent) : QObject(parent) {}

FakePrinter::~FakePrinter() = default;

bool FakePrinter::start()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FakePrinter::accept);
    for (int n = 2; n < 200; ++n) {
        if (m_server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(n)),
                             PrinterHelper::kDefaultPort)) {
            PrinterHelper::setPort(PrinterHelper::kDefaultPort);
            return true;
        }
    }
    // No loopback address could take port 9100 here: any port will do.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    PrinterHelper::setPort(m_server->serverPort());
    return true;
}

QString FakePrinter::host() const
{
    return m_server ? m_server->serverAddress().toString() : QString();
}

quint16 FakePrinter::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void FakePrinter::accept()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        ++m_connections;
        if (m_mode == Mode::ResetOnAccept) {
            resetConnection(s);
            continue;
        }
        m_open.insert(s, QByteArray());
        if (m_mode == Mode::NeverRead) {
            const int small = 1024; // the system rounds it up to its least
            ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            // Keeps Qt from draining the system's buffer into its own: it holds one byte at most,
            // so the sender's data backs up.
            s->setReadBufferSize(1);
        }
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            if (m_mode == Mode::ResetAfterFirstRead) {
                m_open.remove(s);
                // Must precede the reset: abort() emits disconnected, and the handler below would
                // record the broken connection as a job.
                s->disconnect(this);
                resetConnection(s);
                return;
            }
            if (m_mode != Mode::NeverRead)
                m_open[s].append(s->readAll());
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            // Adds bytes not yet collected: "AB" stored and "C" still in the socket give the job
            // "ABC".
            const QByteArray job = m_open.take(s) + s->readAll();
            m_jobs.append(job);
            s->deleteLater();
            emit jobReceived(job);
        });
    }
}

bool FakePrinter::waitForJobs(int count, int timeoutMs) const
{
    // Runs the event loop while waiting, so connections are served meanwhile. The count is the
    // total since construction, not new jobs.
    return QTest::qWaitFor([&] { return m_jobs.size() >= count; }, testwait::ms(timeoutMs));
}

QString FakePrinter::refusingHost()
{
    // Counted from the top so it stays clear of the printers' addresses.
    for (int n = 250; n > 200; --n) {
        const QString host = QStringLiteral("127.0.0.%1").arg(n);
        if (portFree(host, PrinterHelper::port()))
            return host;
    }
    return QStringLiteral("127.0.0.254");
}

FakeBluetoothPrinters::~FakeBluetoothPrinters()
{
    release();
    BluetoothPrinterList::setInstance(nullptr);
}

void FakeBluetoothPrinters::hold()
{
    // A second hold keeps the same latch, so one release() frees the scans of both.
    if (!m_gate)
        m_gate = std::make_shared<SignalLatch>();
}

void FakeBluetoothPrinters::release()
{
    if (m_gate)
        m_gate->release();
    // Scans asked after this no longer wait.
    m_gate.reset();
}

QCoro::Task<BluetoothScan> FakeBluetoothPrinters::pairedPrinters()
{
    // The answer is taken now: the fake may be gone by the time a held scan goes on.
    BluetoothScan scan;
    if (m_error.isEmpty())
        scan.printers = m_printers;
    else
        scan.error = m_error;
    if (const std::shared_ptr<SignalLatch> gate = m_gate)
        co_await gate->wait();
    co_return scan;
}
