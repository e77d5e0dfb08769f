// FileSaverHelper: where exported images land and how their names are made safe.
#include "FileSaverHelper.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened yields marker text instead of empty bytes, so a failed comparison
// tells a missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Sets an environment variable for one test and puts the old value back.
class EnvGuard
{
public:
    // The old state is read in the initialiser list, before the body changes anything. A null
    // value unsets the variable, while an empty but non-null one sets it to nothing.
    EnvGuard(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
        m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Runs on early exits too, as when a failed QVERIFY returns from the test, so one failure does
    // not leak its environment into the next test.
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char *m_name;
    // Kept apart from the old value because qgetenv returns empty bytes both for an unset variable
    // and for one set to nothing.
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Each save runs under guards that point the home folders into a temporary directory, so the real
// Downloads folder stays untouched.
class TestFileSaver : public QObject
{
    Q_OBJECT

private slots:
    void savesIntoDownloadsAndReplaces()
    {
        QTemporaryDir profile;
        EnvGuard env("USERPROFILE", profile.path().toUtf8());
        const QString downloads = profile.path() + QStringLiteral("/Downloads");
        // The folder must be absent at first, so the save below also proves that it gets created.
        QVERIFY(!QDir(downloads).exists());

        SaveResult r = FileSaverHelper::saveImage(QStringLiteral("struk_INV/1.png"), QByteArray("first"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.path, downloads + QStringLiteral("/struk_INV_1.png"));
        QCOMPARE(readAll(r.path), QByteArray("first"));

        // The same name again must overwrite: the path now reads "second", and the listing below
        // holds one entry, with no numbered copy or temporary file.
        r = FileSaverHelper::saveImage(QStringLiteral("struk_INV/1.png"), QByteArray("second"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readAll(r.path), QByteArray("second"));
        // Directly in the folder, nothing else left behind.
        QCOMPARE(QDir(downloads).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("struk_INV_1.png")});
    }

    void missingParentsCreated()
    {
        QTemporaryDir tmp;
        EnvGuard env("USERPROFILE", (tmp.path() + QStringLiteral("/no/such/profile")).toUtf8());
        const SaveResult r = FileSaverHelper::saveImage(QStringLiteral("a.png"), QByteArray("x"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.path, tmp.path() + QStringLiteral("/no/such/profile/Downloads/a.png"));
    }

    void platformDownloadsWithoutUserProfile()
    {
        QTemporaryDir home;
        EnvGuard noProfile("USERPROFILE", QByteArray());
        EnvGuard homeEnv("HOME", home.path().toUtf8());
        // On Linux a user-dirs.dirs file in the config folder can move the download folder. This
        // one is never created, so the machine's own setting cannot change the expected path.
        EnvGuard config("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        const SaveResult r = FileSaverHelper::saveImage(QStringLiteral("laporan.png"), QByteArray("png"));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.path, home.path() + QStringLiteral("/Downloads/laporan.png"));
        QCOMPARE(readAll(r.path), QByteArray("png"));
    }

    void fileSystemErrorsReported_data()
    {
        QTest::addColumn<bool>("profileIsFile");
        QTest::newRow("folder cannot be made") << true;
        QTest::newRow("a folder holds the name") << false;
    }
    void fileSystemErrorsReported()
    {
        QFETCH(bool, profileIsFile);
        QTemporaryDir tmp;
        const QString blocker = tmp.path() + QStringLiteral("/blocker");
        // Either a plain file stands where the profile folder should be, so Downloads cannot be
        // made under it, or a folder already bears the image's own name.
        if (profileIsFile) {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(blocker + QStringLiteral("/Downloads/struk.png")));
        }
        EnvGuard env("USERPROFILE", blocker.toUtf8());
        const SaveResult r = FileSaverHelper::saveImage(QStringLiteral("struk.png"), QByteArray("x"));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("separators") << "struk_INV/2024\\7.png" << "struk_INV_2024_7.png";
        QTest::newRow("windows characters") << "a<b>c:d\"e|f?g*h.png" << "a_b_c_d_e_f_g_h.png";
        // Both slashes and the two leading dots become underscores, giving three in a row; the
        // inner ".." stays, since without separators it climbs nowhere.
        QTest::newRow("climbing out") << "../../etc/passwd" << "___.._etc_passwd";
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x7F\u0085.png") << "a_b_c__.png";
        // Each blank or dot at the ends is replaced one for one, not trimmed; the dot before "png"
        // is inside the name and stays.
        QTest::newRow("leading and trailing dots and blanks") << " .struk.png. " << "__struk.png__";
        QTest::newRow("dot") << "." << "_";
        QTest::newRow("dot dot") << ".." << "__";
        // The one row whose result is longer than its input: a file still needs a name.
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("unicode kept") << QString::fromUtf8("kafé 😀.png") << QString::fromUtf8("kafé 😀.png");
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(FileSaverHelper::safeFileName(name), safe);
    }
};

VELKO_TEST_MAIN(TestFileSaver)
#include "tst_filesaver.moc"
