// A row of "Pilih Struk Pembayaran" shows the sale it names and every other write it also fits,
// whole, at both window sizes: wrapped, never cut before "juga cocok".
#include "TestMain.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QQuickItem>
#include <QQuickWindow>

class TestReceiptChoiceUi : public QObject
{
    Q_OBJECT
private slots:
    void choiceRowsShowWhatElseTheyFit_data() { uisteps::addWindowSizes(); }
    void choiceRowsShowWhatElseTheyFit()
    {
        QFETCH(QSize, size);
        UiHarness ui;
        QVERIFY(ui.loadFile(QUrl::fromLocalFile(QFINDTESTDATA("ReceiptChoiceProbe.qml"))));
        ui.window()->resize(size);
        QVERIFY(uisteps::shown(ui, QStringLiteral("tableReceiptChoice_0")));
        uisteps::settle();
        for (int i = 0; i < 2; ++i) {
            QQuickItem *row = ui.find(QStringLiteral("tableReceiptChoice_%1").arg(i));
            QQuickItem *text = ui.find(QStringLiteral("tableReceiptChoiceText_%1").arg(i));
            QVERIFY(row && text);
            QVERIFY(text->property("text").toString().contains(QStringLiteral("juga cocok: ")));
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(text->property("text").toString()));
            // Every line of it lies inside its row, and the row on screen.
            QVERIFY(text->property("contentHeight").toReal() <= text->height() + 0.5);
            QVERIFY(text->mapToItem(row, QPointF(0, text->height())).y() <= row->height() + 0.5);
            QVERIFY(uisteps::fullyOnScreen(row));
        }
        QVERIFY(ui.find(QStringLiteral("tableReceiptChoiceText_0"))->property("lineCount").toInt() > 1);
        ui.screenshot(QStringLiteral("receipt-choice-rows-") + QString::fromLatin1(QTest::currentDataTag()));
    }
};

VELKO_TEST_MAIN(TestReceiptChoiceUi)
#include "tst_receiptchoice_ui.moc"
