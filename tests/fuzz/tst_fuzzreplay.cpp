// Replays fuzz/corpus/<target>/ through each fuzz target: the seeds and every input that once
// broke a target. A broken property aborts, naming the property; the row names the input.
#include "FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        const QStringList targets = QStringLiteral(FUZZ_TARGETS).split(u',');
        for (const QString &t : targets) {
            const QDir dir(QStringLiteral(FUZZ_CORPUS_DIR "/") + t);
            const QStringList files = dir.entryList(QDir::Files, QDir::Name);
            // A target without inputs would pass without checking anything.
            QVERIFY2(!files.isEmpty(), qPrintable(QStringLiteral("no corpus for ") + t));
            for (const QString &f : files)
                QTest::newRow(qPrintable(t + u'/' + f)) << t << dir.filePath(f);
        }
    }
    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const fuzz::Target run = fuzz::target(target);
        QVERIFY2(run, qPrintable(QStringLiteral("no fuzz target ") + target));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        run(f.readAll());
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
