// A split part beside a whole table payment, as the cashier sees them: from "Bayar Bagian Ini"
// (or "Bayar & Selesai") to the part's (or the table's) receipt, through the terminal, its table
// roads and the kept write, against the fake business server on loopback, in the same run. Each
// table is seated with the same two lines before its run and opened as the cashier opens it (the
// sheet's read of the shift's sales done before the press). Each is timed to the end of the
// dispatch that asked for the receipt, so what runs in its way counts. The ratio of the medians
// is the figure: a part should cost what a whole payment costs.
#include "ApiClient.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "SessionContext.h"
#include "TableRules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoroTask>

namespace {

constexpr int kRuns = 30;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// T1 (table id 1) seated with two lines straight at the server.
bool seat(FakeBusinessServer &server, const QString &token)
{
    const QJsonArray items{QJsonObject{{"item_id", 4}, {"qty", 2}, {"unit_price", 18000}, {"tax_id", QJsonValue()}, {"tax_amount", 0}},
                           QJsonObject{{"item_id", 3}, {"qty", 1}, {"unit_price", 25000}, {"tax_id", QJsonValue()}, {"tax_amount", 2750}}};
    const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), "/pos/place-table-order", token,
        QJsonObject{{"table_id", 1}, {"notes", "Pesanan T1"}, {"discount", 2000}, {"contact_id", QJsonValue()},
                    {"customer_name_manual", QJsonValue()}, {"items", items}}));
    return r.status == 200;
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
    const qint64 shiftId = server.openDemoShift(QStringLiteral("kasir@velko.test"), 1).value("id").toInteger();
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
    terminal.changePosMode(1);
    // Waited for in an event loop that ends on the receipt itself: a polling wait would add its
    // own sleeps to every hop.
    QEventLoop loop;
    bool done = false;
    QObject::connect(&terminal, &PosTerminalScreen::successRequested, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto waitReceipt = [&] {
        if (!done) {
            limit.start(30000);
            loop.exec();
            limit.stop();
        }
        return done;
    };
    // T1 seated and its page open, its order read and every request of the till over.
    const auto openT1 = [&] {
        if (!seat(server, token))
            return false;
        terminal.fetchTables();
        if (!QTest::qWaitFor([&] { return !terminal.tables()->list().isEmpty() && pos::isTableOccupied(terminal.tables()->list().at(0)); }, 10000))
            return false;
        terminal.tapTable(0);
        return QTest::qWaitFor([&] { return terminal.tables()->hasOrder() && !terminal.catalog()->isLoading(); }, 10000)
               && waitClientIdle(QString(), 10000);
    };

    // The split sheet open with its first line chosen, its read done.
    const auto choosePart = [&] {
        terminal.showSplitBillSheet();
        terminal.splitBill()->toggleLine(0, true);
        done = false;
        return waitClientIdle(QString(), 10000);
    };

    std::vector<double> parts, wholes;
    for (int i = 0; i < kRuns; ++i) {
        // A whole payment.
        if (!openT1()) {
            std::printf("T1 could not be seated\n");
            return 1;
        }
        terminal.showTableCheckoutSheet();
        if (!waitClientIdle(QString(), 10000))
            return 1;
        done = false;
        QElapsedTimer t;
        t.start();
        terminal.tablePayment()->pay(); // "Bayar & Selesai"
        if (!waitReceipt()) {
            std::printf("a whole payment did not complete\n");
            return 1;
        }
        wholes.push_back(t.nsecsElapsed() / 1e6);
        terminal.closeSuccessDialog();
        if (!waitClientIdle(QString(), 10000))
            return 1;

        // A part (the first line), then the rest as the last part, unmeasured.
        if (!openT1()) {
            std::printf("T1 could not be seated again\n");
            return 1;
        }
        if (!choosePart())
            return 1;
        t.start();
        terminal.splitBill()->submit(); // "Bayar Bagian Ini"
        if (!waitReceipt()) {
            std::printf("a split part did not complete: %s\n", qPrintable(terminal.splitBill()->view().value("error").toString()));
            return 1;
        }
        parts.push_back(t.nsecsElapsed() / 1e6);
        terminal.closeSuccessDialog();
        if (!QTest::qWaitFor([&] { return terminal.tables()->hasOrder() && !terminal.catalog()->isLoading(); }, 10000)
            || !waitClientIdle(QString(), 10000))
            return 1;
        if (!choosePart())
            return 1;
        terminal.splitBill()->submit();
        if (!waitReceipt())
            return 1;
        terminal.closeSuccessDialog();
        if (!QTest::qWaitFor([&] { return terminal.tables()->view() == QLatin1String("tables"); }, 10000)
            || !waitClientIdle(QString(), 10000))
            return 1;
    }
    std::printf("a split part beside a whole table payment, press to receipt (loopback fake server, %d runs each, shift of %d sales at the end)\n",
                kRuns, int(server.takenOrders().size()));
    std::printf("  whole table payment   median %7.2f ms, worst %7.2f ms\n", median(wholes), worst(wholes));
    std::printf("  split part            median %7.2f ms, worst %7.2f ms\n", median(parts), worst(parts));
    std::printf("  ratio split / whole   %5.2f\n", median(parts) / median(wholes));
    LocalStore::setInstance(nullptr);
    return 0;
}
