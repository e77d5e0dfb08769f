// The root window's snack bar and toast show above an open dialog, keep clear of an open sheet's
// buttons, and over a page lie in their own lane below it: the page stays still as they come
// and go.
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Lays `popup` (with the id `shown`) over the window's page with a button ("probeOpen", top left)
// that opens it.
static QQuickItem *openerProbe(UiHarness &ui, const QByteArray &popup)
{
    QQmlComponent component(ui.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Velko\n"
                      "Item { anchors.fill: parent\n"
                      " Button { objectName: 'probeOpen'; text: 'Buka'; x: 40; y: 40; onClicked: shown.open() }\n"
                      " " + popup + "\n}",
                      QUrl());
    auto *probe = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(ui.window()->contentItem())}}));
    if (!probe) {
        qWarning() << component.errorString();
        return nullptr;
    }
    probe->setParent(ui.window()); // found by name as the window's own
    uisteps::settle();
    return probe;
}

class TestMessagesUi : public QObject
{
    Q_OBJECT
private slots:
    void messageShowsAboveAnOpenDialog_data();
    void messageShowsAboveAnOpenDialog();
    void messageKeepsClearOfAnOpenSheet_data();
    void messageKeepsClearOfAnOpenSheet();
    void pageStaysStillUnderAMessage_data();
    void pageStaysStillUnderAMessage();
};

void TestMessagesUi::messageShowsAboveAnOpenDialog_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("item");
    QTest::newRow("error") << "showError" << "snackBar";
    QTest::newRow("success") << "showSuccess" << "snackBar";
    QTest::newRow("toast") << "showToast" << "toastBanner";
}

void TestMessagesUi::messageShowsAboveAnOpenDialog()
{
    QFETCH(QString, call);
    QFETCH(QString, item);
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));

    // A modal dialog over the whole window, as a sheet would be, opened by a button of its own.
    QQuickItem *probe = openerProbe(ui, "Dialog { id: shown; objectName: 'probeDialog'; modal: true; x: 0; y: 0; width: parent.width;"
                                        " height: parent.height; title: 'Dialog' }");
    QVERIFY(probe);
    QVERIFY(ui.click(QStringLiteral("probeOpen")));
    QObject *dialog = ui.findObject(QStringLiteral("probeDialog"));
    // Opened once its enter transition has run. Material's own, it steps by frames, and the first
    // frames of a process's first dialog take seconds on a busy machine: as long as a sheet's.
    QVERIFY(UiHarness::waitFor([&] { return dialog->property("opened").toBool(); }, 10000));

    // reach: the window's message as a flow shows it; no control of its own brings one
    QMetaObject::invokeMethod(ui.window(), call.toLatin1().constData(),
                              Q_ARG(QVariant, QStringLiteral("Printer tidak menjawab")));
    QQuickItem *message = ui.find(item);
    QVERIFY(message);
    ui.screenshot(QStringLiteral("message-over-dialog-") + QString::fromLatin1(QTest::currentDataTag()));
    // Drawn above the dialog: in the same overlay, stacked higher (the overlay paints its
    // children by z).
    auto *popupItem = dialog->property("contentItem").value<QQuickItem *>()->parentItem();
    QVERIFY(popupItem);
    QCOMPARE(message->parentItem(), popupItem->parentItem());
    QVERIFY(message->z() > popupItem->z());
    delete probe;
}

void TestMessagesUi::messageKeepsClearOfAnOpenSheet_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("item");
    QTest::addColumn<qreal>("sheetShare");
    QTest::newRow("floating, sheet 90 %") << "showSuccess" << "snackBar" << 0.9;
    QTest::newRow("floating, sheet 50 %") << "showError" << "snackBar" << 0.5;
    QTest::newRow("edge, sheet 85 %") << "edge" << "snackBar" << 0.85;
    QTest::newRow("toast, sheet 90 %") << "showToast" << "toastBanner" << 0.9;
}

void TestMessagesUi::messageKeepsClearOfAnOpenSheet()
{
    QFETCH(QString, call);
    QFETCH(QString, item);
    QFETCH(qreal, sheetShare);
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(1366, 768);
    QVERIFY(ui.find(QStringLiteral("loginView")));

    // A sheet with its action at the foot, as the split sheet's "Bayar Bagian Ini", opened by a
    // button of its own.
    QQuickItem *probe = openerProbe(ui, "BottomSheet { id: shown; objectName: 'probeSheet'; fixedHeight: (parent ? parent.height : 768) * "
                                            + QByteArray::number(sheetShare)
                                            + "\n Button { objectName: 'probeAction'; text: 'Bayar Bagian Ini'; anchors.left: parent.left;"
                                              " anchors.right: parent.right; anchors.bottom: parent.bottom } }");
    QVERIFY(probe);
    QVERIFY(ui.click(QStringLiteral("probeOpen")));
    QObject *sheet = ui.findObject(QStringLiteral("probeSheet"));
    QVERIFY(UiHarness::waitFor([&] { return sheet->property("opened").toBool(); }));

    QQuickItem *message = nullptr;
    if (call == QLatin1String("edge")) {
        message = uisteps::showSnack(ui, QStringLiteral("Pesanan meja berhasil disimpan."), true);
    } else {
        // reach: the window's message as a flow shows it; no control of its own brings one
        QMetaObject::invokeMethod(ui.window(), call.toLatin1().constData(),
                                  Q_ARG(QVariant, QStringLiteral("Pesanan meja berhasil disimpan.")));
        message = ui.find(item);
    }
    QVERIFY(message);
    uisteps::settle();
    ui.screenshot(QStringLiteral("message-over-sheet-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    auto *sheetItem = sheet->property("contentItem").value<QQuickItem *>()->parentItem();
    QVERIFY(!uisteps::overlap(message, ui.find(QStringLiteral("probeAction"))));
    QVERIFY(!uisteps::overlap(message, sheetItem));
    QVERIFY(message->mapToScene(QPointF(0, 0)).y() >= 0);

    // Once the sheet has gone (Esc), the message is back at the foot of the window.
    ui.key(Qt::Key_Escape);
    QVERIFY(UiHarness::waitFor([&] { return !sheet->property("visible").toBool(); }));
    QVERIFY(UiHarness::waitFor([&] {
        return message->mapToScene(QPointF(0, message->height())).y() > ui.window()->height() - 60;
    }));
    delete probe;
}

void TestMessagesUi::pageStaysStillUnderAMessage_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    const QString one = QStringLiteral("Menu berhasil ditambahkan ke pesanan.");
    const QString two = QStringLiteral("Pembayaran Kasbon Joko Santoso Berhasil!\nTerbayar: Rp 80.000 • Sisa Kasbon Real-time: Rp 80.000");
    const QString three = two + QStringLiteral("\nSisa Kasbon: Rp 80.000");
    QTest::newRow("floating") << "showSuccess" << "snackBar" << one;
    QTest::newRow("floating, two lines") << "showSuccess" << "snackBar" << two;
    QTest::newRow("floating, three lines") << "showError" << "snackBar" << three;
    QTest::newRow("edge") << "edge" << "snackBar" << one;
    QTest::newRow("toast") << "showToast" << "toastBanner" << one;
    QTest::newRow("toast, three lines") << "showErrorToast" << "toastBanner" << three;
    QTest::newRow("three toasts") << "toasts" << "toastBanner" << one;
}

// Over a page (the login), a message of any length lies below the page, inside the window, and
// no item of the page moves or changes its size while it shows, nor when it goes.
void TestMessagesUi::pageStaysStillUnderAMessage()
{
    QFETCH(QString, call);
    QFETCH(QString, item);
    QFETCH(QString, text);
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    ui.window()->resize(1280, 720);
    QQuickItem *page = ui.find(QStringLiteral("loginView"));
    QVERIFY(page);
    uisteps::settle();
    const QList<QRectF> before = uisteps::placesUnder(page);
    QQuickItem *stack = ui.find(QStringLiteral("pageStack"));
    const qreal pageBottom = stack->mapToScene(QPointF(0, stack->height())).y();
    QCOMPARE(pageBottom, ui.window()->height() - ui.window()->property("messagePlace").toReal());

    QQuickItem *message = nullptr;
    if (call == QLatin1String("edge")) {
        message = uisteps::showSnack(ui, text, true);
    } else {
        for (int i = 0; i < (call == QLatin1String("toasts") ? 3 : 1); ++i)
            // reach: the window's message as a flow shows it; no control of its own brings one
            QMetaObject::invokeMethod(ui.window(), call == QLatin1String("toasts") ? "showToast" : call.toLatin1().constData(),
                                      Q_ARG(QVariant, text + QString(i, u'!')));
        message = ui.find(item);
    }
    QVERIFY(message);
    uisteps::settle();
    ui.screenshot(QStringLiteral("message-under-page-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
    const QRectF shown = message->mapRectToScene(QRectF(0, 0, message->width(), message->height()));
    QVERIFY2(shown.top() >= pageBottom && shown.bottom() <= ui.window()->height(),
             qPrintable(QStringLiteral("%1 to %2").arg(shown.top()).arg(shown.bottom())));
    QCOMPARE(stack->mapToScene(QPointF(0, stack->height())).y(), pageBottom);
    QCOMPARE(uisteps::placesUnder(page), before);
    // Every line of the text fits its label, set smaller when it needs to be.
    QList<QQuickItem *> labels;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible())
            return;
        if (i->inherits("QQuickText"))
            labels << i;
        for (QQuickItem *child : i->childItems())
            walk(child);
    };
    walk(message);
    QVERIFY(!labels.isEmpty());
    for (QQuickItem *label : labels) {
        QVERIFY2(label->property("contentHeight").toReal() <= label->height() + 0.5 && !label->property("truncated").toBool(),
                 qPrintable(QStringLiteral("%1 in %2").arg(label->property("contentHeight").toReal()).arg(label->height())));
    }

    QVERIFY(UiHarness::waitFor([&] { return !message->isVisible(); }, 10000));
    uisteps::settle();
    QCOMPARE(uisteps::placesUnder(page), before);
}

VELKO_TEST_MAIN(TestMessagesUi)
#include "tst_messages_ui.moc"
