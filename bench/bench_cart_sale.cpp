// A normal cart sale end to end, as the cashier sees it: from "Bayar & Selesai" to the success
// sheet ("Pembayaran Berhasil!"), through the terminal and its checkout (the read of the shift's
// sales before the send, the kept write, the POST, the receipt), against the fake business
// server on loopback. Printed beside a baseline from the same run: the same two requests sent
// bare (the shift's detail and the sale's POST), which is what the server and the wire cost; the
// ratio is what the till adds and is the figure to compare between versions.
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "SessionContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoroTask>

namespace {

constexpr int kRuns = 60;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// The same requests bare: the shift's detail, then the sale's POST with a new key.
double bareOnce(FakeBusinessServer &server, const QString &token, qint64 shiftId, const QJsonObject &body)
{
    QElapsedTimer t;
    t.start();
    QCoro::waitFor(ApiClient::instance().get(server.apiBase(), QStringLiteral("/shifts/") + QString::number(shiftId), token));
    ApiRequest req;
    req.method = "POST";
    req.base = server.apiBase();
    req.path = QStringLiteral("/orders");
    req.token = token;
    req.json = body;
    req.idempotencyKey = ApiRequest::newIdempotencyKey();
    const ApiResult r = QCoro::waitFor(ApiClient::instance().send(req));
    if (r.status != 201)
        std::printf("  a bare sale was not stored (HTTP %d)\n", r.status);
    return t.nsecsElapsed() / 1e6;
}

int rowOf(PosTerminalScreen &t, const QString &name)
{
    for (int r = 0; r < t.catalog()->products()->rowCount(); ++r)
        if (t.catalog()->products()->at(r)->name == name)
            return r;
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    LocalStore store(dir.filePath(QStringLiteral("bench.sqlite")));
    LocalStore::setInstance(&store);

    FakeBusinessServer server;
    server.start();
    server.loadDemoData();
    server.setKeyMemory(false);
    const QJsonObject login{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
    const ApiResult signedIn = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, login));
    const QString token = json::text(json::at(signedIn.body, {"data", "token"}));
    const qint64 shiftId = server.openDemoShift(QStringLiteral("kasir@velko.test")).value("id").toInteger();
    const QJsonObject user{{"id", 2}, {"name", "Sari"}, {"branch_id", 1},
                           {"assignments", QJsonArray{QJsonObject{{"permissions", QJsonArray{"pos.sale"}}}}}};

    PosTerminalScreen terminal;
    SessionContext session({token, user, {}, 1, server.apiBase()});
    terminal.setSession(&session);
    terminal.setShiftId(shiftId);
    terminal.open();
    if (!QTest::qWaitFor([&] { return !terminal.catalog()->isLoading(); }, 30000)) {
        std::printf("the terminal did not open\n");
        return 1;
    }
    CartCheckout *checkout = terminal.checkout();
    // Products without variants go straight into the cart.
    const int water = rowOf(terminal, QStringLiteral("Air Mineral 600ml"));
    const int croissant = rowOf(terminal, QStringLiteral("Croissant Butter"));
    if (water < 0 || croissant < 0) {
        std::printf("the demo catalog lacks its products\n");
        return 1;
    }
    // Waited for in an event loop that ends on the success sheet itself: a polling wait would
    // add its own sleeps to every hop of the sale.
    QEventLoop loop;
    bool done = false;
    QObject::connect(&terminal, &PosTerminalScreen::successRequested, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::vector<double> sales, bare;
    for (int i = 0; i < kRuns; ++i) {
        terminal.addToCartAt(water);
        terminal.addToCartAt(water);
        terminal.addToCartAt(croissant);
        terminal.showCheckoutSheet();
        const QJsonObject body = checkout->bodyNow();
        done = false;
        QElapsedTimer t;
        t.start();
        checkout->pay(); // "Bayar & Selesai"
        if (!done) {
            limit.start(30000);
            loop.exec();
            limit.stop();
        }
        if (!done) {
            std::printf("  a sale did not complete: %s %s\n", qPrintable(checkout->error()),
                        qPrintable(checkout->unknownText()));
            return 1;
        }
        sales.push_back(t.nsecsElapsed() / 1e6);
        terminal.closeSuccessDialog();
        bare.push_back(bareOnce(server, token, shiftId, body));
    }
    const double base = median(bare);
    std::printf("a normal cart sale, press to \"Pembayaran Berhasil!\" (loopback fake server, %d runs, shift of %d sales at the end)\n",
                kRuns, int(server.takenOrders().size()));
    std::printf("  sale end to end       median %7.2f ms, worst %7.2f ms  (%5.2fx the same requests bare)\n",
                median(sales), worst(sales), median(sales) / base);
    std::printf("  baseline: the shift's detail and the POST bare, median %.2f ms, worst %.2f ms\n", base, worst(bare));
    LocalStore::setInstance(nullptr);
    return 0;
}
