// Every field read by its name on the accessibility bus, as a screen reader gets it (bus_fields.py:
// pyatspi over AT-SPI, in a process of its own), not only through Qt's interface inside the
// program: Qt Quick hides the name of a field whose echo mode hides its text once a reader is on,
// so the login's "Kata Sandi" and the PIN field read as unnamed password texts there while Qt's
// interface, asked by a test with no bridge, still answered their names.
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct BusField {
    QString role;
    QString name;
    QString text;
};

// The program's showing fields as the bus reads them now; empty with `error` set when the read
// failed. The bridge answers from this thread: the event loop turns while the reader reads.
QList<BusField> busFields(QString *error)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VELKO_SOURCE_DIR "/tests/ui/bus_fields.py"),
                  QString::number(QCoreApplication::applicationPid()), QString::number(testwait::ms(10000))});
    const bool ended = UiHarness::waitFor([&] { return reader.state() == QProcess::NotRunning; }, 20000);
    if (!ended) {
        reader.kill();
        reader.waitForFinished();
    }
    const QString said = QString::fromUtf8(reader.readAllStandardError());
    if (!ended || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *error = QStringLiteral("the bus reader failed (%1): %2")
                     .arg(ended ? QString::number(reader.exitCode()) : QStringLiteral("no end"), said);
        return {};
    }
    QList<BusField> fields;
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.isEmpty() || !o.value(QLatin1String("showing")).toBool())
            continue;
        fields.append({o.value(QLatin1String("role")).toString(), o.value(QLatin1String("name")).toString(),
                       o.value(QLatin1String("text")).toString()});
    }
    return fields;
}

QString listed(const QList<BusField> &fields)
{
    QStringList lines;
    for (const BusField &f : fields)
        lines << QStringLiteral("%1 '%2'").arg(f.role, f.name);
    return lines.join(QStringLiteral("; "));
}

// Reads the bus until every showing field has a name and those of `expected` (name: role) are
// there; fails with what the bus read last.
bool readsByName(const QMap<QString, QString> &expected, QList<BusField> *fields, QString *why)
{
    const auto good = [&] {
        *fields = busFields(why);
        if (fields->isEmpty())
            return false;
        QMap<QString, QString> seen;
        for (const BusField &f : std::as_const(*fields)) {
            if (f.name.isEmpty())
                return false;
            seen.insert(f.name, f.role);
        }
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (seen.value(it.key()) != it.value())
                return false;
        }
        return true;
    };
    if (UiHarness::waitFor(good, 20000))
        return true;
    if (!fields->isEmpty())
        *why = QStringLiteral("read on the bus: ") + listed(*fields);
    return false;
}

QString textOf(const QList<BusField> &fields, const QString &name)
{
    for (const BusField &f : fields) {
        if (f.name == name)
            return f.text;
    }
    return {};
}

const QString kPassword = QStringLiteral("password text");
const QString kText = QStringLiteral("text");

} // namespace

class TestBusNamesUi : public QObject
{
    Q_OBJECT
private slots:
    void loginFields();
    void pinAndPasswordDialogs();
};

// The login's fields, the password hidden, shown and hidden again (Qt Quick hides the name anew
// each time the echo mode hides the text).
void TestBusNamesUi::loginFields()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    QVERIFY(ui.click(QStringLiteral("tileOffline"))); // the local server's host field too
    QVERIFY(ui.find(QStringLiteral("hostField")));
    const QString secret = QStringLiteral("rahasia123");
    QVERIFY(ui.click(QStringLiteral("passwordField")));
    ui.type(ui.find(QStringLiteral("passwordField")), secret);

    QList<BusField> fields;
    QString why;
    const QMap<QString, QString> hidden = {{QStringLiteral("IP Address Server Lokal"), kText},
                                           {QStringLiteral("Email"), kText},
                                           {QStringLiteral("Kata Sandi"), kPassword}};
    QVERIFY2(readsByName(hidden, &fields, &why), qPrintable(why));
    ui.screenshot(QStringLiteral("bus_names_login"));
    // Qt 6.4 hands a hidden field's text to the bus as typed (its text interface and its change
    // events), with the name or without: told here so that a Qt that masks it is noticed.
    QEXPECT_FAIL("", "Qt 6.4 gives the bus a password field's text as typed", Continue);
    QVERIFY(!textOf(fields, QStringLiteral("Kata Sandi")).contains(secret));

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("passwordToggle")));
    QVERIFY2(readsByName({{QStringLiteral("Kata Sandi"), kText}}, &fields, &why), qPrintable(why));
    QCOMPARE(textOf(fields, QStringLiteral("Kata Sandi")), secret);

    QVERIFY(uisteps::clickVisible(ui, QStringLiteral("passwordToggle")));
    QVERIFY2(readsByName(hidden, &fields, &why), qPrintable(why));
}

// The supervisor's PIN and the three fields of "Ubah Password", each a hidden field of its own
// dialog.
void TestBusNamesUi::pinAndPasswordDialogs()
{
    TestStore store;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    for (const char *dialog : {"SupervisorPinDialog", "ChangePasswordDialog"}) {
        QQmlComponent component(ui.engine());
        component.setData(QByteArray("import Velko\n") + dialog + " { }", QUrl(QStringLiteral("qrc:/Velko/busprobe.qml")));
        QObject *popup = component.create();
        QVERIFY2(popup, qPrintable(component.errorString()));
        popup->setParent(ui.window());
        popup->setProperty("parent", QVariant::fromValue(ui.window()->contentItem()));
        popup->setProperty("visible", true); // reach: the dialogs are this test's fixture
    }
    QVERIFY(ui.find(QStringLiteral("pinField")));
    QVERIFY(ui.find(QStringLiteral("confirmPasswordField")));
    QList<BusField> fields;
    QString why;
    QVERIFY2(readsByName({{QStringLiteral("PIN 6 DIGIT"), kPassword},
                          {QStringLiteral("Password Saat Ini"), kPassword},
                          {QStringLiteral("Password Baru"), kPassword},
                          {QStringLiteral("Konfirmasi Password Baru"), kPassword}},
                         &fields, &why),
             qPrintable(why));
    ui.screenshot(QStringLiteral("bus_names_dialogs"));
}

// The test needs a session bus (the accessibility bus is started from it) and the bridge on from
// the start, as a screen reader user runs the program: without a bus of the caller's it runs
// itself again under a session bus of its own, which ends with it.
int testMain(int argc, char *argv[]);
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::perror("tst_bus_names_ui: dbus-run-session");
        return 1;
    }
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return testMain(argc, argv);
}

#define main testMain
VELKO_TEST_MAIN(TestBusNamesUi)
#undef main
#include "tst_bus_names_ui.moc"
