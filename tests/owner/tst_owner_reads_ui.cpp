// The owner's pages when a read fails, in the real window: the POS dashboard, the monitor's
// dashboard and its report each say what they could not read (never "no shift", zeros or "no
// costs"), and their "Muat Ulang", clicked where drawn, reads again; then the monitor, open while
// a cashier sells on another till, shows the sale once reloaded by its button and by F5.
#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Format.h"
#include "Json.h"
#include "OwnerPosDashboardScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>

// Each test builds its own store and window, but the server and the cashier's token live as long
// as the class. Request counts and sales totals therefore carry over between tests, so both tests
// compare with a figure taken just before the step they check.
class TestOwnerReadsUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.loadDemoData();
    }
    void init()
    {
        // Qt Test runs this before each test function, so a timing or server address changed by
        // one test does not reach the next.
        timing() = stretchedTiming();
        setCurrentApiBaseUrl(QString());
        // Today's seeded sales stay put while the flow runs.
        Clock::setFixed(QDateTime(QDate::currentDate(), QTime(12, 0)));
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void failedReadsAreToldAndReadAgain();
    void monitorReloadedShowsASaleMadeWhileOpen();

private:
    // The owner signed in, in the active window as on a desktop (where F5 is taken).
    bool signIn(UiHarness &ui) const
    {
        // Stops at the first step that fails and returns false, and the caller wraps the call in
        // QVERIFY. QVERIFY itself ends in a plain return by default, which does not fit a function
        // returning bool.
        if (!ui.loadMain())
            return false;
        // Activation is a request to the window system, which grants it later or not at all, hence
        // the wait before any input is sent.
        ui.window()->requestActivate();
        if (!QTest::qWaitForWindowActive(ui.window(), testwait::ms()))
            return false;
        if (!uisteps::logInOffline(ui, server.host(), QStringLiteral("owner@velko.test"), QStringLiteral("owner123"),
                                   QStringLiteral("ownerMainView")))
            return false;
        uisteps::settle();
        return true;
    }
    QStringList texts(UiHarness &ui) const { return visibleTexts(ui.window()); }
    QString textOf(UiHarness &ui, const QString &name) const
    {
        // Looks once without waiting, so it can serve as a condition inside waitFor. A missing
        // item and an item without a text both give an empty string.
        QQuickItem *item = ui.find(name, 0);
        return item ? item->property("text").toString() : QString();
    }
    // A cash sale of `rupiah` by the demo cashier on his own till; its invoice number.
    QString sellOnAnotherTill(qint64 rupiah)
    {
        // The sale goes straight to the server and not through the window, so the owner's page
        // gets no hint of it. Login and opening the shift happen on the first sale; later sales
        // reuse the token.
        if (cashierToken.isEmpty()) {
            const QJsonObject login{{"email", "kasir@velko.test"}, {"password", "kasir123"}};
            // Runs an event loop until the answer is in, so the window goes on handling events
            // meanwhile.
            const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, login));
            cashierToken = json::text(json::at(r.body, {"data", "token"}));
            server.openDemoShift(QStringLiteral("kasir@velko.test"));
        }
        // With one item, no discount, no tax and exact payment, the day's sales grow by exactly
        // `rupiah`.
        const QJsonObject body{{"items", QJsonArray{QJsonObject{{"product_name", "Americano"}, {"qty", 1}, {"price", rupiah}}}},
                               {"discount", 0},
                               {"tax", 0},
                               {"payment", QJsonObject{{"method", "cash"}, {"paid_amount", rupiah}}}};
        const ApiResult sold = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/orders", cashierToken, body));
        // A refused sale returns an empty invoice number, which the callers check before they look
        // at the page.
        if (sold.status != 201)
            return {};
        return json::text(json::at(sold.body, {"data", "invoice_no"}));
    }

    FakeBusinessServer server;
    QString cashierToken;
};

void TestOwnerReadsUi::failedReadsAreToldAndReadAgain()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(signIn(ui));

    // The POS dashboard: the shift read dropped (Qt sends a read again on a closed connection, a
    // few times: each dropped), the summary answering 500.
    server.dropAnswersAfterWork("GET", QStringLiteral("/shifts/active"), 5);
    // Two reads of one page fail in different ways, so each has to show its own notice.
    server.failAnswersAfterWork("GET", QStringLiteral("/orders/summary"), 500);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_pos")));
    QQuickItem *posView = ui.find(QStringLiteral("ownerPosDashboardView"), 3000);
    QVERIFY(posView);
    // The cast gives null when the property is missing or holds another type, so it is checked
    // before use.
    auto *pos = qvariant_cast<OwnerPosDashboardScreen *>(posView->property("screen"));
    QVERIFY(pos);
    // Texts that must be absent prove nothing while the page is still loading, so the checks wait
    // for its end.
    QVERIFY(UiHarness::waitFor([&] { return !pos->isLoading(); }, 8000));
    QVERIFY(ui.find(QStringLiteral("shiftProblem")));
    QVERIFY(ui.find(QStringLiteral("summaryProblem")));
    uisteps::settle();
    // These are the texts of a page that took a failed read for an empty answer. The message names
    // the one found.
    for (const char *t : {"SHIFT BELUM DIBUKA", "BUKA SHIFT SEKARANG", "Rp 0", "0 Transaksi"})
        QVERIFY2(!texts(ui).contains(QString::fromUtf8(t)), t);
    QVERIFY(texts(ui).contains(QStringLiteral("STATUS SHIFT TIDAK TERBACA")));
    // With the shift's state unknown, one may already be open, so the page must not offer to open
    // another.
    QVERIFY(!ui.isShown(QStringLiteral("openShiftNowButton")));
    ui.screenshot(QStringLiteral("owner-reads-pos-failed"));
    server.dropAnswersAfterWork("GET", QStringLiteral("/shifts/active"), 0);
    // Counted after the drops are lifted and just before the click, so the failed attempts are not
    // taken for the retry.
    int asked = server.count("GET", QStringLiteral("/shifts/active"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftProblemRetry")));
    // The higher count proves that the click sent a request; the text after it proves that the
    // answer reached the page. That text was forbidden above and is right now that the shift has
    // been read.
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/shifts/active")) > asked; }));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("BUKA SHIFT SEKARANG"), 8000));
    // The summary's notice has to go as well, although only the shift's button was clicked.
    QVERIFY(UiHarness::waitFor([&] { return !pos->isLoading() && !ui.isShown(QStringLiteral("summaryProblem")); }));
    QVERIFY(pos->salesToday() != QLatin1String("-"));
    QVERIFY(uisteps::pressBack(ui));

    // The monitor: its dashboard answering 500, its report's first read dropped.
    server.failAnswersAfterWork("GET", QStringLiteral("/owner/dashboard"), 500);
    server.dropAnswersAfterWork("GET", QStringLiteral("/owner/sales-trend"), 5);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("ownerMonitorView")));
    QVERIFY(ui.find(QStringLiteral("dashboardUnread"), 8000));
    uisteps::settle();
    for (const char *t : {"OMZET HARI INI", "Tidak ada transaksi hari ini.", "Rp 0"})
        QVERIFY2(!texts(ui).contains(QString::fromUtf8(t)), t);
    ui.screenshot(QStringLiteral("owner-reads-dashboard-failed"));
    asked = server.count("GET", QStringLiteral("/owner/dashboard"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("dashboardUnreadRetry")));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/owner/dashboard")) > asked; }));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("OMZET HARI INI"), 8000));
    QVERIFY(!ui.isShown(QStringLiteral("dashboardUnread")));

    QVERIFY(ui.click(QStringLiteral("navReports")));
    QVERIFY(ui.find(QStringLiteral("ownerLaporanView")));
    QVERIFY(ui.find(QStringLiteral("laporanReadProblem"), 8000));
    uisteps::settle();
    QCOMPARE(textOf(ui, QStringLiteral("kpiSales")), QStringLiteral("-"));
    // Passes when the label is absent or says something else; only the claim that there were no
    // costs fails it.
    QVERIFY(!textOf(ui, QStringLiteral("costNone")).contains(QStringLiteral("Tidak ada pengeluaran")));
    ui.screenshot(QStringLiteral("owner-reads-laporan-failed"));
    server.dropAnswersAfterWork("GET", QStringLiteral("/owner/sales-trend"), 0);
    asked = server.count("GET", QStringLiteral("/owner/sales-trend"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("laporanReadProblemRetry")));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/owner/sales-trend")) > asked; }));
    // The "-" of an unread total lacks this prefix, so the wait ends only on a real amount.
    QVERIFY(UiHarness::waitFor([&] { return textOf(ui, QStringLiteral("kpiSales")).startsWith(QStringLiteral("Rp ")); }, 8000));
    QVERIFY(!ui.isShown(QStringLiteral("laporanReadProblem")));
    const QString month = textOf(ui, QStringLiteral("kpiSales"));

    // Another period: while it is read, the month's total is not shown under its name.
    server.holdThenWork("GET", QStringLiteral("/owner/sales-trend"), testwait::ms(1500));
    QVERIFY(uisteps::chooseInDropDown(ui, QStringLiteral("periodBox"), QStringLiteral("7 Hari Terakhir")));
    QCOMPARE(textOf(ui, QStringLiteral("kpiSales")), QStringLiteral("-"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-reads-laporan-period"));
    QVERIFY(UiHarness::waitFor([&] { return textOf(ui, QStringLiteral("kpiSales")).startsWith(QStringLiteral("Rp ")); }, 8000));
    // A total left over from the month would be equal here. The check needs seeded sales older
    // than seven days.
    QVERIFY(textOf(ui, QStringLiteral("kpiSales")) != month);
}

void TestOwnerReadsUi::monitorReloadedShowsASaleMadeWhileOpen()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(signIn(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("ownerTile_monitor")));
    QVERIFY(ui.find(QStringLiteral("dashboardScroll"), 8000));
    QVERIFY(ui.find(QStringLiteral("salesToday"), 8000));
    const QString before = textOf(ui, QStringLiteral("salesToday"));
    // Undoes the display format: "Rp 1.250.000,50" becomes "1250000.50". The dots must go before
    // the comma turns into one, or the decimal point would be removed with them.
    QString digits = before;
    digits.remove(QStringLiteral("Rp ")).remove(u'.').replace(u',', u'.');
    const std::optional<Money> read = Money::fromDecimalText(digits);
    // A text that is not an amount, such as "-", leaves this empty; the message then shows what
    // the page said.
    QVERIFY2(read, qPrintable(before));
    const Money opened = *read;
    const int loads = server.count("GET", QStringLiteral("/owner/dashboard"));

    // A sale on another till: the dashboard keeps what it read (it has no timer).
    const QString first = sellOnAnotherTill(40000);
    QVERIFY(!first.isEmpty());
    // Gives an unasked reload time to happen, so that the unchanged text and request count below
    // mean something.
    uisteps::settle();
    QCOMPARE(textOf(ui, QStringLiteral("salesToday")), before);
    QCOMPARE(server.count("GET", QStringLiteral("/owner/dashboard")), loads);

    // Its button reloads it.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("monitorRefresh")));
    // Built with the app's own formatter from the amount read at the start, so sales already
    // seeded or made earlier do not matter.
    const QString once = formatRpFull(opened + Money::fromRupiah(40000));
    QVERIFY2(UiHarness::waitFor([&] { return textOf(ui, QStringLiteral("salesToday")) == once; }, 8000),
             qPrintable(textOf(ui, QStringLiteral("salesToday"))));
    QVERIFY(uisteps::showsText(ui, first, 5000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("owner-monitor-reloaded"));

    // So does F5.
    const QString second = sellOnAnotherTill(25000);
    QVERIFY(!second.isEmpty());
    // Waits until the button can be used again, so that F5 does not fall into the reload before
    // it.
    QVERIFY(UiHarness::waitFor([&] { return ui.find(QStringLiteral("monitorRefresh"), 0)->isEnabled(); }));
    ui.key(Qt::Key_F5);
    // Both sales count from the opening total: 40000 + 25000 = 65000.
    const QString twice = formatRpFull(opened + Money::fromRupiah(65000));
    QVERIFY2(UiHarness::waitFor([&] { return textOf(ui, QStringLiteral("salesToday")) == twice; }, 8000),
             qPrintable(textOf(ui, QStringLiteral("salesToday"))));
    QVERIFY(uisteps::showsText(ui, second, 5000));
    // Exactly two reads since the page was opened, one for the button and one for F5; a reload
    // that asked twice would fail here.
    QCOMPARE(server.count("GET", QStringLiteral("/owner/dashboard")), loads + 2);
}

VELKO_TEST_MAIN(TestOwnerReadsUi)
#include "tst_owner_reads_ui.moc"
