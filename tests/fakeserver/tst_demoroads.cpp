// The demo business keeps what the client sends: a shift opened with a demo PIN, a member's
// kasbon sale, a walk-in's named sale and a table paid in two split parts, all made through the
// client's own screens, show with their customer, cashier and lines wherever they are read
// again; every stock answer tells one figure per item and branch; the work shift of the demo
// program lets a newcomer clock in and out.
#include "ApiClient.h"
#include "AttendanceRecords.h"
#include "AttendanceRules.h"
#include "ClickSound.h"
#include "Clock.h"
#include "DemoDay.h"
#include "FakeBusinessServer.h"
#include "FakeDemoBook.h"
#include "Format.h"
#include "HistoryRules.h"
#include "Json.h"
#include "KasbonGroups.h"
#include "KasbonNotes.h"
#include "KasbonRecord.h"
#include "OrderRecords.h"
#include "OwnerPosRules.h"
#include "OwnerReceipt.h"
#include "OwnerRecords.h"
#include "ReceiptText.h"
#include "ShiftRules.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryFile>

#include <QCoroTask>

namespace {

// Runs the client's own request, parsing and receipt code against a demo business server and
// checks that one sale, stock item, average or work shift reads the same wherever it is asked for.
// Before each case the server is reset and loaded with the demo data, and a new store is made.
// login() gives the token that get() and the posts pass on, and each call blocks until its answer
// is in. The sales case lets makeDemoDay() do the selling and afterwards only reads. The work
// shift cases fix the program's clock before loading the data again, and have to release it,
// because it outlives the case.
QJsonObject demoUser(int index)
{
    return FakeBusinessServer::demoData().value("users").toArray().at(index).toObject();
}

// Quantity sold per product name in a list of lines (sale items or report rows).
QMap<QString, double> qtyByName(const QJsonArray &rows, const char *nameKey, const char *qtyKey)
{
    // Rows with the same name add up: lines of 1 and 2 give 3. The result is a map, so comparing
    // two of them ignores the order of the rows but catches a missing or surplus name.
    QMap<QString, double> out;
    for (const QJsonValue &v : rows)
        out[v.toObject().value(QLatin1String(nameKey)).toString()] += json::number(v.toObject().value(QLatin1String(qtyKey)));
    return out;
}

} // namespace

class TestDemoRoads : public QObject
{
    Q_OBJECT

    FakeBusinessServer server;
    // A pointer, so that init() can build a new store for each case and cleanup() can drop it
    // while the server lives on.
    std::unique_ptr<TestStore> store;

    QString login(const QString &email, const QString &password)
    {
        // waitFor() keeps the event loop running until the coroutine is done, so the helper reads
        // like a plain blocking call.
        const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(
            server.apiBase(), QStringLiteral("/login"), {}, QJsonObject{{"email", email}, {"password", password}}));
        return json::text(json::at(r.body, {"data", "token"}));
    }
    // Returns the whole body, so callers step into "data" themselves.
    QJsonObject get(const QString &path, const QString &token, const QList<std::pair<QString, QString>> &query = {})
    {
        QString full = path;
        // The first pair is joined with a question mark and the rest with an ampersand, as in
        // ?branch_id=1&limit=100. Nothing is percent-encoded here, so keys and values have to be
        // plain characters.
        for (qsizetype i = 0; i < query.size(); ++i)
            full += (i ? u'&' : u'?') + query.at(i).first + u'=' + query.at(i).second;
        const ApiResult r = QCoro::waitFor(ApiClient::instance().get(server.apiBase(), full, token, {}));
        return r.object();
    }
private slots:
    void initTestCase()
    {
        // Set once for the whole run, since a case below works through the client's screens.
        ClickSound::setMuted(true);
        QVERIFY(server.start());
    }
    void init()
    {
        // The timings are shared by the whole program; putting the defaults back keeps one case's
        // changes from reaching the next.
        timing() = Timing{};
        // The reset comes before the load, or it would undo it.
        server.reset();
        server.loadDemoData();
        server.setKeyMemory(false);
        store = std::make_unique<TestStore>();
    }
    void cleanup()
    {
        // Qt Test calls cleanup() after a failed case too, so the store is gone before the next
        // init() makes another.
        store.reset();
    }

    // Four sales are made in one go, then read back order by order and in the owner's lists, the
    // product report, the shift report and the kasbon list. The four are a member's kasbon, a
    // walk-in's sale and the two parts of a split table, and the index 0 to 3 means the same sale
    // in every list below.
    void cashiersSalesKeepWhatWasSent()
    {
        const QString ownerToken = login("owner@velko.test", "owner123");
        QVERIFY(!ownerToken.isEmpty());
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QList<std::pair<QString, QString>> todayInMain{{"branch_id", "1"}, {"start_date", today}, {"end_date", today}};
        // Called twice, before and after the sales, with the same query. The report names its
        // products in item_name, while the lines of an order use product_name.
        const auto productReport = [&] {
            return qtyByName(get("/owner/dashboard/products", ownerToken, todayInMain + QList<std::pair<QString, QString>>{{"limit", "100"}})
                                 .value("data").toObject().value("products").toArray(),
                             "item_name", "total_qty");
        };
        // Has to be read before makeDemoDay(), as the seeded sales of today are taken off through
        // this figure.
        const QMap<QString, double> soldBefore = productReport();

        const DemoDay day = makeDemoDay(server);
        // The day reports trouble as a text. Stopping here shows that text, and not a string of
        // mismatches that follow from it.
        QVERIFY2(day.failure.isEmpty(), qPrintable(day.failure));
        const QString cashierToken = day.cashierToken;
        // The cashier is the second of the seeded users; the same record is handed to the kasbon
        // list further down.
        const QJsonObject cashier = demoUser(1);

        // The owner's list shows the PIN that opened the shift as used by the cashier; the other
        // two still wait.
        QStringList pinRows;
        // Only codes with this prefix are looked at, so other PINs in the list do not disturb the
        // check.
        for (const QJsonValue &p : get("/owner/pos-pins", ownerToken).value("data").toObject().value("pins").toArray())
            if (p.toObject().value("pin_code").toString().startsWith("VELKO"))
                pinRows << p.toObject().value("pin_code").toString() + u' ' + p.toObject().value("status").toString() + u' '
                               + p.toObject().value("used_by_name").toString();
        // Sorted so the order of the answer does not matter. A PIN not yet used has no name, which
        // leaves the blank at the end of "VELKO2 active ".
        pinRows.sort();
        QCOMPARE(pinRows, (QStringList{"VELKO1 used Sari Wulandari", "VELKO2 active ", "VELKO3 active "}));

        const QJsonArray taken = server.takenOrders();
        // Each split part is an order of its own, so the table makes two of the four. The loops
        // below index up to 3 and rely on this size.
        QCOMPARE(taken.size(), 4);

        // Every sale as the demo keeps it: customer, cashier and lines.
        const QStringList customers{"Sari Dewi", "Rudi", "Budi Santoso", "Budi Santoso"};
        // The lines of each sale, in the order they were taken: the kasbon, the walk-in's sale,
        // then the two parts of the table.
        const QList<QMap<QString, double>> lines{{{"Croissant Butter", 2}},
                                                 {{"Air Mineral 600ml", 1}},
                                                 {{"Croissant Butter", 2}},
                                                 {{"Air Mineral 600ml", 3}}};
        for (int i = 0; i < 4; ++i) {
            const QString id = json::text(taken.at(i).toObject().value("id"));
            const QJsonObject sold = get("/orders/" + id, ownerToken).value("data").toObject();
            // Goes into every failure message, followed by the receipt text, so a failed line can
            // be judged without running the case again.
            const QString what = QStringLiteral("sale %1 (%2)").arg(i).arg(id);
            QCOMPARE(qtyByName(sold.value("items").toArray(), "product_name", "qty"), lines.at(i));
            // The shift history's reprint.
            const QString reprint = buildOrderReceiptText(OrderRecord::from(sold));
            // The expected line is built with the receipt's own justify(), so the spacing between
            // label and name follows the paper width and is not typed in here.
            QVERIFY2(reprint.contains(receipt::justify("Kasir:", "Sari Wulandari")), qPrintable(what + "\n" + reprint));
            QVERIFY2(reprint.contains(receipt::justify("Pelanggan:", customers.at(i))), qPrintable(what + "\n" + reprint));
            QVERIFY2(reprint.contains("Telp: 021-5550101"), qPrintable(what + "\n" + reprint));
            for (const QString &name : lines.at(i).keys())
                QVERIFY2(reprint.contains(name), qPrintable(what + "\n" + reprint));
            // The owner's receipt of it.
            const QString owners = OwnerReceipt::plainText(sold, OwnerReceipt::MoneyStyle::Rupiah);
            QVERIFY2(owners.contains(customers.at(i)), qPrintable(what + "\n" + owners));
            QVERIFY2(owners.contains("Sari Wulandari"), qPrintable(what + "\n" + owners));
            // Only the beginning of the invoice number is fixed by the day; the rest is left open.
            QVERIFY2(sold.value("invoice_no").toString().startsWith("INV-" + QDate::currentDate().toString("yyyyMMdd") + "-1-"),
                     qPrintable(what));
        }
        // Index 2 is the first part of the split table, which has to keep the table's name after
        // the split.
        QCOMPARE(taken.at(2).toObject().value("table_name").toString(), QStringLiteral("T1"));

        // The owner's recent sales name the customers; his sales rows the cashier and the lines.
        QMap<QString, QString> recentCustomer;
        for (const QJsonValue &v : get("/owner/dashboard", ownerToken, {{"branch_id", "1"}}).value("data").toObject().value("recent_transactions").toArray())
            recentCustomer.insert(json::text(v.toObject().value("id")), v.toObject().value("customer_name").toString());
        // Keyed by order id, because the list also holds the seeded sales of the day and need not
        // follow the order of the four.
        QMap<QString, QJsonObject> salesRow;
        for (const QJsonValue &v : get("/owner/sales", ownerToken, todayInMain).value("data").toObject().value("orders").toArray())
            salesRow.insert(json::text(v.toObject().value("id")), v.toObject());
        for (int i = 0; i < 4; ++i) {
            const QString id = json::text(taken.at(i).toObject().value("id"));
            // An order that is not in the list gives an empty name here, so a missing sale fails
            // just as a wrong customer does.
            QCOMPARE(recentCustomer.value(id), customers.at(i));
            QCOMPARE(salesRow.value(id).value("cashier_name").toString(), QStringLiteral("Sari Wulandari"));
            QCOMPARE(qtyByName(salesRow.value(id).value("items").toArray(), "product_name", "qty"), lines.at(i));
        }

        // The product report of today grew by exactly what was sold, split parts included.
        const QMap<QString, double> soldAfter = productReport();
        // Two croissants went on the kasbon and two in the first split part. Counting the
        // undivided table order beside its parts would give more than 4.
        QCOMPARE(soldAfter.value("Croissant Butter") - soldBefore.value("Croissant Butter"), 4.0);
        // One bottle for the walk-in and three in the second split part.
        QCOMPARE(soldAfter.value("Air Mineral 600ml") - soldBefore.value("Air Mineral 600ml"), 4.0);

        // The shift report sells the same products as its total counts.
        const QJsonObject report = get("/shifts/" + QString::number(day.shiftId), cashierToken).value("data").toObject();
        // Compared as a whole and not as a difference: the shift was opened for this day's work,
        // so just these sales belong to it. A third product or a wrong quantity fails.
        QCOMPARE(qtyByName(report.value("products").toArray(), "product_name", "total_qty"),
                 (QMap<QString, double>{{"Croissant Butter", 4}, {"Air Mineral 600ml", 4}}));
        const QString reportText = buildPlainTextShiftReport(ShiftDetail::from(report));
        QVERIFY2(reportText.contains("Croissant Butter") && reportText.contains("Air Mineral 600ml"), qPrintable(reportText));
        QCOMPARE(report.value("branch_phone").toString(), QStringLiteral("021-5550101"));

        // The kasbon list: the member's debt carries her name and its lines, and the header's
        // count of customers is the list's.
        const KasbonList list = QCoro::waitFor(kasbon::fetchNotes(
            server.apiBase(), QString(), QStringLiteral("all"), cashierToken, cashier.value("user").toObject()));
        // The checks below are about what the server keeps, so a list from any other source would
        // prove nothing.
        QCOMPARE(list.source, KasbonList::Source::Server);
        // The new debt is expected at the top of the list, ahead of the seeded ones.
        const QJsonObject debt = list.records.first().toObject();
        QCOMPARE(debt.value("customer_name").toString(), QStringLiteral("Sari Dewi"));
        // Two croissants at 18000, with nothing paid off yet.
        QCOMPARE(json::number(debt.value("remaining_amount")), 36000.0);
        QCOMPARE(kasbon::goodsLines(debt).size(), 1);
        QCOMPARE(kasbon::goodsLines(debt).first().name, QStringLiteral("Croissant Butter"));
        // Every card names its customer; hers holds the debt.
        for (const kasbon::CustomerGroup &g : kasbon::groupByCustomer(list.records, Clock::now(), list.marks)) {
            QVERIFY2(g.customerName != QLatin1String("Pelanggan Kasbon"), qPrintable(g.key));
            // The card's total is compared as Money and not as a double, and must hold this one
            // debt only.
            if (g.customerName == QLatin1String("Sari Dewi"))
                QCOMPARE(g.totalRemaining, Money::fromRupiah(36000));
        }
    }

    // One figure per item and branch: the branch's stock list, the consolidated list's warehouse
    // rows, the dashboard's low-stock sheet and counts and the branch ranking.
    void everyStockAnswerGivesOneFigure()
    {
        const QString owner = login("owner@velko.test", "owner123");
        // Asked without a branch, the route gives the consolidated list, which is held against the
        // figures of the single branches collected next.
        const QJsonArray all = get("/inventory/stocks", owner).value("data").toObject().value("stocks").toArray();
        QMap<std::pair<QString, qint64>, double> book; // item, branch → quantity
        QMap<QString, qint64> branchOfWarehouse;
        for (qint64 branch : {1, 2}) {
            for (const QJsonValue &v : get("/inventory/stocks", owner, {{"branch_id", QString::number(branch)}})
                                           .value("data").toObject().value("stocks").toArray()) {
                const QJsonObject item = v.toObject();
                const QJsonArray warehouses = item.value("warehouse_stocks").toArray();
                // A branch's own answer has exactly one warehouse per item, which is what allows
                // the warehouse's name to stand for the branch below.
                QCOMPARE(warehouses.size(), 1);
                // The consolidated rows name a warehouse but no branch, so the link between the
                // two is learned here from the branch answers.
                branchOfWarehouse.insert(warehouses.first().toObject().value("warehouse_name").toString(), branch);
                // With a single warehouse, the item's total and that warehouse's quantity have to
                // be one number.
                QCOMPARE(json::number(warehouses.first().toObject().value("qty")), json::number(item.value("total_qty")));
                book.insert({item.value("item_name").toString(), branch}, json::number(item.value("total_qty")));
            }
        }
        // Without this an empty answer would pass, as the loops that follow would have little or
        // nothing to compare.
        QVERIFY(!book.isEmpty());
        // The consolidated list adds up the branches' figures.
        for (const QJsonValue &v : all) {
            const QJsonObject item = v.toObject();
            double sum = 0;
            for (const QJsonValue &w : item.value("warehouse_stocks").toArray()) {
                // A warehouse not seen before gives branch 0, which is never in the book, so the
                // next check fails and names the item.
                const std::pair key{item.value("item_name").toString(),
                                    branchOfWarehouse.value(w.toObject().value("warehouse_name").toString())};
                QVERIFY2(book.contains(key), qPrintable(key.first));
                QCOMPARE(json::number(w.toObject().value("qty")), book.value(key));
                sum += json::number(w.toObject().value("qty"));
            }
            // An item without warehouse rows has nothing to add up, so its total is not compared.
            if (!item.value("warehouse_stocks").toArray().isEmpty())
                QCOMPARE(json::number(item.value("total_qty")), sum);
        }
        // The low-stock sheet lists every figure of ten or less, with that figure, and nothing else.
        QMap<qint64, int> lowCount;
        // The empty text stands for the dashboard of all branches, which has to list the low items
        // of both.
        for (const QString &branch : {QString("1"), QString("2"), QString()}) {
            const QJsonObject dash = get("/owner/dashboard", owner, branch.isEmpty() ? QList<std::pair<QString, QString>>{}
                                                                                    : QList<std::pair<QString, QString>>{{"branch_id", branch}})
                                         .value("data").toObject();
            // Keyed by item and branch name, since in the dashboard of all branches the same item
            // can run low in both.
            QMap<std::pair<QString, QString>, double> low;
            for (const QJsonValue &v : dash.value("low_stock_items").toArray())
                low.insert({v.toObject().value("item_name").toString(), v.toObject().value("branch_name").toString()},
                           json::number(v.toObject().value("qty")));
            QMap<std::pair<QString, QString>, double> expected;
            // Builds the expected sheet from the branch figures. The limit belongs to it: a stock
            // of 10 is listed, one of 11 is not. Branch ids are turned into names here because the
            // sheet shows names, and this holds for the two branches read above.
            for (auto it = book.cbegin(); it != book.cend(); ++it)
                if (it.value() <= 10 && (branch.isEmpty() || QString::number(it.key().second) == branch))
                    expected.insert({it.key().first, it.key().second == 1 ? "Cabang Utama" : "Cabang Kemang"}, it.value());
            // Comparing the whole maps catches a missing item, a surplus one and a wrong quantity
            // at once.
            QCOMPARE(low, expected);
            // The count is a field of its own in the answer, so it is checked apart from the list.
            QCOMPARE(dash.value("low_stock_count").toInt(), int(expected.size()));
            // Only the single branches are remembered, for the ranking below; the sum of both has
            // no row there.
            if (!branch.isEmpty())
                lowCount.insert(branch.toLongLong(), int(expected.size()));
        }
        for (const QJsonValue &b : get("/owner/branch-performance", owner).value("data").toObject().value("branches").toArray())
            QCOMPARE(b.toObject().value("low_stock").toInt(), lowCount.value(b.toObject().value("id").toInteger()));
    }

    // Monitor and the POS dashboard show one average sale, rounded once when shown: Rp 2.049.500
    // in 30 sales is Rp 68.317 on both.
    void oneAverageOnBothScreens()
    {
        // 2049500 / 30 is 68316.67, which is rounded up when it is shown. Rounding down anywhere
        // on the way would give 68.316.
        QCOMPARE(formatRpFull(json::money(QJsonValue(fakedemo::averageInvoice(2049500, 30)))), QStringLiteral("Rp 68.317"));
        const QString owner = login("owner@velko.test", "owner123");
        // An odd price, so that the average with the other sales of the day can come out with a
        // fraction and the rounding is put to use.
        const QJsonArray items{QJsonObject{{"product_id", 2}, {"product_name", "Americano"}, {"qty", 1}, {"price", 18001}}};
        QVERIFY(QCoro::waitFor(ApiClient::instance().postJson(
                                   server.apiBase(), QStringLiteral("/orders"), owner,
                                   QJsonObject{{"branch_id", 1}, {"items", items},
                                               {"payment", QJsonObject{{"method", "cash"}, {"amount", 20000}}}}))
                    .status == 201);
        // The new sale went to branch 1; branch 2 is checked on its seeded figures alone.
        for (const QString branch : {QStringLiteral("1"), QStringLiteral("2")}) {
            const auto monitor = owner::parseDashboardSummary(get("/owner/dashboard", owner, {{"branch_id", branch}}).value("data").toObject());
            // The parser may return nothing, so this has to stand before the first use of the
            // arrow below.
            QVERIFY(monitor);
            const OwnerSummary pos = readOwnerSummary(get("/orders/summary", owner, {{"branch_id", branch}}).value("data").toObject());
            QCOMPARE(pos.transactions, monitor->transactionsToday);
            // The shown texts are compared, because the amounts may differ in form and it is the
            // screens that must agree.
            QCOMPARE(formatRpFull(pos.avgInvoice), formatRpFull(monitor->avgInvoiceToday));
        }
    }

    // Whenever the demo program starts, clocking in is open and on time, and so is clocking out.
    void workShiftFollowsTheStart_data()
    {
        // The first and last rows lie close to midnight on either side, where a shift laid around
        // the start has to cross into another date.
        QTest::addColumn<QTime>("start");
        QTest::newRow("just after midnight") << QTime(0, 5);
        QTest::newRow("morning") << QTime(8, 20);
        QTest::newRow("afternoon") << QTime(16, 40);
        QTest::newRow("late evening") << QTime(23, 50);
    }
    void workShiftFollowsTheStart()
    {
        QFETCH(QTime, start);
        const QDateTime at(QDate::currentDate(), start);
        // Fixed before the data is loaded and the shift is moved, so that both happen at the row's
        // start time.
        Clock::setFixed(at);
        server.loadDemoData();
        fakedemo::startWorkShiftNow(server);
        const QString employee = login("pegawai@velko.test", "pegawai123");
        const auto shift = ShiftSchedule::fromJson(
            get("/attendance/today", employee).value("data").toObject().value("shift").toObject());
        // Released before the first check that can leave the function. A failed QVERIFY returns at
        // once, and a clock still fixed would carry over into the next case.
        Clock::setFixed({});
        QVERIFY(shift);
        // The moment of the start and five minutes later, so 23:50 is also tried at 23:55. The
        // time is passed in, so the released clock does not matter here.
        for (const QDateTime &now : {at, at.addSecs(5 * 60)}) {
            // The second argument is false for clocking in and true for clocking out. No reason
            // returned means that it is open.
            QCOMPARE(attendance::clockRestrictionReason(shift, false, now), std::nullopt);
            QCOMPARE(attendance::clockRestrictionReason(shift, true, now), std::nullopt);
        }
    }
    // The rule itself stands: on the shift the demo keeps unless the program moves it, the
    // client says when clocking in opens.
    void unmovedShiftKeepsItsWindow()
    {
        // init() has loaded the data and the shift is not moved here, so this is the schedule as
        // seeded.
        const QString employee = login("pegawai@velko.test", "pegawai123");
        const auto shift = ShiftSchedule::fromJson(
            get("/attendance/today", employee).value("data").toObject().value("shift").toObject());
        QVERIFY(shift);
        // One minute before the window opens there has to be a reason; at 07:30 itself, checked
        // next, there is none, so the opening minute counts as open.
        QVERIFY(attendance::clockRestrictionReason(shift, false, QDateTime(QDate::currentDate(), QTime(7, 29))));
        QCOMPARE(attendance::clockRestrictionReason(shift, false, QDateTime(QDate::currentDate(), QTime(7, 30))), std::nullopt);
    }

    // A demo started at any hour: a clock-in 20 minutes or two hours later is open and on time
    // ("Hadir", not "Terlambat"), past midnight too, and clocking out is open at once.
    void clockInOnTimeEarlyInTheDemo_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("minutesLater");
        // Four start times with two delays each make eight rows, named like "23:50 +20 min". That
        // one ends at 00:10 on the next day.
        for (const QTime start : {QTime(0, 5), QTime(8, 29), QTime(16, 40), QTime(23, 50)})
            for (const int later : {20, 120})
                QTest::addRow("%s +%d min", qPrintable(start.toString("HH:mm")), later) << start << later;
    }
    void clockInOnTimeEarlyInTheDemo()
    {
        QFETCH(QTime, start);
        QFETCH(int, minutesLater);
        const QDateTime at(QDate::currentDate(), start);
        // Many checks below can leave the function early, so the guard releases the clock on every
        // way out.
        const auto restore = qScopeGuard([] { Clock::setFixed({}); });
        Clock::setFixed(at);
        server.loadDemoData();
        fakedemo::startWorkShiftNow(server);
        const QString employee = login("pegawai@velko.test", "pegawai123");
        // The client is given a file name and not the bytes, so a real file is needed. It is
        // removed when this variable goes out of scope, after the last post.
        QTemporaryFile picture;
        QVERIFY(picture.open());
        // Written up to the terminating zero, so the bytes themselves may not contain one.
        picture.write("\xFF\xD8\xFF\xE0 demo picture");
        // Closing writes the buffered bytes to disk, so the client finds the whole content. The
        // file and its name stay valid.
        picture.close();
        const auto postPicture = [&](const QString &path, const QString &field, const QueryItems &fields) {
            return QCoro::waitFor(ApiClient::instance().postMultipart(server.apiBase(), path, employee, fields,
                                                                      {{field, picture.fileName()}}));
        };
        // Done while the clock still stands at the start, so only the clock-in itself happens at
        // the later time.
        QVERIFY(postPicture("/attendance/register-face", "face", {}).ok());

        // addSecs() carries over to the next date by itself: 20 minutes after 23:50 is 00:10 of
        // the following day.
        const QDateTime now = at.addSecs(minutesLater * 60);
        Clock::setFixed(now);
        // Asked again after the clock has moved on, so for the late starts this is the shift as
        // seen from the new date.
        const auto shift = ShiftSchedule::fromJson(
            get("/attendance/today", employee).value("data").toObject().value("shift").toObject());
        QVERIFY(shift);
        QCOMPARE(attendance::clockRestrictionReason(shift, false, now), std::nullopt);
        const ApiResult in = postPicture("/attendance/clock-in", "selfie", {{"lat", "-6.2"}, {"lng", "106.8166"}});
        QVERIFY(in.ok());
        // This is the server's verdict on the clock-in, while the check before it used the
        // client's rule. Both have to take the moment as on time.
        QCOMPARE(json::text(json::at(in.body, {"data", "status"})), QStringLiteral("present"));
        // Reads the record back, to see that the stored status is the one the clock-in answered,
        // and that it is found past midnight too.
        const auto record = AttendanceRecord::fromJson(
            get("/attendance/today", employee).value("data").toObject().value("attendance").toObject());
        QVERIFY(record);
        QCOMPARE(record->status, QStringLiteral("present")); // the page's "Hadir"
        // Tried at the very moment of the clock-in, with no waiting time in between.
        QCOMPARE(attendance::clockRestrictionReason(shift, true, now), std::nullopt);
    }
};

VELKO_TEST_MAIN(TestDemoRoads)
#include "tst_demoroads.moc"
