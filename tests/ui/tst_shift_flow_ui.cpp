#include "ApiClient.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Format.h"
#include "Json.h"
#include "LetGoNotices.h"
#include "PendingWrites.h"
#include "PosTerminalScreen.h"
#include "SessionContext.h"
#include "TableWrite.h"
#include "Session.h"
#include "ShiftManagementScreen.h"
#include "TestMain.h"
#include "TestStore.h"
#include "TimingOverride.h"
#include "UiHarness.h"
#include "UiSteps.h"
#include "Witness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>

// The road of one shift in the real window: a cashier with no open shift opens one with a
// supervisor PIN, lands in the terminal, sells, goes back and closes the shift blind.
class TestShiftFlowUi : public QObject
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
        setCurrentApiBaseUrl(QString());
    }

    void openSellAndCloseBlind();
    void closeWithLateAnswer_data();
    void closeWithLateAnswer();
    void closeRefusedOverATablePayment_data();
    void closeRefusedOverATablePayment();
    void strayWriteShownInTheHub_data();
    void strayWriteShownInTheHub();
    void letGoNoticeShownInTheHub_data();
    void letGoNoticeShownInTheHub();

private:
    // Signs the demo cashier in and opens the hub; the session's user id.
    QString toHub(UiHarness &ui, const QSize &size)
    {
        if (!ui.loadMain())
            return {};
        ui.window()->resize(size);
        if (!uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")))
            return {};
        uisteps::settle();
        if (!uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")))
            return {};
        QQuickItem *hub = ui.find(QStringLiteral("homeView"), 3000);
        auto *session = hub ? qvariant_cast<SessionContext *>(hub->property("session")) : nullptr;
        return session ? json::text(session->userRecord().value(QStringLiteral("id"))) : QString();
    }
    static bool showsTextContaining(UiHarness &ui, const QString &part, int timeoutMs = 5000)
    {
        return UiHarness::waitFor([&] {
            const QStringList texts = visibleTexts(ui.window());
            return std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(part); });
        }, timeoutMs);
    }
    // A table payment of `owner` whose answer was lost, as the table checkout keeps it.
    static PendingWrite lostTablePayment(const WriteOwner &owner)
    {
        PendingWrite w;
        w.road = TableWrite::storeRoad(QStringLiteral("pay"));
        w.scope = owner.scopeAt(QStringLiteral("table:1"));
        w.key = "5b1d0c7e-table-pay";
        w.body = QJsonObject{{"path", "/pos/table-order/501/pay"},
                             {"body", QJsonObject{{"payment", QJsonObject{{"amount_paid", 50000}}}}}};
        w.sentAt = QDateTime(QDate(2026, 12, 15), QTime(19, 42), Qt::LocalTime).toUTC();
        w.what = QStringLiteral("Pembayaran meja");
        w.place = QStringLiteral("T1");
        w.amount = Money::fromRupiah(33300);
        return w;
    }

    FakeBusinessServer server;
};

void TestShiftFlowUi::openSellAndCloseBlind()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(1366, 768);
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));

    // The hub: no shift is open yet.
    uisteps::settle(); // the launcher's cards slide in
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("hubProgress")); }, 5000));
    QVERIFY(!ui.isShown(QStringLiteral("openTerminalButton")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));

    // The open form.
    QQuickItem *page = ui.find(QStringLiteral("shiftManagementView"), 3000);
    QVERIFY(page);
    auto *screen = qvariant_cast<ShiftManagementScreen *>(page->property("screen"));
    QVERIFY(screen);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Shift Belum Dibuka")));
    QVERIFY(UiHarness::waitFor([&] { return screen->selectedBranchIndex() == 0; }, 5000));
    for (const char *t : {"Manajemen Shift Kasir", "Pilih Cabang Toko", "Modal Awal Kasir (Cash)", "Mode POS",
                          "Walk-in / Retail", "Mode Restoran", "Buka Shift Sekarang"})
        QVERIFY2(visibleTexts(ui.window()).contains(QString::fromUtf8(t)), t);
    QQuickItem *cash = ui.find(QStringLiteral("openCashField"));
    ui.click(cash);
    ui.key(Qt::Key_A, Qt::ControlModifier);
    // Typed as the program shows money: the field keeps the digits, refusing the points.
    ui.type(cash, QStringLiteral("1.500.000"));
    QCOMPARE(screen->openCash(), QStringLiteral("1500000"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-open-form"));

    // The demo branch asks for a supervisor: the PIN dialog.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openShiftButton")));
    QQuickItem *pin = ui.find(QStringLiteral("pinField"), 5000);
    QVERIFY(pin);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Otorisasi Supervisor")));
    // The hint shows while the field is empty, beside the caret, not under it.
    QVERIFY(ui.isShown(QStringLiteral("pinHint")));
    QVERIFY(UiHarness::waitFor([&] { return pin->hasActiveFocus(); }));
    QVERIFY(ui.find(QStringLiteral("pinHint"))->x() >= pin->property("cursorRectangle").toRectF().right());
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-pin-dialog-empty"));
    ui.type(pin, QStringLiteral("velk"));
    QVERIFY(!ui.isShown(QStringLiteral("pinHint")));
    QVERIFY(ui.click(QStringLiteral("pinVerify")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("PIN harus terdiri dari 6 karakter.")));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-pin-dialog"));
    ui.type(pin, QStringLiteral("o1"));
    ui.key(Qt::Key_Return);

    // The terminal replaces the shift page, for the new shift.
    QQuickItem *terminalView = ui.find(QStringLiteral("posTerminalView"), 8000);
    QVERIFY(terminalView);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Shift berhasil dibuka.")));
    auto *terminal = qvariant_cast<PosTerminalScreen *>(terminalView->property("terminal"));
    QVERIFY(terminal);
    const QJsonObject opened = server.demoShifts().last().toObject();
    QCOMPARE(opened["status"].toString(), QStringLiteral("open"));
    QCOMPARE(opened["open_cash"].toDouble(), 1500000.0);
    QCOMPARE(terminal->shiftId(), opened["id"].toInteger());
    QCOMPARE(store->getInt(QStringLiteral("active_resto_mode_") + QString::number(terminal->shiftId())),
             std::optional<qint64>(0));
    QVERIFY(UiHarness::waitFor([&] { return !terminal->catalog()->isLoading(); }, 8000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-terminal"));

    // One cash sale inside the new shift.
    QVERIFY(uisteps::sellOneInCash(ui, terminal, QStringLiteral("tile_Croissant Butter")));
    QCOMPARE(server.takenOrders().size(), 1);
    QCOMPARE(server.demoShifts().last().toObject()["orders"].toArray().size(), 1); // counted in this shift
    QCOMPARE(terminal->cart()->lineCount(), 0);

    // Back leads to the hub (the shift page is gone), now with the open shift.
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("posTerminalView")); }, 3000));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(!ui.isShown(QStringLiteral("shiftManagementView")));
    QVERIFY(ui.find(QStringLiteral("openTerminalButton"), 5000));

    // The active shift and the blind close.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));
    page = ui.find(QStringLiteral("activeShiftView"), 3000);
    if (!page)
        ui.screenshot(QStringLiteral("shift-active-missing"));
    QVERIFY(page);
    QVERIFY(uisteps::showsText(ui, QStringLiteral("SHIFT AKTIF")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("WALK-IN")));
    for (const QString &t : {QStringLiteral("ID: ") + QString::number(terminal ? opened["id"].toInteger() : 0),
                             QStringLiteral("Kasir: kasir"), QStringLiteral("Mode POS: Walk-in (Retail)"),
                             QStringLiteral("Tutup Shift Sekarang")})
        QVERIFY2(visibleTexts(ui.window()).contains(t), qPrintable(t));
    // Blind: nothing on the page tells what the drawer should hold.
    // (The amount field's own limit, said when a key goes past it, tells nothing of the drawer.)
    for (const QObject *o : page->findChildren<QObject *>())
        QVERIFY2(!o->property("text").toString().remove(typedRupiahLimitText()).contains(QRegularExpression(QStringLiteral("Rp\\s*\\d"))),
                 qPrintable(o->property("text").toString()));
    // The history opens above and leads back to this page as it was.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftHistoryButton")));
    QVERIFY(ui.find(QStringLiteral("shiftHistoryView"), 3000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Riwayat Shift")));
    QVERIFY(uisteps::pressBack(ui));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("shiftHistoryView")); }, 3000));
    QVERIFY(ui.find(QStringLiteral("activeShiftView"), 3000));
    QVERIFY(ui.click(QStringLiteral("closeCashField")));
    QQuickItem *count = ui.find(QStringLiteral("closeCashField"));
    ui.type(count, QStringLiteral("1.450.000"));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-active"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("closeShiftButton")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("activeShiftView")); }, 5000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Shift berhasil ditutup.")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    const QJsonObject closed = server.demoShifts().last().toObject();
    QCOMPARE(closed["status"].toString(), QStringLiteral("closed"));
    QCOMPARE(closed["close_cash"].toDouble(), 1450000.0);
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("openTerminalButton")); }, 5000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-closed-hub"));

    // The hub's "Transaksi" tab holds the same history view, without a title bar of its own.
    // The closing message sits over the bottom tabs until it goes.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(ui.click(QStringLiteral("hubTab1")));
    QVERIFY(ui.find(QStringLiteral("shiftHistoryView"), 3000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-history-tab"));
}

void TestShiftFlowUi::closeWithLateAnswer_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

// The close reaches the server but its answer comes after the deadline, on a server that keeps no
// idempotency keys: the page says the outcome is unknown under its spinner (no error message over
// it), stays put (history and back off) while it reads the open shift, then shows what the
// server holds: closed, back to the hub.
void TestShiftFlowUi::closeWithLateAnswer()
{
    QFETCH(QSize, size);
    TestStore store;
    server.reset();
    server.loadDemoData();
    server.setKeyMemory(false);
    const QJsonObject shift = server.openDemoShift(QStringLiteral("kasir@velko.test"));
    const qint64 id = shift["id"].toInteger();
    const QString closePath = QStringLiteral("/shifts/") + QString::number(id) + QStringLiteral("/close");
    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(size);
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(ui.find(QStringLiteral("homeView"), 3000));
    QVERIFY(ui.find(QStringLiteral("openTerminalButton"), 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));
    QVERIFY(ui.find(QStringLiteral("activeShiftView"), 3000));

    // The close's answer comes well after the deadline and the look's well within it, on the
    // tests' scale: on a busy machine a look's 0.8 s may take longer than an unscaled deadline
    // (the look then fails and the page rightly stays), and an answer just past it may be read
    // before the deadline's own event.
    timing().request = testwait::ms(1500);
    server.answerLateAfterWork("POST", closePath, testwait::ms(2500));
    server.on("GET", QStringLiteral("/shifts/active"), [this, id](const RecordedRequest &) {
        QJsonValue open;
        for (const QJsonValue &s : server.demoShifts())
            if (s["id"].toInteger() == id && s["status"].toString() == QLatin1String("open"))
                open = QJsonObject{{"id", id}, {"status", "open"}};
        return FakeResponse::ok(QJsonObject{{"has_active_shift", open.isObject()}, {"shift", open}}).delayed(800);
    });
    QVERIFY(ui.click(QStringLiteral("closeCashField")));
    QQuickItem *count = ui.find(QStringLiteral("closeCashField"));
    ui.type(count, QStringLiteral("725000"));
    // While it looks (0.8 s, which a busy machine may pass between two glances): the words under
    // the spinner, the page held, history and back off; never a message bar over it.
    const QString unknownText = QStringLiteral("Jawaban server tidak diterima. Shift mungkin sudah ditutup, sedang "
                                               "memeriksa status shift...");
    QObject *snack = ui.findObject(QStringLiteral("snackBar"));
    QPointer<QQuickItem> spinner = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("shiftSpinner")));
    QPointer<QQuickItem> words = qobject_cast<QQuickItem *>(ui.findObject(QStringLiteral("shiftWaitingText")));
    QPointer<QQuickItem> history = ui.find(QStringLiteral("shiftHistoryButton"));
    QPointer<QQuickItem> back = ui.find(QStringLiteral("pageBack"));
    QVERIFY(snack && spinner && words && history && back);
    Witness barOverTheSpinner(snack, {"visible", "text"}, [&] {
        return snack->property("visible").toBool() && spinner && spinner->isVisible();
    });
    Witness waiting(words, {"visible", "text"}, [&] {
        return words && words->isVisible() && words->property("text").toString() == unknownText && spinner
               && spinner->isVisible() && history && !history->isEnabled() && back && !back->isEnabled();
    });
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("closeShiftButton")));
    QVERIFY(waiting.wait(5000));
    uisteps::settle();
    if (words && words->isVisible()) {
        // Wholly in the window, below the spinner.
        const QRectF r = words->mapRectToScene(QRectF(0, 0, words->width(), words->height()));
        QVERIFY(QRectF(0, 0, size.width(), size.height()).contains(r));
        QVERIFY(r.top() >= spinner->mapRectToScene(QRectF(0, 0, spinner->width(), spinner->height())).bottom());
    }
    ui.screenshot(QStringLiteral("shift-close-unknown-%1x%2").arg(size.width()).arg(size.height()));

    // The spinner hides the view while the look runs: wait for the hub itself.
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("shiftManagementView")); }, 10000));
    QVERIFY(ui.find(QStringLiteral("homeView"), 5000));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Shift sudah ditutup.")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("openTerminalButton")); }, 8000));
    uisteps::settle();
    ui.screenshot(QStringLiteral("shift-close-found-%1x%2").arg(size.width()).arg(size.height()));
    QVERIFY(!barOverTheSpinner.seen());
    QCOMPARE(server.count("POST", closePath), 1);
    QCOMPARE(server.handled("POST", closePath), 1);
    const QJsonObject closed = server.demoShifts().last().toObject();
    QCOMPARE(closed["status"].toString(), QStringLiteral("closed"));
    QCOMPARE(closed["close_cash"].toDouble(), 725000.0);
}

// A table payment of the shift whose answer never came: "Tutup Shift" refuses and names it.
void TestShiftFlowUi::closeRefusedOverATablePayment_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

// The close refused over a table payment whose answer never came: the refusal stays on screen,
// naming the payment and whose it is, until the cashier dismisses it.
void TestShiftFlowUi::closeRefusedOverATablePayment()
{
    QFETCH(QSize, size);
    TestStore store;
    server.reset(); // the demo's own answers, none of an earlier test's
    server.loadDemoData();
    const qint64 id = server.openDemoShift(QStringLiteral("kasir@velko.test"))["id"].toInteger();
    const QString closePath = QStringLiteral("/shifts/") + QString::number(id) + QStringLiteral("/close");
    UiHarness ui;
    const QString user = toHub(ui, size);
    QVERIFY(!user.isEmpty());
    QVERIFY(PendingWrites(*store).save(lostTablePayment({server.apiBase(), user, id})));
    QVERIFY(ui.find(QStringLiteral("openTerminalButton"), 5000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));
    QVERIFY(ui.find(QStringLiteral("activeShiftView"), 3000));
    QVERIFY(ui.click(QStringLiteral("closeCashField")));
    QQuickItem *count = ui.find(QStringLiteral("closeCashField"));
    ui.type(count, QStringLiteral("725000"));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("closeShiftButton")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("closeBlockedDialog")));
    QVERIFY(showsTextContaining(ui, QStringLiteral("Pembayaran meja, T1, Rp 33.300, 15/12/2026 19:42")));
    QVERIFY(showsTextContaining(ui, QStringLiteral("Milik Anda · Ref. 5b1d0c7e")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("closeBlockedOk"))));
    QVERIFY(ui.isShown(QStringLiteral("activeShiftView")));
    uisteps::settle();
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    ui.screenshot(QStringLiteral("shift-close-refused-table-payment") + tag);
    QCOMPARE(server.count("POST", closePath), 0);
    // Not a passing message: still there once any snack bar would be gone.
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("closeBlockedDialog")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("closeBlockedOk")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("closeBlockedDialog")));

    // Settled (here: by hand): the shift closes.
    QVERIFY(PendingWrites(*store).remove(TableWrite::storeRoad(QStringLiteral("pay")),
                                         WriteOwner{server.apiBase(), user, id}.scopeAt(QStringLiteral("table:1"))));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("closeShiftButton")));
    QVERIFY(UiHarness::waitFor([&] { return server.count("POST", closePath) == 1; }, 5000));
    QVERIFY(ui.find(QStringLiteral("homeView"), 8000));
}

void TestShiftFlowUi::strayWriteShownInTheHub_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

// A payment of a shift that is no longer open and a sale of the open shift set aside and due:
// each shown on the hub with what is known of it and who takes it up, let go for good only
// after a confirmation that says so.
void TestShiftFlowUi::strayWriteShownInTheHub()
{
    QFETCH(QSize, size);
    TestStore store;
    server.reset(); // no shift an earlier row left open: the one opened here is the open one
    server.loadDemoData();
    UiHarness ui;
    const qint64 open = server.openDemoShift(QStringLiteral("kasir@velko.test"))["id"].toInteger();
    const QString user = toHub(ui, size);
    QVERIFY(!user.isEmpty());
    QVERIFY(PendingWrites(*store).save(lostTablePayment({server.apiBase(), user, 7})));
    PendingWrite aside;
    aside.road = QStringLiteral("cart_sale");
    aside.key = "a51de0c4-cart-sale";
    aside.scope = WriteOwner{server.apiBase(), user, open}.scopeAt(PendingWrite::asidePlace(aside.key));
    aside.body = QJsonObject{{"items", QJsonArray{}}};
    // Sent ten minutes ago, before this run began, as a write kept from an earlier run: its look is
    // long due. (A send made in this run would start the wait on the clock that does not step.)
    aside.sentAt = Clock::now().addSecs(-600).toUTC();
    aside.what = QStringLiteral("Penjualan kasir");
    aside.amount = Money::fromRupiah(25000);
    QVERIFY(PendingWrites(*store).save(aside));
    // The hub reads the store when it has read the open shift.
    QQuickItem *hub = ui.find(QStringLiteral("homeView"), 3000);
    // Pulled down, as a person refreshes it.
    QQuickItem *hubScroll = ui.find(QStringLiteral("hubHomeScroll"));
    QVERIFY(hubScroll);
    QVERIFY(ui.drag(hubScroll, QPointF(hubScroll->width() / 2, 120), QPointF(0, 260), 26));
    QVERIFY(uisteps::shown(ui, QStringLiteral("strayWritesCard")));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("Pembayaran meja, T1, Rp 33.300, 15/12/2026 19:42")));
    // A short reference, never the raw key; each row says who takes it up, and nothing above
    // them says otherwise.
    QVERIFY(showsTextContaining(ui, QStringLiteral("Shift #7 sudah tidak aktif, jadi tidak diperiksa lagi di halaman kasir. "
                                                   "Ref. 5b1d0c7e")));
    QVERIFY(UiHarness::waitFor([&] {
        const QVariantList listed = ui.findObject(QStringLiteral("homeScreen"))->property("strayWrites").toList();
        return std::any_of(listed.cbegin(), listed.cend(), [](const QVariant &v) {
            return v.toMap().value("detail").toString()
                   == QStringLiteral("Disisihkan di kasir; saatnya diperiksa lagi di halaman kasir. Ref. a51de0c4");
        });
    }));
    QVERIFY(!showsTextContaining(ui, QStringLiteral("tidak lagi ditangani kasir"), 0));
    QVERIFY(!showsTextContaining(ui, QStringLiteral("5b1d0c7e-table-pay"), 0));
    QVERIFY(!visibleTexts(ui.window()).contains(QStringLiteral("Sisihkan")));
    // As the hub opens: the terminal's button whole above the bottom bar, the card's head below it.
    uisteps::settle();
    QQuickItem *terminalButton = ui.find(QStringLiteral("openTerminalButton"));
    QVERIFY(uisteps::fullyOnScreen(terminalButton));
    QVERIFY(!uisteps::overlap(terminalButton, ui.find(QStringLiteral("hubTab0"))));
    QQuickItem *card = ui.find(QStringLiteral("strayWritesCard"));
    const QRectF cardOnScreen = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const QQuickItem *scroll = ui.find(QStringLiteral("hubHomeScroll"));
    const QRectF scrollOnScreen = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
    QVERIFY2(cardOnScreen.top() + 60 < scrollOnScreen.bottom(), "the card's title lies below the fold");
    const QString tag = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    ui.screenshot(QStringLiteral("hub-stray-write") + tag);
    // Each row offers "Lepaskan", in reach once scrolled to.
    for (const QString &name : {QStringLiteral("strayLetGo0"), QStringLiteral("strayLetGo1")}) {
        QVERIFY(ui.find(name));
        QCOMPARE(ui.find(name)->property("text").toString(), QStringLiteral("Lepaskan"));
    }
    uisteps::scrollIntoView(ui.find(QStringLiteral("strayLetGo1")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("strayLetGo1"))));
    ui.screenshot(QStringLiteral("hub-stray-write-scrolled") + tag);

    // The rows as listed: which one is the set-aside sale.
    const QVariantList rows = ui.findObject(QStringLiteral("homeScreen"))->property("strayWrites").toList();
    QCOMPARE(rows.size(), 2);
    const int asideRow = rows.at(0).toMap().value("title").toString().startsWith("Penjualan kasir") ? 0 : 1;
    const QString letGo = QStringLiteral("strayLetGo%1").arg(asideRow);
    QVERIFY(uisteps::clickVisible(ui, letGo));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("letGoDialog")));
    QVERIFY(showsTextContaining(ui, QStringLiteral("dihapus dari perangkat ini untuk selamanya")));
    QVERIFY(showsTextContaining(ui, QStringLiteral("tidak akan muncul lagi di halaman kasir")));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("letGoYes"))));
    uisteps::settle();
    ui.screenshot(QStringLiteral("hub-stray-write-confirm") + tag);
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("letGoYes")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("letGoDialog")));
    QVERIFY(UiHarness::waitFor([&] { return PendingWrites(*store).all().size() == 1; }));
    QVERIFY(uisteps::shown(ui, QStringLiteral("strayWritesCard")));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("strayLetGo0")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("letGoDialog")));
    QVERIFY(!showsTextContaining(ui, QStringLiteral("tidak akan muncul lagi di halaman kasir"), 0));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("letGoYes")));
    QVERIFY(uisteps::sheetClosed(ui, QStringLiteral("letGoDialog")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("strayWritesCard")); }));
    QVERIFY(PendingWrites(*store).all().isEmpty());
    Q_UNUSED(hub);
}

void TestShiftFlowUi::letGoNoticeShownInTheHub_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1280x720") << QSize(1280, 720);
}

// Sari's table payment was let go by Dewi on this till while Sari was away: her hub says so
// (which payment, who, when, what Dewi's look found) until she presses "Sudah Dibaca".
void TestShiftFlowUi::letGoNoticeShownInTheHub()
{
    QFETCH(QSize, size);
    TestStore store;
    server.reset();
    server.loadDemoData();
    server.openDemoShift(QStringLiteral("kasir@velko.test"));
    UiHarness ui;
    QVERIFY(ui.loadMain());
    LetGoNotice n;
    n.key = "5b1d0c7e-table-pay";
    n.owner = {server.apiBase(), QStringLiteral("2"), 7};
    n.description = QStringLiteral("Pembayaran meja, T1, Rp 33.300, 15/12/2026 19:42");
    n.by = QStringLiteral("Dewi");
    n.at = QDateTime(QDate(2026, 12, 15), QTime(20, 5), Qt::LocalTime).toUTC();
    n.found = LetGoNotice::Found::NotSeen;
    QVERIFY(LetGoNotices(*store).add(n));
    ui.window()->resize(size);
    QVERIFY(uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")));
    uisteps::settle();
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("letGoNoticesCard")));
    QVERIFY(showsTextContaining(ui, QStringLiteral("Pembayaran meja, T1, Rp 33.300, 15/12/2026 19:42 dilepaskan oleh Dewi pada "
                                                   "15/12/2026 20:05: pemeriksaannya belum menemukan")));
    QVERIFY(ui.find(QStringLiteral("letGoSeen0"))->property("text").toString() == QStringLiteral("Sudah Dibaca"));
    uisteps::scrollIntoView(ui.find(QStringLiteral("letGoSeen0")));
    uisteps::settle();
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("letGoSeen0"))));
    QVERIFY(uisteps::fullyOnScreen(ui.find(QStringLiteral("letGoNoticeText0"))));
    ui.screenshot(QStringLiteral("hub-let-go-notice-%1x%2").arg(size.width()).arg(size.height()));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("letGoSeen0")));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("letGoNoticesCard")); }));
    QVERIFY(LetGoNotices(*store).of(server.apiBase(), QStringLiteral("2")).isEmpty());
}

VELKO_TEST_MAIN(TestShiftFlowUi)
#include "tst_shift_flow_ui.moc"
