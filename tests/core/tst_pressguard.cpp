// A button's label may change under the pointer: a press sooner after the change than the new
// label can be read stands for the label before it; a first label, or one read, stands for itself.
#include "Clock.h"
#include "PressGuard.h"
#include "TestMain.h"
#include "TimingOverride.h"

class TestPressGuard : public QObject
{
    Q_OBJECT
private slots:
    void pressStandsForTheLabelThatCouldBeRead_data();
    void pressStandsForTheLabelThatCouldBeRead();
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

VELKO_TEST_MAIN(TestPressGuard)
#include "tst_pressguard.moc"
