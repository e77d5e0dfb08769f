// The root window's snack bar and toast show above an open dialog, and keep clear of an open
// sheet's buttons.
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

class TestMessagesUi : public QObject
{
    Q_OBJECT
private slots:
    void messageShowsAboveAnOpenDialog_data();
    void messageShowsAboveAnOpenDialog();
    void messageKeepsClearOfAnOpenSheet_data();
    void messageKeepsClearOfAnOpenSheet();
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

    // A modal dialog over the whole window, as a sheet would be.
    QQmlComponent component(ui.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\n"
                      "Dialog { modal: true; x: 0; y: 0; width: parent.width; height: parent.height;"
                      " title: 'Dialog' }",
                      QUrl());
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(ui.window()->contentItem())}});
    QVERIFY2(dialog, qPrintable(component.errorString()));
    QSignalSpy opened(dialog, SIGNAL(opened()));
    QMetaObject::invokeMethod(dialog, "open");
    QVERIFY(opened.wait());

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
    delete dialog;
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

    // A sheet with its action at the foot, as the split sheet's "Bayar Bagian Ini".
    QQmlComponent component(ui.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Velko\n"
                      "BottomSheet { objectName: 'probeSheet'; fixedHeight: (parent ? parent.height : 768) * " + QByteArray::number(sheetShare) + "\n"
                      " Button { objectName: 'probeAction'; text: 'Bayar Bagian Ini'; anchors.left: parent.left;"
                      " anchors.right: parent.right; anchors.bottom: parent.bottom } }",
                      QUrl());
    QObject *sheet = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(ui.window()->contentItem())}});
    QVERIFY2(sheet, qPrintable(component.errorString()));
    QMetaObject::invokeMethod(sheet, "open");
    QVERIFY(UiHarness::waitFor([&] { return sheet->property("opened").toBool(); }));

    QQuickItem *message = nullptr;
    if (call == QLatin1String("edge")) {
        message = uisteps::showSnack(ui, QStringLiteral("Pesanan meja berhasil disimpan."), true);
    } else {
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

    // Once the sheet has gone, the message is back at the foot of the window.
    QMetaObject::invokeMethod(sheet, "close");
    QVERIFY(UiHarness::waitFor([&] { return !sheet->property("visible").toBool(); }));
    QVERIFY(UiHarness::waitFor([&] {
        return message->mapToScene(QPointF(0, message->height())).y() > ui.window()->height() - 60;
    }));
    delete sheet;
}

VELKO_TEST_MAIN(TestMessagesUi)
#include "tst_messages_ui.moc"
