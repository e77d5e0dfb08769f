#pragma once
// A network thermal printer for tests: listens on port 9100 of its own loopback address
// (127.0.0.2, 127.0.0.3, ... — the first one free, so tests run side by side) and keeps the
// bytes of every connection. When no such address can be bound it listens on 127.0.0.1 with a
// free port and points PrinterHelper at that port.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "BluetoothPrinterList.h"

class SignalLatch;

class QTcpServer;
class QTcpSocket;

class FakePrinter : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        Print,               // read everything until the job closes the connection
        ResetOnAccept,       // accept, then reset the connection at once
        ResetAfterFirstRead, // reset the connection once the first bytes arrived (a printer
                             // that breaks off in the middle of a job)
        NeverRead,           // accept and keep the connection open but take no bytes (paper
                             // out, cover open): a small receive buffer fills and the job stalls
    };

    explicit FakePrinter(QObject *parent = nullptr);
    ~FakePrinter() override;

    bool start();
    QString host() const;  // what a test passes to PrinterHelper::printToWifi
    quint16 port() const;
    void setMode(Mode mode) { m_mode = mode; }

    int connectionCount() const { return m_connections; }
    QList<QByteArray> jobs() const { return m_jobs; } // one entry per closed connection
    QByteArray lastJob() const { return m_jobs.isEmpty() ? QByteArray() : m_jobs.last(); }
    bool waitForJobs(int count, int timeoutMs = 10000) const; // a quiet machine's figure, scaled

    // A loopback address on which nothing listens at the printer port: connecting is refused.
    static QString refusingHost();

signals:
    void jobReceived(const QByteArray &bytes);

private:
    void accept();

    QTcpServer *m_server = nullptr;
    Mode m_mode = Mode::Print;
    int m_connections = 0;
    QList<QByteArray> m_jobs;
    QHash<QTcpSocket *, QByteArray> m_open;
};

// Paired Bluetooth printers fed from data; a non-empty `error` makes the platform call fail.
class FakeBluetoothPrinters : public BluetoothPrinterList
{
public:
    explicit FakeBluetoothPrinters(QList<BluetoothPrinter> printers = {}, QString error = {})
        : m_printers(std::move(printers)), m_error(std::move(error))
    {
        BluetoothPrinterList::setInstance(this);
    }
    ~FakeBluetoothPrinters() override;

    QCoro::Task<BluetoothScan> pairedPrinters() override;

    // Scans asked from now on answer only at release(): a test sees the scanning stage for as
    // long as it needs, however busy the machine.
    void hold();
    void release();

private:
    QList<BluetoothPrinter> m_printers;
    QString m_error;
    std::shared_ptr<SignalLatch> m_gate; // set while held; a waiting scan keeps its own share
};
