// The runtime accessibility check of the UI flows (uisteps::accessibleFaults) on small pieces laid
// over the login page: a tap area acting as a button is a fault unless a screen reader can name
// it as one; an area that only takes the wheel or hovers is none; a field or check box a user can
// reach needs a name of its own (a placeholder or a label beside it is none); a page is read by
// a name (Qt reads it as a tab), a chip by whether it is chosen; the program's drop-down adds no
// fault. (A drop-down's field joins the tree a test sees only once named: tst_accessible_names
// checks it in the QML.)
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

class TestAccessibleCheckUi : public QObject
{
    Q_OBJECT
private slots:
    void pieces_data();
    void pieces();
    void loginFieldsAreReadByName();
};

void TestAccessibleCheckUi::pieces_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<int>("faults");
    QTest::newRow("a clicked MouseArea") << QByteArray("MouseArea { anchors.fill: parent; onClicked: n++ }") << 1;
    QTest::newRow("named, no role")
        << QByteArray("MouseArea { anchors.fill: parent; Accessible.name: 'Profil'; onClicked: n++ }") << 1;
    QTest::newRow("a role, no name")
        << QByteArray("MouseArea { anchors.fill: parent; Accessible.role: Accessible.Button; onClicked: n++ }") << 1;
    QTest::newRow("a button with its name")
        << QByteArray("MouseArea { anchors.fill: parent; Accessible.role: Accessible.Button; Accessible.name: 'Profil';"
                      " onClicked: n++ }")
        << 0;
    QTest::newRow("inside a named tile")
        << QByteArray("Item { anchors.fill: parent; Accessible.role: Accessible.Button; Accessible.name: 'POS';"
                      " MouseArea { anchors.fill: parent; onClicked: n++ } }")
        << 0;
    QTest::newRow("inside an unnamed pane")
        << QByteArray("Pane { anchors.fill: parent; MouseArea { anchors.fill: parent; onClicked: n++ } }") << 1;
    QTest::newRow("a card tap area with its name")
        << QByteArray("CardTapArea { anchors.fill: parent; accessibleName: 'Yuliana'; onClicked: n++ }") << 0;
    QTest::newRow("a card tap area without") << QByteArray("CardTapArea { anchors.fill: parent; onClicked: n++ }") << 1;
    // A row that takes no press (a recap line) is no button at all.
    QTest::newRow("a switched-off card tap area")
        << QByteArray("CardTapArea { anchors.fill: parent; enabled: false; onClicked: n++ }") << 0;
    QTest::newRow("a tapped TapHandler") << QByteArray("Rectangle { anchors.fill: parent; TapHandler { onTapped: n++ } }") << 1;
    QTest::newRow("a TapHandler on a named button")
        << QByteArray("Rectangle { anchors.fill: parent; Accessible.role: Accessible.Button; Accessible.name: 'Diskon';"
                      " TapHandler { onTapped: n++ } }")
        << 0;
    QTest::newRow("a Label's TapHandler")
        << QByteArray("Label { text: 'Diskon'; TapHandler { onTapped: n++ } }") << 1;
    QTest::newRow("a field with a placeholder only")
        << QByteArray("TextField { anchors.fill: parent; placeholderText: 'Nama Lengkap' }") << 1;
    QTest::newRow("a named field")
        << QByteArray("TextField { anchors.fill: parent; placeholderText: 'Nama Lengkap'; Accessible.name: 'Nama Lengkap' }")
        << 0;
    QTest::newRow("a named password field")
        << QByteArray("TextField { anchors.fill: parent; echoMode: TextInput.Password; Accessible.name: 'Kata Sandi' }") << 0;
    QTest::newRow("an unnamed password field")
        << QByteArray("TextField { anchors.fill: parent; echoMode: TextInput.Password; placeholderText: 'PIN' }") << 1;
    QTest::newRow("the login's field, as a password")
        << QByteArray("LoginTextField { anchors.fill: parent; echoMode: TextInput.Password; Accessible.name: 'Kata Sandi' }") << 0;
    QTest::newRow("a check box beside its label")
        << QByteArray("Row { anchors.fill: parent; CheckBox {} Label { text: 'Extra Shot' } }") << 1;
    QTest::newRow("a check box with its text") << QByteArray("CheckBox { anchors.fill: parent; text: 'Extra Shot' }") << 0;
    QTest::newRow("a switched-off field") << QByteArray("TextField { anchors.fill: parent; enabled: false }") << 0;
    QTest::newRow("a wheel taker") << QByteArray("MouseArea { anchors.fill: parent; onWheel: (w) => w.accepted = true }") << 0;
    QTest::newRow("a hover area") << QByteArray("MouseArea { anchors.fill: parent; hoverEnabled: true }") << 0;
    QTest::newRow("switched off") << QByteArray("MouseArea { anchors.fill: parent; enabled: false; onClicked: n++ }") << 0;
    QTest::newRow("hidden") << QByteArray("MouseArea { anchors.fill: parent; visible: false; onClicked: n++ }") << 0;
    // Qt 6.4 keeps a Page's own role (a page tab) over Accessible.role, and its title names it
    // only when set after the page joined the tree.
    QTest::newRow("a page, its role and title not taken")
        << QByteArray("Page { anchors.fill: parent; title: 'Riwayat Shift'; Accessible.role: Accessible.Pane }") << 1;
    QTest::newRow("a page named by its title")
        << QByteArray("Page { anchors.fill: parent; title: 'Riwayat Shift'; Accessible.name: title }") << 0;
    QTest::newRow("the program's drop-down")
        << QByteArray("AppComboBox { anchors.fill: parent; label: 'Cabang'; model: ['Cabang Utama', 'Cabang Kemang'] }") << 0;
    QTest::newRow("a chip chosen by its colour only")
        << QByteArray("Rectangle { anchors.fill: parent; property bool selected: true;"
                      " CardTapArea { anchors.fill: parent; accessibleName: 'Large'; onClicked: n++ } }")
        << 1;
    QTest::newRow("a chip saying it is chosen")
        << QByteArray("Rectangle { id: c; anchors.fill: parent; property bool selected: true;"
                      " CardTapArea { anchors.fill: parent; accessibleName: 'Large'; checkable: true; checked: c.selected; onClicked: n++ } }")
        << 0;
    QTest::newRow("the terminal's chip") << QByteArray("PosChip { anchors.fill: parent; text: 'Large'; selected: true }") << 0;
    QTest::newRow("outside the window")
        << QByteArray("MouseArea { x: -500; width: 100; height: 100; onClicked: n++ }") << 0;
}

void TestAccessibleCheckUi::pieces()
{
    QFETCH(QByteArray, piece);
    QFETCH(int, faults);
    TestStore store;
    uisteps::ScreenReaderOn reader;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    uisteps::settle();
    const QStringList before = uisteps::accessibleFaults(ui.window());

    QQmlComponent component(ui.engine());
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Velko\n"
                      "Item { x: 40; y: 40; width: 200; height: 120; z: 100; property int n: 0\n"
                          + piece + "\n}",
                      QUrl(QStringLiteral("qrc:/Velko/probe.qml")));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    item->setParentItem(ui.window()->contentItem());
    uisteps::settle();
    const QStringList after = uisteps::accessibleFaults(ui.window());
    QStringList added = after;
    for (const QString &f : before)
        added.removeOne(f);
    QVERIFY2(added.size() == faults, qPrintable(added.join(u'\n')));
    QCOMPARE(after.size(), before.size() + faults);
    delete item;
}

// The login's fields reach a screen reader by their names, the password hidden or shown.
void TestAccessibleCheckUi::loginFieldsAreReadByName()
{
    TestStore store;
    uisteps::ScreenReaderOn reader;
    UiHarness ui;
    QVERIFY(ui.loadMain());
    QVERIFY(ui.find(QStringLiteral("loginView")));
    uisteps::settle();
    const auto nameOf = [&](const QString &field) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(ui.find(field));
        return a ? a->text(QAccessible::Name) : QString();
    };
    QCOMPARE(nameOf(QStringLiteral("emailField")), QStringLiteral("Email"));
    QCOMPARE(nameOf(QStringLiteral("passwordField")), QStringLiteral("Kata Sandi"));
    QVERIFY(ui.find(QStringLiteral("passwordField"))->property("echoMode").toInt() != 0);
    const QStringList faults = uisteps::accessibleFaults(ui.window());
    QVERIFY2(faults.filter(QStringLiteral("field")).isEmpty(), qPrintable(faults.join(u'\n')));
}

VELKO_TEST_MAIN(TestAccessibleCheckUi)
#include "tst_accessible_check_ui.moc"
