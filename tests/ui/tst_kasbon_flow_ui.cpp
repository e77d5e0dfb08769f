#include "ApiClient.h"
#include "Clock.h"
#include "EscPosDecoder.h"
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"
#include "FakePrinter.h"
#include "PrinterHelper.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

// The demo cashier opens kasbon from the hub: the list, its search and chips, a pull to
// refresh, the history tab; then, with nothing stored and no server, the samples.
class TestKasbonFlowUi : public QObject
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
        timing() = stretchedTiming();
        timing().request = testwait::ms(1500);
        setCurrentApiBaseUrl(QString());
        server.setKeyMemory(true);
    }
    void cleanup() { Clock::setFixed({}); }

    void cashierUsesTheKasbonPage();
    void cashierPaysRecordsAndPrints();
    void unsentKasbonWaitsForTheCashier();
    void unsureKasbonIsSettledByRefresh();
    void lookAlikeAsksBeforeKirimUlang();
    void searchKeepsTheKeyboard_data();
    void searchKeepsTheKeyboard();
    void waitingRepaymentStandsBeside();

private:
    // A sheet or dialog (a Popup, no item) that has finished opening.
    static bool opened(UiHarness &ui, const QString &name)
    {
        return UiHarness::waitFor([&] {
            QObject *popup = ui.findObject(name, 0);
            return popup && popup->property("opened").toBool();
        });
    }
    static bool hides(UiHarness &ui, const QString &text)
    {
        return UiHarness::waitFor([&] { return !visibleTexts(ui.window()).contains(text); }, 5000);
    }
    void openKasbon(UiHarness &ui)
    {
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonButton")));
        QVERIFY(ui.find(QStringLiteral("kasbonHomeView"), 3000));
        QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    }
    // The demo cashier signs in and opens kasbon from the hub.
    void cashierOpensKasbon(UiHarness &ui)
    {
        QVERIFY(ui.loadMain());
        QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
        QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
        QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));
        openKasbon(ui);
    }
    void pullDown(UiHarness &ui, QQuickItem *list)
    {
        QVERIFY(ui.drag(list, QPointF(list->width() / 2, 120), QPointF(0, 260), 26));
    }
    // The texts under a popup's content that contain `part`, in the order drawn.
    static QList<QQuickItem *> textsContaining(UiHarness &ui, const QString &popup, const QString &part)
    {
        QList<QQuickItem *> found;
        auto *content = qvariant_cast<QQuickItem *>(ui.findObject(popup)->property("contentItem"));
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->isVisible() && plain(item->property("text").toString()).contains(part))
                found.append(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(content);
        return found;
    }
    // The first waiting write's send button as it reads now (its row is made anew at each load).
    static QString resendText(UiHarness &ui)
    {
        QQuickItem *button = ui.find(QStringLiteral("resend0"), 0);
        return button ? button->property("text").toString() : QString();
    }
    // What a press on the row's button would do now ("look", "send"), as the page reads its label.
    static QString pressWouldDo(UiHarness &ui, int row)
    {
        QObject *screen = qvariant_cast<QObject *>(ui.find(QStringLiteral("kasbonHomeView"))->property("kasbon"));
        QQuickItem *rowItem = ui.find(QStringLiteral("unsent") + QString::number(row), 0);
        if (!screen || !rowItem)
            return {};
        QVariantMap aimed;
        // reach: reads what the row's press would do; nothing is pressed
        QMetaObject::invokeMethod(screen, "pressOnWrite", Q_RETURN_ARG(QVariantMap, aimed),
                                  Q_ARG(QString, rowItem->property("writeRef").toString()));
        return aimed.value(QStringLiteral("action")).toString();
    }
    // Where the kasbon list and its cards lie in the window.
    static QList<QRectF> cardPlaces(UiHarness &ui)
    {
        QQuickItem *list = ui.find(QStringLiteral("kasbonList"));
        QList<QRectF> places{list->mapRectToScene(QRectF(0, 0, list->width(), list->height()))};
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem *card = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, i));
            if (card)
                places << card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        }
        return places;
    }
    // How many customer cards show whole in the list, at `size`, with a picture named `shot`.
    static int wholeCardsAt(UiHarness &ui, QSize size, const QString &shot)
    {
        ui.window()->resize(size);
        UiHarness::waitFor([&] { return ui.window()->size() == size; });
        uisteps::settle();
        ui.screenshot(shot);
        QQuickItem *list = ui.find(QStringLiteral("kasbonList"));
        int whole = 0;
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QQuickItem *card = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, card), Q_ARG(int, i));
            whole += card && uisteps::fullyOnScreen(card) ? 1 : 0;
        }
        return whole;
    }
    // A text with its unbreakable spaces as plain ones.
    static QString plain(QString text) { return text.replace(QChar(0x00A0), u' '); }
    FakeBusinessServer server;
};

// The road of one repayment: a customer's notes, a goods line, the detail, half paid (the cards
// stay where they were while its message shows), the history; then a new kasbon with a picked due date, and the customer's recap on the printer.
void TestKasbonFlowUi::cashierPaysRecordsAndPrints()
{
    TestStore store;
    FakePrinter printer;
    QVERIFY(printer.start());
    server.loadDemoData();
    PrinterHelper::savePrinterIp(printer.host());
    PrinterHelper::saveSelectedPrinter(PrinterLabel::wifi(printer.host()));
    UiHarness ui;
    cashierOpensKasbon(ui);
    QVERIFY(!QTest::currentTestFailed());

    ui.type(ui.find(QStringLiteral("kasbonSearch")), QStringLiteral("Joko"));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 2 Nota Transaksi")));
    uisteps::settle();
    const QList<QRectF> cardsBefore = cardPlaces(ui);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("groupDetails")));
    QVERIFY(opened(ui, QStringLiteral("invoicesSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("No. HP: 0878-0000-2202 • 2 Nota Kasbon")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 205.000")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("JATUH TEMPO")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-invoices"));

    // The first panel is open: Joko's cement, overdue.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("invoiceLine0_0")));
    QVERIFY(opened(ui, QStringLiteral("itemDetailSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("3 Pcs")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 210.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-item"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("itemDone")));
    QVERIFY(hides(ui, QStringLiteral("Tutup Detail")));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("invoiceDetail0")));
    QVERIFY(opened(ui, QStringLiteral("kasbonDetailDialog")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Detail Kas Bon #KSB/DEMO/002")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-detail"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("detailPay")));
    QVERIFY(opened(ui, QStringLiteral("repaymentSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("quick1")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Sisa Kasbon: Rp 80.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-repayment"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("repaymentSave")));
    QVERIFY(UiHarness::waitFor([&] { return server.count("POST", QStringLiteral("/orders/2/payments")) == 1; }));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembayaran Kasbon Joko Santoso Berhasil!\nTerbayar: Rp 80.000 • Sisa Kasbon Real-time: Rp 80.000")));
    // The sheet beneath follows the payment.
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 125.000")));
    // The repayment form's closing overlay would take the tap.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("repaymentSheet"))->property("visible").toBool(); }));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("invoicesClose")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("invoicesSheet"))->property("visible").toBool(); }));
    // Back on the page while the payment's message shows: the cards are where they were.
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 5000));
    uisteps::settle();
    QVERIFY(ui.isShown(QStringLiteral("snackBar")));
    ui.screenshot(QStringLiteral("kasbon-after-repayment"));
    QCOMPARE(cardPlaces(ui), cardsBefore);

    QVERIFY(ui.click(QStringLiteral("kasbonTab1")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 80.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-history-paid"));
    QVERIFY(ui.click(QStringLiteral("kasbonTab0")));

    // A new kasbon due on the 15th of next month.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
    QVERIFY(opened(ui, QStringLiteral("createKasbonSheet")));
    ui.type(ui.find(QStringLiteral("createName")), QStringLiteral("Joko Santoso"));
    ui.type(ui.find(QStringLiteral("createPhone")), QStringLiteral("0878-0000-2202"));
    ui.type(ui.find(QStringLiteral("createAmount")), QStringLiteral("150.000"));
    const QString before = QQmlProperty::read(ui.find(QStringLiteral("createDueText")), "text").toString();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("createDueDate")));
    QVERIFY(opened(ui, QStringLiteral("datePicker")));
    // The payment's message is still up; it sits above the calendar, clear of its arrows.
    // (Its four seconds may be over by now on a busy machine: then there is nothing to cover.)
    if (QQuickItem *snack = ui.find(QStringLiteral("snackBar"), 0))
        QVERIFY(!uisteps::overlap(snack, ui.find(QStringLiteral("dateNextMonth"))));
    const QString month = QQmlProperty::read(ui.find(QStringLiteral("dateMonthTitle")), "text").toString();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("dateNextMonth")));
    QVERIFY(QQmlProperty::read(ui.find(QStringLiteral("dateMonthTitle")), "text").toString() != month);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("dateDay_15")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-datepicker"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("dateOk")));
    QVERIFY(UiHarness::waitFor([&] {
        return QQmlProperty::read(ui.find(QStringLiteral("createDueText")), "text").toString().contains(QStringLiteral(", 15 "));
    }));
    QVERIFY(QQmlProperty::read(ui.find(QStringLiteral("createDueText")), "text").toString() != before);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-create"));
    // The payment's snack bar lies over the bottom of the sheet until its time is up.
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("snackBar")); }, 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("createSave")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Kasbon baru berhasil dicatat!")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 3 Nota Transaksi")));

    // The recap of the customer, printed on the stored printer; the form has gone first.
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("createKasbonSheet"))->property("visible").toBool(); }));
    uisteps::settle();
    // On a 1366x768 screen: every kasbon's totals line shows whole, the paid amount included.
    ui.window()->resize(1366, 768);
    QVERIFY(UiHarness::nextFrame(ui.window()));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("groupDetails")));
    QVERIFY(opened(ui, QStringLiteral("invoicesSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("invoicesRecap")));
    QVERIFY(opened(ui, QStringLiteral("recapPreview")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("RIWAYAT PEMBAYARAN:")));
    uisteps::settle();
    const QList<QQuickItem *> totals = textsContaining(ui, QStringLiteral("recapPreview"), QStringLiteral("Lunas:"));
    QCOMPARE(totals.size(), 3);
    for (QQuickItem *t : totals) {
        QVERIFY2(!t->property("truncated").toBool(), qPrintable(t->property("text").toString()));
        QVERIFY(t->property("lineCount").toInt() <= 2);
    }
    QVERIFY(plain(totals.at(0)->property("text").toString()).startsWith(QStringLiteral("Total: Rp 150.000 | Lunas: Rp 0")));
    ui.screenshot(QStringLiteral("kasbon-recap-1366x768"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("recapPrint")));
    QVERIFY(printer.waitForJobs(1));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Struk rekap berhasil dicetak! ✅")));
    const QStringList printed = decodeEscPos(printer.lastJob()).lines();
    QVERIFY(printed.contains(QStringLiteral("    REKAP KASBON & PEMBAYARAN   ")));
    QVERIFY(printed.contains(QStringLiteral("Pelanggan : Joko Santoso")));
    QVERIFY(printed.contains(QStringLiteral("  3 x Rp 70.000 = Rp 210.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-recap-printed"));
}

void TestKasbonFlowUi::cashierUsesTheKasbonPage()
{
    TestStore store;
    uisteps::ScreenReaderOn reader;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline")));
    ui.type(ui.find(QStringLiteral("hostField")), server.host());
    ui.type(ui.find(QStringLiteral("emailField")), QStringLiteral("kasir@velko.test"));
    ui.type(ui.find(QStringLiteral("passwordField")), QStringLiteral("kasir123"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("loginButton")));
    QVERIFY(ui.find(QStringLiteral("nuvHomeView"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("loginView")); }, 3000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));

    openKasbon(ui);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Yuliana Pertiwi")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("4 Pelanggan • 5 Nota Transaksi")));
    for (const char *t : {"Modul Kas Bon Kasir", "Total Sisa Piutang", "Rp 505.000", "4 Belum Lunas", "4 Pelanggan",
                          "Pelunasan Hari Ini", "Filter: Semua", "Daftar Pelanggan Kasbon"})
        QVERIFY2(visibleTexts(ui.window()).contains(QString::fromUtf8(t)), t);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-list-1280"));
    // At the window's opening size and on a 1366x768 screen, two customers at first sight at least.
    const QSize runSize = ui.window()->size();
    QVERIFY(wholeCardsAt(ui, QSize(1280, 720), QStringLiteral("kasbon-list-1280x720")) >= 2);
    QVERIFY(wholeCardsAt(ui, QSize(1366, 768), QStringLiteral("kasbon-list-1366x768")) >= 2);
    ui.window()->resize(runSize);
    uisteps::settle();
    // The hub and the launcher beneath the page are not read out; the page's buttons are named.
    const QStringList faults = uisteps::accessibleFaults(ui.window());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QAccessibleInterface *back = QAccessible::queryAccessibleInterface(ui.find(QStringLiteral("pageBack")));
    QVERIFY(back && !back->state().invisible);

    // Search: every keystroke asks again; only Hendra is left.
    const int before = server.count("GET", QStringLiteral("/kasbon/list"));
    ui.type(ui.find(QStringLiteral("kasbonSearch")), QStringLiteral("Hendra"));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/kasbon/list")) >= before + 6; }));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 1 Nota Transaksi")));
    QVERIFY(hides(ui, QStringLiteral("Yuliana Pertiwi")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-search"));
    // Esc twice: the focus goes, then the search.
    QVERIFY(ui.find(QStringLiteral("kasbonSearch"))->hasActiveFocus()); // the list filtered under it
    ui.key(Qt::Key_Escape);
    QVERIFY(!ui.find(QStringLiteral("kasbonSearch"))->hasActiveFocus());
    QCOMPARE(QQmlProperty::read(ui.find(QStringLiteral("kasbonSearch")), "text").toString(), QStringLiteral("Hendra"));
    ui.key(Qt::Key_Escape);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("4 Pelanggan • 5 Nota Transaksi")));
    QCOMPARE(QQmlProperty::read(ui.find(QStringLiteral("kasbonSearch")), "text").toString(), QString());

    // Each chip.
    const struct {
        const char *chip, *line, *badge;
    } chips[] = {{"chip_unpaid", "2 Pelanggan • 2 Nota Transaksi", "Filter: Belum Lunas"},
                 {"chip_partial", "2 Pelanggan • 2 Nota Transaksi", "Filter: Cicilan"},
                 {"chip_overdue", "1 Pelanggan • 1 Nota Transaksi", "Filter: Jatuh Tempo"},
                 {"chip_paid", "1 Pelanggan • 1 Nota Transaksi", "Filter: Lunas"},
                 {"chip_all", "4 Pelanggan • 5 Nota Transaksi", "Filter: Semua"}};
    for (const auto &c : chips) {
        QVERIFY2(uisteps::clickVisible(ui, QString::fromUtf8(c.chip)), c.chip);
        QVERIFY2(uisteps::showsText(ui, QString::fromUtf8(c.badge)), c.badge);
        QVERIFY2(uisteps::showsText(ui, QString::fromUtf8(c.line)), c.line);
        if (QByteArray(c.chip) == "chip_overdue") {
            QVERIFY(uisteps::showsText(ui, QStringLiteral("JATUH TEMPO")));
            uisteps::settle();
            ui.screenshot(QStringLiteral("kasbon-overdue"));
        }
    }

    // Pull to refresh.
    const int beforePull = server.count("GET", QStringLiteral("/kasbon/list"));
    pullDown(ui, ui.find(QStringLiteral("kasbonList")));
    QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/kasbon/list")) > beforePull; }));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Yuliana Pertiwi")));

    // The history tab.
    QVERIFY(ui.click(QStringLiteral("kasbonTab1")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Belum ada riwayat pelunasan")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-history-empty"));
    QVERIFY(ui.click(QStringLiteral("kasbonTab0")));

    // 500 px wide: the summary cards scroll sideways.
    ui.window()->setMinimumWidth(400);
    ui.window()->setWidth(500);
    QVERIFY(UiHarness::waitFor([&] { return ui.find(QStringLiteral("kasbonList"))->width() <= 500; }));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-list-500"));
    ui.window()->setWidth(1280);

    // No server and nothing stored: the samples, marked.
    QVERIFY(ui.click(QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonHomeView")); }));
    for (const char *p : {"/kasbon/list", "/kasbon", "/orders"})
        server.on("GET", QString::fromUtf8(p), FakeResponse::fail(503, QStringLiteral("down")));
    for (const QString &key : store->keys())
        if (key.startsWith(QStringLiteral("kasbon_list:")))
            store->remove(key);
    openKasbon(ui);
    // The summary was never read: "-", never Rp 0; "Muat Ulang" beside the note.
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Daftar Kas Bon tidak dapat dimuat dari server dan belum ada yang "
                                                  "tersimpan di perangkat ini, jadi ringkasannya belum diketahui. Data "
                                                  "contoh: kartu di bawah bukan utang sungguhan.")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("CONTOH")));
    for (const char *card : {"summaryDebt", "summaryCustomers", "summaryToday"}) {
        QQuickItem *value = ui.find(QString::fromLatin1(card))->findChild<QQuickItem *>(QStringLiteral("summaryValue"));
        QVERIFY(value);
        QCOMPARE(value->property("text").toString(), QStringLiteral("-"));
    }
    QVERIFY(ui.isShown(QStringLiteral("kasbonSourceNoteRetry")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-samples"));
    server.loadDemoData();
}

// A new kasbon the server never got to, on a server that does not honour the idempotency key:
// the page shows it as unsure, nothing goes again by itself, and "Kirim Ulang" looks, finds
// nothing, and sends the same body with the same key once; the debt is then recorded once.
void TestKasbonFlowUi::unsentKasbonWaitsForTheCashier()
{
    TestStore store;
    server.loadDemoData();
    server.setKeyMemory(false);
    timing().kasbonWrite = testwait::ms(1500); // the POST goes out first, however busy the machine
    UiHarness ui;
    cashierOpensKasbon(ui);
    QVERIFY(!QTest::currentTestFailed());

    // The server's log runs across the tests: only what this one sends counts.
    const qsizetype before = server.requests("POST", QStringLiteral("/orders")).size();
    const int handledBefore = server.handled("POST", QStringLiteral("/orders"));
    server.hangBeforeWork("POST", QStringLiteral("/orders"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
    QVERIFY(opened(ui, QStringLiteral("createKasbonSheet")));
    ui.type(ui.find(QStringLiteral("createName")), QStringLiteral("Rudi Hartono"));
    ui.type(ui.find(QStringLiteral("createAmount")), QStringLiteral("150.000"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("createSave")));
    QQuickItem *unsent = ui.find(QStringLiteral("unsent0"), 10000);
    QVERIFY(unsent);
    // It went out: the server may hold it.
    QVERIFY(uisteps::showsText(ui, QStringLiteral("BELUM PASTI")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Kasbon baru • Rudi Hartono")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("createKasbonSheet"))->property("visible").toBool(); }));
    uisteps::waitSnackGone(ui);
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("resend0"))));
    QCOMPARE(resendText(ui), QStringLiteral("Periksa Lagi")); // within the wait after the send
    QVERIFY(visibleTexts(ui.window()).join(u'|').contains(QStringLiteral("Diperiksa lagi otomatis dalam ")));
    ui.screenshot(QStringLiteral("kasbon-unsent"));
    QCOMPARE(server.requests("POST", QStringLiteral("/orders")).size(), before + 1);
    QCOMPARE(server.handled("POST", QStringLiteral("/orders")), handledBefore);

    // The wait after the send runs out; the page looks by itself and finds nothing; only then
    // does the button send.
    pastTheResendWait();
    QVERIFY(UiHarness::waitFor([&] { return resendText(ui) == QStringLiteral("Kirim Ulang"); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Tidak ditemukan di server setelah ditunggu. \"Kirim Ulang\" mengirimnya lagi "
                                                  "dengan kunci yang sama.")));
    QCOMPARE(server.requests("POST", QStringLiteral("/orders")).size(), before + 1);
    // The cashier reads the new label before pressing it: a press sooner stands for the old one.
    QVERIFY(UiHarness::waitFor([&] { return pressWouldDo(ui, 0) == QStringLiteral("send"); }, 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("resend0")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Terkirim ke server.")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("unsent0")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    const QList<RecordedRequest> sent = server.requests("POST", QStringLiteral("/orders")).mid(before);
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent.at(0).header("idempotency-key").isEmpty());
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(1).json, sent.at(0).json);
    QCOMPARE(server.handled("POST", QStringLiteral("/orders")), handledBefore + 1);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rudi Hartono")));
    uisteps::waitSnackGone(ui);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-unsent-resent"));
}

// Whether any part of `item` left visible by `list`'s clip lies under `cover`.
static bool coveredInList(QQuickItem *item, QQuickItem *list, QQuickItem *cover)
{
    const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                             .intersected(list->mapRectToScene(QRectF(0, 0, list->width(), list->height())));
    return !shown.isEmpty() && shown.intersects(cover->mapRectToScene(QRectF(0, 0, cover->width(), cover->height())));
}

// The visible items named `name` under `root`, by the item tree (delegates are no QObject children).
static QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            out.append(child);
        out += itemsNamed(child, name);
    }
    return out;
}

// How far a centred content lies from its button's centre, in pixels.
static qreal offCentre(QQuickItem *button, QQuickItem *content)
{
    const QRectF b = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    const QRectF c = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
    return qAbs(b.center().x() - c.center().x());
}

// A new kasbon stored by a server that echoes nothing, its answer after the limit: the page says
// the server may still be working on it ("BELUM PASTI", counting down), and "Refresh Data" finds
// a look-alike, which turned up after a look found nothing: the cashier's to confirm, with its
// reason; "Sudah Tercatat" settles it, counted once. Then, at 1366x768, the floating button beside the cards at every scroll position, the
// repayment form's quick amounts and both forms' save buttons.
void TestKasbonFlowUi::unsureKasbonIsSettledByRefresh()
{
    TestStore store;
    server.loadDemoData();
    server.setKeyMemory(false);
    FakeKasbonLedger::of(server)->setPlainRows(true);
    // Past this the answer is lost; on a busy machine a shorter deadline can end before the POST
    // even goes out (beside a busy loop per core 3.6 s did once), and the write is then plainly
    // not sent.
    timing().kasbonWrite = testwait::ms(2500);
    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(1366, 768);
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));
    openKasbon(ui);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 505.000")));

    // The server stores it at once but answers late, and its list lags behind for a while.
    const int handledBefore = server.handled("POST", QStringLiteral("/orders"));
    server.answerLateAfterWork("POST", QStringLiteral("/orders"), timing().kasbonWrite + 800);
    const QJsonArray lagging = FakeKasbonLedger::of(server)->debts();
    server.on("GET", QStringLiteral("/kasbon/list"), [lagging](const RecordedRequest &) {
        return FakeResponse::ok(QJsonObject{{QStringLiteral("kasbons"), lagging}});
    });
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
    QVERIFY(opened(ui, QStringLiteral("createKasbonSheet")));
    ui.type(ui.find(QStringLiteral("createName")), QStringLiteral("Rudi Hartono"));
    ui.type(ui.find(QStringLiteral("createPhone")), QStringLiteral("0813-1111-2222"));
    ui.type(ui.find(QStringLiteral("createAmount")), QStringLiteral("75000"));
    uisteps::settle();
    QVERIFY(offCentre(ui.find(QStringLiteral("createSave")), ui.find(QStringLiteral("createSaveContent"))) <= 2);
    ui.screenshot(QStringLiteral("kasbon-create-1366x768"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("createSave")));
    QVERIFY(ui.find(QStringLiteral("unsent0"), 10000));
    QVERIFY2(uisteps::showsText(ui, QStringLiteral("BELUM PASTI")),
             qPrintable(QStringLiteral("stored %1; shown: %2")
                            .arg(server.handled("POST", QStringLiteral("/orders")) - handledBefore)
                            .arg(visibleTexts(ui.window()).join(u'|'))));
    QVERIFY(UiHarness::waitFor([&] {
        return visibleTexts(ui.window()).join(u'|').contains(
            QStringLiteral("Terkirim tanpa jawaban: server mungkin masih memprosesnya. Diperiksa lagi otomatis dalam "));
    }));
    QCOMPARE(ui.find(QStringLiteral("resend0"))->property("text").toString(), QStringLiteral("Periksa Lagi"));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("createKasbonSheet"))->property("visible").toBool(); }));
    // The message leads with what is true, never with "berhasil".
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Belum pasti tersimpan: jawaban server tidak diterima, server mungkin masih "
                                                  "memprosesnya. Kasbon Rudi Hartono (Rp 75.000) ditandai \"BELUM PASTI\" di "
                                                  "daftar Kas Bon dan diperiksa lagi otomatis. Jangan dicatat ulang.")));
    QVERIFY(!visibleTexts(ui.window()).join(u'|').contains(QStringLiteral("berhasil")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-lost-answer-message"));
    uisteps::waitSnackGone(ui);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 580.000"))); // the local write counts while nothing lists it
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("resend0"))));
    ui.screenshot(QStringLiteral("kasbon-unsure"));
    // With the "BELUM PASTI" write above the list too: two customers whole at both sizes.
    QVERIFY(wholeCardsAt(ui, QSize(1280, 720), QStringLiteral("kasbon-unsure-1280x720")) >= 2);
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("resend0"))));
    QVERIFY(wholeCardsAt(ui, QSize(1366, 768), QStringLiteral("kasbon-unsure-1366x768")) >= 2);

    // The list catches up; the cashier refreshes: it holds a look-alike, listed after a look found
    // nothing. Counted once (the server's), marked, the cashier's to confirm.
    QCOMPARE(server.handled("POST", QStringLiteral("/orders")), handledBefore + 1);
    FakeKasbonLedger::installPlain(server, FakeKasbonLedger::of(server)->debts());
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonRefresh")));
    QVERIFY(ui.find(QStringLiteral("settle0"), 8000));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("settle0")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Server mencatat 1 catatan serupa; mungkin itu catatan ini, mungkin "
                                                  "catatan kasir lain. Catatan serupa itu baru muncul setelah pemeriksaan "
                                                  "sebelumnya tidak menemukannya: bisa jadi catatan ini tersimpan terlambat, atau "
                                                  "catatan lain. Pilih \"Sudah Tercatat\" bila benar, \"Kirim Ulang\" bila bukan.")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 580.000")));
    uisteps::waitSnackGone(ui);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-unsure-lookalike"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("settle0")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("unsent0")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 580.000")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("5 Pelanggan • 6 Nota Transaksi")));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("BELUM PASTI")));
    QCOMPARE(server.handled("POST", QStringLiteral("/orders")), handledBefore + 1);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-unsure-settled"));

    // The floating button never lies over a card's "Bayar Kas Bon" or badge, wherever the list is.
    QQuickItem *list = ui.find(QStringLiteral("kasbonList"));
    QQuickItem *fab = ui.find(QStringLiteral("kasbonFab"));
    const qreal end = list->property("contentHeight").toReal() + list->property("originY").toReal()
                      + list->property("bottomMargin").toReal() - list->height();
    // Two cards a row: the list may fit the window whole; the button then stands in the tab row.
    QVERIFY2(end > 0 || fab->mapToScene(QPointF(0, fab->height())).y() <= list->mapToScene(QPointF(0, 0)).y(),
             "the list scrolls at 1366x768, or the button stands above it");
    // Looked at wherever the wheel, turned a notch at a time over the list, leaves it.
    int checked = 0;
    for (int notch = 0; notch < 80; ++notch) {
        QVERIFY(UiHarness::nextFrame(ui.window()));
        for (const char *name : {"groupPay", "groupBadges", "groupPaid"})
            for (QQuickItem *item : itemsNamed(list, QString::fromUtf8(name))) {
                QVERIFY2(!coveredInList(item, list, fab), name);
                ++checked;
            }
        if (list->property("atYEnd").toBool())
            break;
        uisteps::wheel(ui, list, QPointF(list->width() / 2, list->height() / 2));
    }
    QVERIFY(checked > 0 && (end <= 0 || list->property("atYEnd").toBool()));
    // At the end, the last card's action shows whole above the button.
    QList<QQuickItem *> pays = itemsNamed(list, QStringLiteral("groupPay"));
    std::sort(pays.begin(), pays.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QQuickItem *lastPay = pays.isEmpty() ? nullptr : pays.last();
    QVERIFY(lastPay);
    QVERIFY(uisteps::fullyOnScreen(lastPay));
    QVERIFY(!uisteps::overlap(lastPay, fab));
    // A message (as the one "Sudah Tercatat" leaves) keeps below the page: the last card's action
    // stays in reach while it shows.
    QQuickItem *message = uisteps::showSnack(ui, QStringLiteral("Ditandai sudah tercatat di server."));
    QVERIFY(message && message->isVisible());
    QVERIFY(!uisteps::overlap(lastPay, message));
    QVERIFY(uisteps::fullyOnScreen(lastPay));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-list-end-1366x768"));

    // The repayment form: the three shares outlined, the full amount filled; the save centred.
    ui.click(lastPay);
    QVERIFY(opened(ui, QStringLiteral("repaymentSheet")));
    for (int i = 0; i < 3; ++i) {
        QQuickItem *share = ui.find(QStringLiteral("quick%1").arg(i));
        QVERIFY(!share->property("highlighted").toBool());
        QObject *frame = qvariant_cast<QObject *>(share->property("background"));
        QVERIFY(frame);
        QObject *border = frame->property("border").value<QObject *>();
        QVERIFY(border);
        QCOMPARE(border->property("width").toInt(), 1);
        QCOMPARE(QQmlProperty::read(frame, "color").value<QColor>().alpha(), 0); // nothing filled before a press
    }
    QVERIFY(ui.find(QStringLiteral("quick3"))->property("highlighted").toBool());
    QQuickItem *save = ui.find(QStringLiteral("repaymentSave"));
    uisteps::scrollIntoView(save);
    QVERIFY(UiHarness::nextFrame(ui.window()));
    QVERIFY(offCentre(save, ui.find(QStringLiteral("repaymentSaveContent"))) <= 2);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-repayment-quick-1366x768"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("repaymentClose")));
}

// Another till recorded the same customer and amount while this till's kasbon was on its way,
// and the till's own never reached the store. "Kirim Ulang" beside the look-alike asks first
// ("Catatan serupa itu bukan catatan ini?"); on "Bukan, Kirim Ulang", once the wait after the
// send is over, the same body goes out with its first key: two debts, each once.
void TestKasbonFlowUi::lookAlikeAsksBeforeKirimUlang()
{
    TestStore store;
    server.loadDemoData();
    server.setKeyMemory(false);
    FakeKasbonLedger *ledger = FakeKasbonLedger::of(server);
    ledger->setPlainRows(true);
    timing().kasbonWrite = testwait::ms(1200); // the POST goes out first, however busy the machine
    UiHarness ui;
    cashierOpensKasbon(ui);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 505.000")));

    const qsizetype before = server.requests("POST", QStringLiteral("/orders")).size();
    const qsizetype debts = ledger->debts().size();
    ledger->twinBeforeNextWrites();
    ledger->holdWrites(-1);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
    QVERIFY(opened(ui, QStringLiteral("createKasbonSheet")));
    ui.type(ui.find(QStringLiteral("createName")), QStringLiteral("Rudi Hartono"));
    ui.type(ui.find(QStringLiteral("createAmount")), QStringLiteral("75000"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("createSave")));
    QVERIFY(ui.find(QStringLiteral("settle0"), 10000));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("settle0")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    // The message says what the reload found.
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Belum pasti tersimpan: jawaban server tidak diterima, dan server mencatat "
                                                  "catatan serupa. Kasbon Rudi Hartono (Rp 75.000) ditandai \"BELUM PASTI\" dan "
                                                  "tidak dihitung sampai Anda memilih \"Sudah Tercatat\" atau \"Kirim Ulang\" di "
                                                  "daftar Kas Bon.")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 580.000"))); // the twin, counted once
    uisteps::waitSnackGone(ui);

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("resend0")));
    QVERIFY(opened(ui, QStringLiteral("notThoseDialog")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Catatan serupa itu bukan catatan ini?")));
    for (const char *name : {"notThoseYes", "notThoseNo"})
        QVERIFY(uisteps::fullyOnScreen(ui.find(QString::fromUtf8(name))));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-lookalike-confirm"));
    QCOMPARE(server.requests("POST", QStringLiteral("/orders")).size(), before + 1); // nothing before the answer

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("notThoseYes")));
    QVERIFY(hides(ui, QStringLiteral("Catatan serupa itu bukan catatan ini?")));
    // Within the wait it only looks (then it looks by itself and offers the send); after it, it sends.
    pastTheResendWait();
    QVERIFY(UiHarness::waitFor([&] {
        return server.requests("POST", QStringLiteral("/orders")).size() > before + 1
               || (resendText(ui) == QStringLiteral("Kirim Ulang") && !ui.isShown(QStringLiteral("settle0")));
    }, 12000));
    if (server.requests("POST", QStringLiteral("/orders")).size() == before + 1) {
        uisteps::waitSnackGone(ui);
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("resend0")));
    }
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Terkirim ke server.")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("unsent0")); }, 8000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    const QList<RecordedRequest> sent = server.requests("POST", QStringLiteral("/orders")).mid(before);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(1).json, sent.at(0).json);
    QCOMPARE(ledger->debts().size(), debts + 2);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 655.000")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-lookalike-resent"));
}

VELKO_TEST_MAIN(TestKasbonFlowUi)
#include "tst_kasbon_flow_ui.moc"

void TestKasbonFlowUi::searchKeepsTheKeyboard_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

// A cashier clicks the search field and types a name letter by letter, the list filtering under
// each letter before the next: every letter lands in the field, which keeps the keyboard.
void TestKasbonFlowUi::searchKeepsTheKeyboard()
{
    QFETCH(QSize, size);
    TestStore store;
    UiHarness ui;
    cashierOpensKasbon(ui);
    ui.window()->resize(size);
    QVERIFY(UiHarness::waitFor([&] { return ui.window()->size() == size; }));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonSearch")));
    QQuickItem *field = ui.find(QStringLiteral("kasbonSearch"));
    QVERIFY(UiHarness::waitFor([&] { return field->hasActiveFocus(); }));
    const QString word = QStringLiteral("Hendra");
    for (qsizetype i = 0; i < word.size(); ++i) {
        const int asked = server.count("GET", QStringLiteral("/kasbon/list"));
        QTest::keyClick(ui.window(), word.at(i).toLatin1());
        // The list asked again and shows what it brought before the next letter.
        QVERIFY(UiHarness::waitFor([&] { return server.count("GET", QStringLiteral("/kasbon/list")) > asked; }));
        QVERIFY(UiHarness::waitFor([&] { return !visibleTexts(ui.window()).contains(QStringLiteral("Yuliana Pertiwi")); }, 5000));
        uisteps::settle();
        field = ui.find(QStringLiteral("kasbonSearch"));
        QCOMPARE(field->property("text").toString(), word.left(i + 1));
        QVERIFY2(field->hasActiveFocus(), qPrintable(QStringLiteral("the keyboard left the field after \"%1\"").arg(word.left(i + 1))));
    }
    QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 1 Nota Transaksi")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Hendra Wijaya")));
    ui.screenshot(QStringLiteral("kasbon-search-word-%1x%2").arg(size.width()).arg(size.height()));
}

// A repayment whose answer never comes is shown beside its customer's remaining and counted in
// none of the figures ("Total Sisa Piutang", "Terbayar", "Pelunasan Hari Ini") until settled.
void TestKasbonFlowUi::waitingRepaymentStandsBeside()
{
    TestStore store;
    server.loadDemoData();
    UiHarness ui;
    cashierOpensKasbon(ui);
    QVERIFY(!QTest::currentTestFailed());
    ui.window()->resize(QSize(1280, 720));
    QVERIFY(UiHarness::waitFor([&] { return ui.window()->size() == QSize(1280, 720); }));
    ui.type(ui.find(QStringLiteral("kasbonSearch")), QStringLiteral("Joko"));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 2 Nota Transaksi")));
    const QString todayBefore = QQmlProperty::read(ui.find(QStringLiteral("kasbonHomeView")), "kasbon.todayRepaymentsText").toString();
    // Earlier cases of this program paid the same note on the same server.
    const int paidBefore = server.count("POST", QStringLiteral("/orders/2/payments"));
    server.hangBeforeWork("POST", QStringLiteral("/orders/2/payments"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("groupPay")));
    QVERIFY(opened(ui, QStringLiteral("repaymentSheet")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Invoice: KSB/DEMO/002")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("quick1")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("repaymentSave")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.findObject(QStringLiteral("repaymentSheet"))->property("visible").toBool(); }, 15000));
    QCOMPARE(server.count("POST", QStringLiteral("/orders/2/payments")), paidBefore + 1);
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Menunggu server: Rp 80.000")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Rp 205.000"))); // the customer's remaining, as the server holds it
    QCOMPARE(QQmlProperty::read(ui.find(QStringLiteral("kasbonHomeView")), "kasbon.todayRepaymentsText").toString(), todayBefore);
    uisteps::waitSnackGone(ui);
    uisteps::settle();
    ui.screenshot(QStringLiteral("kasbon-repayment-waiting-1280x720"));
}
