// A button's label may change under the pointer: a press sooner after the change than the new
// label can be read stands for the label before it; a first label, or one read, stands for itself.
// A write button takes one press per gesture (PressSettle).
#include "Clock.h"
#include "PressGuard.h"
#include "PressSettle.h"
#include "TestMain.h"
#include "TimingOverride.h"

#include <QSignalSpy>
#include <QStyleHints>

class TestPressGuard : public QObject
{
    Q_OBJECT
private slots:
    void pressStandsForTheLabelThatCouldBeRead_data();
    void pressStandsForTheLabelThatCouldBeRead();
    void writePressTakenOncePerGesture();
    void gestureLastsADoubleClickAtLeast_data();
    void gestureLastsADoubleClickAtLeast();
};

void TestPressGuard::pressStandsForTheLabelThatCouldBeRead_data()
{
    QTest::addColumn<QStringList>("shown"); // in order; "" is a spinner, "-" the window closing
    QTest::addColumn<int>("settle");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("nothing shown") << QStringList{} << 60000 << "";
    QTest::newRow("a first label") << QStringList{"", "Kirim Ulang"} << 60000 << "Kirim Ulang";
    QTest::newRow("look turned send, not read yet") << QStringList{"Periksa Lagi", "", "Kirim Ulang"} << 60000
                                                    << "Periksa Lagi";
    QTest::newRow("look turned send, read") << QStringList{"Periksa Lagi", "", "Kirim Ulang"} << 0 << "Kirim Ulang";
    QTest::newRow("the same label again is no change") << QStringList{"Kirim Ulang", "", "Kirim Ulang"} << 60000
                                                       << "Kirim Ulang";
    QTest::newRow("two changes, neither read: the first")
        << QStringList{"Periksa Lagi", "Kirim Ulang", "Ya, Transaksi Ini"} << 60000 << "Periksa Lagi";
    QTest::newRow("two changes, read") << QStringList{"Periksa Lagi", "Kirim Ulang", "Ya, Transaksi Ini"} << 0
                                       << "Ya, Transaksi Ini";
    QTest::newRow("window closed between") << QStringList{"Periksa Lagi", "-", "Kirim Ulang"} << 60000 << "Kirim Ulang";
}

void TestPressGuard::pressStandsForTheLabelThatCouldBeRead()
{
    QFETCH(QStringList, shown);
    QFETCH(int, settle);
    QFETCH(QString, pressed);
    TimingOverride timings;
    timings->labelSettle = settle;
    PressGuard guard;
    for (const QString &label : shown) {
        if (label == QLatin1String("-"))
            guard.reset();
        else
            guard.shown(label);
    }
    QCOMPARE(guard.pressed(), pressed);
}

// A write button's presses: the first taken, the second of the same gesture dropped however
// fast the answer came between, the next gesture taken again; a sheet just come up takes none;
// typing in its form makes the next press a new gesture.
void TestPressGuard::writePressTakenOncePerGesture()
{
    TimingOverride timings;
    timings->labelSettle = 0;
    QStyleHints *hints = QGuiApplication::styleHints();
    const int doubleClick = hints->mouseDoubleClickInterval();
    const auto back = qScopeGuard([&] { hints->setMouseDoubleClickInterval(doubleClick); });
    hints->setMouseDoubleClickInterval(80);
    PressSettle settle;
    QSignalSpy settled(&settle, &PressSettle::settledChanged);
    QVERIFY(settle.take());
    QVERIFY(!settle.settled());
    QVERIFY(!settle.take()); // the second press of the double click
    QVERIFY(!settle.take());
    QTRY_VERIFY_WITH_TIMEOUT(settle.settled(), testwait::ms(2000));
    QVERIFY(settle.take()); // a new gesture
    QTRY_VERIFY_WITH_TIMEOUT(settle.settled(), testwait::ms(2000));
    timings->labelSettle = 60000;
    settle.restart();
    QVERIFY(!settle.take()); // its sheet has just come up under the pointer
    settle.release(); // the user typed in its form: what the next press sends is new
    QVERIFY(settle.take());
    QVERIFY(!settle.take());
}

void TestPressGuard::gestureLastsADoubleClickAtLeast_data()
{
    QTest::addColumn<int>("doubleClick");
    QTest::addColumn<int>("settle");
    QTest::addColumn<int>("gesture");
    QTest::newRow("a slow double click") << 900 << 600 << 900;
    QTest::newRow("a label read slowly") << 400 << 600 << 600;
    QTest::newRow("labels read at once") << 400 << 0 << 400;
}

void TestPressGuard::gestureLastsADoubleClickAtLeast()
{
    QFETCH(int, doubleClick);
    QFETCH(int, settle);
    QFETCH(int, gesture);
    TimingOverride timings;
    timings->labelSettle = settle;
    QStyleHints *hints = QGuiApplication::styleHints();
    const int before = hints->mouseDoubleClickInterval();
    const auto back = qScopeGuard([&] { hints->setMouseDoubleClickInterval(before); });
    hints->setMouseDoubleClickInterval(doubleClick);
    QCOMPARE(PressSettle::gestureMs(), gesture);
}

VELKO_TEST_MAIN(TestPressGuard)
#include "tst_pressguard.moc"
