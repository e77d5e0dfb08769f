// The demo business server: answers the client on 127.0.0.1 with the demo business until killed.
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velko-test-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo business server for Velko Nuv (loopback only)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 8088)."),
                                        QStringLiteral("N"), QStringLiteral("8088"));
    parser.addOption(portOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port == 0 || port > 65535) {
        err << "Port tidak valid: " << parser.value(portOption) << Qt::endl;
        return 2;
    }

    FakeBusinessServer server;
    server.loadDemoData();
    // The work shift starts now, so a newcomer can clock in and out whenever this runs.
    fakedemo::startWorkShiftNow(server);
    if (!server.start(QHostAddress::LocalHost, quint16(port))) {
        err << "Tidak dapat membuka port " << port << " pada 127.0.0.1 (sudah dipakai?)." << Qt::endl;
        return 1;
    }

    // The program asks for a product picture first at port 8080 of the server's host (a real
    // server's site root): answered here, rather than refused.
    if (port != FakeBusinessServer::kSitePort && !server.serveSite())
        err << "Port " << FakeBusinessServer::kSitePort << " pada 127.0.0.1 sudah dipakai: gambar produk "
            << "dicari dulu di sana, lalu di server ini." << Qt::endl;

    out << "Velko demo server berjalan di " << server.apiBase() << Qt::endl
        << Qt::endl
        << "Di layar login pilih \"Lokal (Offline)\" dan isi IP Address Server Lokal:" << Qt::endl
        << "    " << server.host() << Qt::endl
        << Qt::endl
        << "Akun demo:" << Qt::endl;
    for (const auto &a : FakeBusinessServer::demoAccounts())
        out << "    " << a.role.leftJustified(9) << a.email.leftJustified(22) << a.password << Qt::endl;
    out << Qt::endl << "PIN supervisor untuk membuka shift (sekali pakai): "
        << FakeBusinessServer::demoPins().join(QStringLiteral(", ")) << Qt::endl;
    out << Qt::endl << "Hentikan dengan Ctrl+C." << Qt::endl;

    // One line per request; never headers or bodies (tokens and passwords travel there).
    QObject::connect(&server, &FakeBusinessServer::requestServed,
                     [&out](const QByteArray &method, const QString &path, int status) {
                         out << method << ' ' << path << ' '
                             << (status == 0 ? QStringLiteral("dropped") : QString::number(status)) << Qt::endl;
                     });

    return app.exec();
}
