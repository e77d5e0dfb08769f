// Every typed amount of money in the real window, at both window sizes: the opening and closing
// cash, a new kasbon and a repayment, the discount, the cash received at the checkout and a
// table's payment. Each takes amounts up to its limit with the amount shown as read beside it,
// refuses the key (and a pasted 56 digits) past it, and says the limit where it can be seen; it
// refuses letters, typed or in a paste, and says so. The percent discount takes at most 100.
#include "ClickSound.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "PosOpening.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

class TestAmountFieldsUi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(posopening::startServer(server)); }
    void init()
    {
        posopening::freshDemo(server);
        timing().hubRefresh = 1000; // the hub reads a shift opened elsewhere soon
    }
    void everyAmountFieldKeepsToItsLimit_data() { uisteps::addWindowSizes(); }
    void everyAmountFieldKeepsToItsLimit();

private:
    static bool opened(UiHarness &ui, const QString &name)
    {
        return UiHarness::waitFor([&] {
            QObject *popup = ui.findObject(name, 0);
            return popup && popup->property("opened").toBool();
        });
    }
    static bool closedByEsc(UiHarness &ui, const QString &name)
    {
        ui.key(Qt::Key_Escape);
        return uisteps::sheetClosed(ui, name);
    }
    // The field named `name` on screen: the largest amount is taken and shown beside it, the key
    // past it and a pasted 56 digits are refused with the limit said in its place (inside the
    // field, over nothing around it); a normal amount after.
    bool keepsToItsLimit(UiHarness &ui, const QString &name, const QString &shot)
    {
        QQuickItem *field = ui.find(name);
        if (!field)
            return fault(name + QStringLiteral(" is missing"));
        uisteps::scrollIntoView(field);
        uisteps::settle();
        if (!uisteps::fullyOnScreen(field))
            return fault(name + QStringLiteral(" is not on screen"));
        ui.click(field);
        if (!field->hasActiveFocus())
            return fault(name + QStringLiteral(" took no focus"));
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(ui.window(), Qt::Key_9);
        QQuickItem *echo = ui.find(name + QStringLiteral("Echo"), 0);
        if (!echo || !echo->isVisible() || echo->property("text").toString() != QStringLiteral("Rp 9.999.999.999"))
            return fault(name + QStringLiteral(": no echo of the largest amount"));
        // The key past it is refused, and the amount's place says the limit.
        QTest::keyClick(ui.window(), Qt::Key_9);
        const QString text = field->property("text").toString();
        if (text != QStringLiteral("9999999999"))
            return fault(name + QStringLiteral(" holds ") + text);
        if (!UiHarness::waitFor([&] { return echo->property("text").toString() == QStringLiteral("Maksimal Rp 9.999.999.999"); }, 3000))
            return fault(name + QStringLiteral(": the limit is not said"));
        uisteps::settle();
        ui.screenshot(shot);
        // Seen whole: the limit inside the field beside the digits.
        const qreal digitsEnd = field->property("leftPadding").toReal() + field->property("contentWidth").toReal();
        if (!uisteps::fullyOnScreen(echo) || echo->x() < digitsEnd || echo->x() + echo->width() > field->width())
            return fault(name + QStringLiteral(": the limit is cut or covers the digits"));

        // A paste of 56 digits over the selected amount is refused whole.
        QGuiApplication::clipboard()->setText(QString(56, u'9'));
        QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.window(), Qt::Key_V, Qt::ControlModifier);
        if (field->property("text").toString() != QStringLiteral("9999999999"))
            return fault(name + QStringLiteral(" took the paste: ") + field->property("text").toString());
        if (echo->property("text").toString() != QStringLiteral("Maksimal Rp 9.999.999.999"))
            return fault(name + QStringLiteral(": the refused paste is not said"));

        // A normal amount typed over it: its echo again, the limit no longer said.
        QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
        for (const char c : QByteArray("50000"))
            QTest::keyClick(ui.window(), c);
        if (echo->property("text").toString() != QStringLiteral("Rp 50.000"))
            return fault(name + QStringLiteral(": the limit stays said, or echo ") + echo->property("text").toString());

        // Letters typed after it, and a pasted name with digits, are refused: digits only.
        for (const char c : QByteArray("abc"))
            QTest::keyClick(ui.window(), c);
        if (field->property("text").toString() != QStringLiteral("50000"))
            return fault(name + QStringLiteral(" took letters: ") + field->property("text").toString());
        if (echo->property("text").toString() != QStringLiteral("Hanya angka"))
            return fault(name + QStringLiteral(": refused letters are not said"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Rina 12"));
        QTest::keyClick(ui.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ui.window(), Qt::Key_V, Qt::ControlModifier);
        if (field->property("text").toString() != QStringLiteral("50000"))
            return fault(name + QStringLiteral(" took a pasted name: ") + field->property("text").toString());
        if (echo->property("text").toString() != QStringLiteral("Hanya angka") || !uisteps::fullyOnScreen(echo))
            return fault(name + QStringLiteral(": the refused paste is not said"));
        uisteps::settle();
        ui.screenshot(shot + QStringLiteral("-letters"));
        return true;
    }
    // The discount in percent: at most 100 and a point, said in the field's place of the "%".
    bool percentKeepsToAHundred(UiHarness &ui, const QString &shot)
    {
        QQuickItem *field = ui.find(QStringLiteral("discountValueField"));
        QQuickItem *echo = ui.find(QStringLiteral("discountValueFieldEcho"), 0);
        if (!field || !echo || !uisteps::clickVisible(ui, QStringLiteral("discountPercent")))
            return fault(QStringLiteral("no percent discount"));
        // The rupiah amount left in it is no percent: it went with the switch.
        if (!field->property("text").toString().isEmpty())
            return fault(QStringLiteral("the percent kept ") + field->property("text").toString());
        ui.click(field);
        if (!field->hasActiveFocus())
            return fault(QStringLiteral("the percent took no focus"));
        for (const char c : QByteArray("150"))
            QTest::keyClick(ui.window(), c);
        if (field->property("text").toString() != QStringLiteral("15"))
            return fault(QStringLiteral("the percent holds ") + field->property("text").toString());
        if (echo->property("text").toString() != QStringLiteral("Maksimal 100%") || !uisteps::fullyOnScreen(echo))
            return fault(QStringLiteral("the percent's limit is not said"));
        uisteps::settle();
        ui.screenshot(shot);
        for (const char c : QByteArray(".5x"))
            QTest::keyClick(ui.window(), c);
        if (field->property("text").toString() != QStringLiteral("15.5"))
            return fault(QStringLiteral("the percent holds ") + field->property("text").toString());
        if (echo->property("text").toString() != QStringLiteral("Hanya angka"))
            return fault(QStringLiteral("the percent's refused letter is not said"));
        QTest::keyClick(ui.window(), Qt::Key_Backspace);
        return UiHarness::waitFor([&] { return !echo->isVisible(); }) || fault(QStringLiteral("the percent's message stays"));
    }
    static bool fault(const QString &what)
    {
        qWarning().noquote() << what;
        return false;
    }

    FakeBusinessServer server;
};

void TestAmountFieldsUi::everyAmountFieldKeepsToItsLimit()
{
    QFETCH(QSize, size);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    TestStore store;
    UiHarness ui;
    QVERIFY(uisteps::startSignedIn(ui, size, server.host(), QStringLiteral("kasir@velko.test"),
                                   QStringLiteral("kasir123")));

    // The opening cash, on the shift page's open form.
    QVERIFY(uisteps::toShiftOpenForm(ui));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("openCashField"), QStringLiteral("amount-open-cash-") + tag));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pageBack")));

    // A shift opened elsewhere: the hub reads it at its next refresh.
    server.openDemoShift(QStringLiteral("kasir@velko.test"), 0);
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("openTerminalButton")); }, 15000));

    // The closing cash, on the shift page of the open shift.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("shiftButton")));
    QVERIFY(ui.find(QStringLiteral("closeCashField"), 8000));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("closeCashField"), QStringLiteral("amount-close-cash-") + tag));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("openTerminalButton")); }, 8000));

    // A new kasbon and a repayment.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonButton")));
    QVERIFY(ui.find(QStringLiteral("kasbonHomeView"), 3000));
    QVERIFY(UiHarness::waitFor([&] { return !ui.isShown(QStringLiteral("kasbonSpinner")); }, 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("kasbonFab")));
    QVERIFY(opened(ui, QStringLiteral("createKasbonSheet")));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("createAmount"), QStringLiteral("amount-kasbon-new-") + tag));
    QVERIFY(closedByEsc(ui, QStringLiteral("createKasbonSheet")));
    ui.type(ui.find(QStringLiteral("kasbonSearch")), QStringLiteral("Joko"));
    QVERIFY(uisteps::showsText(ui, QStringLiteral("1 Pelanggan • 2 Nota Transaksi")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("groupDetails")));
    QVERIFY(opened(ui, QStringLiteral("invoicesSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("invoiceDetail0")));
    QVERIFY(opened(ui, QStringLiteral("kasbonDetailDialog")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("detailPay")));
    QVERIFY(opened(ui, QStringLiteral("repaymentSheet")));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("repaymentAmount"), QStringLiteral("amount-kasbon-repay-") + tag));
    QVERIFY(closedByEsc(ui, QStringLiteral("repaymentSheet")));
    QVERIFY(closedByEsc(ui, QStringLiteral("invoicesSheet")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("pageBack")));
    QVERIFY(UiHarness::waitFor([&] { return ui.isShown(QStringLiteral("openTerminalButton")); }, 8000));

    // The discount and the cash received, in the terminal.
    QQuickItem *view = uisteps::terminalFromHub(ui);
    QVERIFY(view);
    QObject *terminal = qvariant_cast<QObject *>(view->property("terminal"));
    QObject *catalog = qvariant_cast<QObject *>(terminal->property("catalog"));
    QObject *cart = qvariant_cast<QObject *>(terminal->property("cart"));
    QVERIFY(UiHarness::waitFor([&] { return !catalog->property("isLoading").toBool(); }, 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter")));
    QVERIFY(UiHarness::waitFor([&] { return cart->property("lineCount").toInt() == 1; }));
    QVERIFY(uisteps::waitSnackGone(ui));
    if (!ui.isShown(QStringLiteral("discountButton"))) {
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openCartSheet")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cartSheet")));
    }
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("discountButton")));
    QVERIFY(opened(ui, QStringLiteral("discountDialog")));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("discountValueField"), QStringLiteral("amount-discount-") + tag));
    QVERIFY(percentKeepsToAHundred(ui, QStringLiteral("amount-discount-percent-") + tag));
    QVERIFY(closedByEsc(ui, QStringLiteral("discountDialog")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QVERIFY(opened(ui, QStringLiteral("checkoutSheet")));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("checkoutAmount"), QStringLiteral("amount-checkout-") + tag));
    QVERIFY(closedByEsc(ui, QStringLiteral("checkoutSheet")));
    // The cart emptied again: a mode is changed only on an empty cart.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("minus_0")));
    QVERIFY(UiHarness::waitFor([&] { return cart->property("lineCount").toInt() == 0; }));
    if (ui.findObject(QStringLiteral("cartSheet"), 0) && ui.findObject(QStringLiteral("cartSheet"))->property("visible").toBool())
        QVERIFY(closedByEsc(ui, QStringLiteral("cartSheet")));

    // A table's payment, in Resto mode: T1 seated with the croissant in the cart.
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("modeChip")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("modeItem_1")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(UiHarness::waitFor([&] { return !catalog->property("isLoading").toBool(); }, 8000));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T1")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter")));
    QVERIFY(UiHarness::waitFor([&] { return cart->property("lineCount").toInt() >= 1; }));
    QVERIFY(uisteps::waitSnackGone(ui));
    if (!ui.isShown(QStringLiteral("cartActionButton"))) {
        QVERIFY(uisteps::clickVisible(ui, QStringLiteral("openCartSheet")));
        QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("cartSheet")));
    }
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("cartActionButton")));
    QTRY_COMPARE(server.count("POST", "/pos/place-table-order"), 1);
    QVERIFY(uisteps::shown(ui, QStringLiteral("restoTablesPage")));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("table_T1")));
    QVERIFY(uisteps::shown(ui, QStringLiteral("tableOrderPage")));
    QVERIFY(uisteps::waitSnackGone(ui));
    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("payTable")));
    QVERIFY(uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")));
    QVERIFY(keepsToItsLimit(ui, QStringLiteral("tablePayAmount"), QStringLiteral("amount-table-paid-") + tag));
}

VELKO_TEST_MAIN(TestAmountFieldsUi)
#include "tst_amount_fields_ui.moc"
