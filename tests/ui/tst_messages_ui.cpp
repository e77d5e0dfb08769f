// The root window's snack bar and toast show above an open dialog.
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"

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

VELKO_TEST_MAIN(TestMessagesUi)
#include "tst_messages_ui.moc"
