// Every control carries a name for screen readers and UI automation: a button, check box or switch
// its own text or an Accessible.name, a text field an Accessible.name, a tap area acting as a
// button a name on it or on the item it acts for, a drop-down's field a name, a page a name (Qt
// reads it as a tab); a chip or tab that stays chosen says whether it is. A Label drawn inside a button is no name: Qt reads the button's `text`, so a
// button that shows its words in its own Label and sets no text is read out empty. A button whose
// Label shows the button's own text (`id.text`, a component its users give a text) is named where
// it is used.
#include "SourceText.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The QML text with comments and string contents blanked (same length, lines kept), so braces
// and names inside them do not count.
QString code(const QString &qml)
{
    return sourcetext::blanked(qml, sourcetext::Strings::Blank);
}

// One object of the QML text: its type, where it starts, its body, and its own lines without the
// objects nested in it.
struct Object
{
    QString type;
    qsizetype start = 0;
    qsizetype bodyStart = 0;
    qsizetype end = 0;
    QString own;
    QString body;
};

// Every `Type {` object of the code (c: the text from code()), in the order they start.
QList<Object> objects(const QString &c)
{
    static const QRegularExpression open(QStringLiteral(R"((?<![\w.])([A-Z]\w*)\s*\{)"));
    QList<Object> found;
    for (auto it = open.globalMatch(c); it.hasNext();) {
        const auto m = it.next();
        Object o{m.captured(1), m.capturedStart(), m.capturedEnd(), 0, {}, {}};
        qsizetype i = m.capturedEnd();
        int depth = 1;
        for (; i < c.size() && depth > 0; ++i) {
            if (c[i] == u'{')
                ++depth;
            else if (c[i] == u'}')
                --depth;
            else if (depth == 1)
                o.own += c[i];
        }
        o.end = i;
        o.body = c.mid(o.bodyStart, i - o.bodyStart);
        found << o;
    }
    return found;
}

const QRegularExpression &named()
{
    static const QRegularExpression re(QStringLiteral(R"(Accessible\.name\s*:)"));
    return re;
}

// The field types: Qt's own (or `known`) and the components whose root (or inline `component X:`)
// is one, each with whether the component names itself (then its uses need no name).
QHash<QString, bool> fieldTypes(const QHash<QString, QString> &files, QHash<QString, bool> known = {})
{
    QHash<QString, bool> types = known.isEmpty()
        ? QHash<QString, bool>{{QStringLiteral("TextField"), false}, {QStringLiteral("TextArea"), false}}
        : known;
    static const QRegularExpression inlineComponent(QStringLiteral(R"(component\s+(\w+)\s*:\s*(\w+)\s*\{)"));
    QList<std::pair<QString, QList<Object>>> parsed; // a component's name, with the objects of its file
    QList<std::pair<QString, qsizetype>> roots;       // a component's name, where its root starts
    for (auto f = files.begin(); f != files.end(); ++f) {
        const QString c = code(f.value());
        const QList<Object> all = objects(c);
        for (auto it = inlineComponent.globalMatch(c); it.hasNext();) {
            const auto m = it.next();
            parsed.append({m.captured(1), all});
            roots.append({m.captured(1), m.capturedStart(2)});
        }
        if (!all.isEmpty()) {
            parsed.append({QFileInfo(f.key()).baseName(), all});
            roots.append({QFileInfo(f.key()).baseName(), all.first().start});
        }
    }
    // A component of a component: until nothing new is found.
    for (bool grew = true; grew;) {
        grew = false;
        for (qsizetype r = 0; r < roots.size(); ++r) {
            const QString &name = roots.at(r).first;
            if (types.contains(name))
                continue;
            for (const Object &o : parsed.at(r).second) {
                if (o.start == roots.at(r).second && types.contains(o.type)) {
                    types.insert(name, types.value(o.type) || o.own.contains(named()));
                    grew = true;
                }
            }
        }
    }
    return types;
}

// "file:line: first line" of each control without an accessible name: a button, check box or
// switch without its own text or an Accessible.name; a text field without an Accessible.name (its
// placeholder is no name: Qt gives it as the description); a card's tap area without its
// `accessibleName`; a clicked MouseArea or tapped TapHandler where neither it nor the nearest
// object around that says what it is to accessibility (an Accessible.role or name) has a name; a
// ComboBox that leaves its field
// (`contentItem`) unnamed; an object holding a `selected`, `active`, `current` or `chosen` flag and
// a tap (or a button's role) that says nowhere whether it is checked; a Page without an
// Accessible.name.
// `fields` holds the field types (fieldTypes); the root of a field component is named where used.
QStringList unnamedControls(const QString &qml, const QString &file, const QHash<QString, bool> &knownFields)
{
    const QHash<QString, bool> fields = fieldTypes({{file, qml}}, knownFields);
    static const QRegularExpression button(QStringLiteral(
        R"(^(ToolButton|RoundButton|Button|AbstractButton|TabButton|ItemDelegate|CheckBox|CheckDelegate|Switch|SwitchDelegate|RadioButton|RadioDelegate)$)"));
    static const QRegularExpression text(QStringLiteral(R"((?<![\w.])text\s*:)"));
    static const QRegularExpression iconOnly(QStringLiteral(R"(display\s*:\s*(\w+\.)?IconOnly)"));
    static const QRegularExpression ownId(QStringLiteral(R"((?<![\w.])id\s*:\s*(\w+))"));
    static const QRegularExpression cardName(QStringLiteral(R"((?<![\w.])accessibleName\s*:)"));
    static const QRegularExpression clicked(QStringLiteral(R"((?<![\w.])onClicked\s*:)"));
    static const QRegularExpression tapped(QStringLiteral(R"((?<![\w.])onTapped\s*:)"));
    static const QRegularExpression says(QStringLiteral(R"(Accessible\.(role|name)\s*:)"));
    static const QRegularExpression inlineRoot(QStringLiteral(R"(component\s+\w+\s*:\s*$)"));
    static const QRegularExpression namesField(QStringLiteral(R"(contentItem\.Accessible\.name\b)"));
    static const QRegularExpression choice(QStringLiteral(
        R"((?<![\w.])property\s+bool\s+(selected|active|current|chosen)\b)"));
    static const QRegularExpression tapsIn(QStringLiteral(R"((?<![\w.])(CardTapArea|MouseArea|TapHandler)\s*\{)"));
    static const QRegularExpression buttonRole(QStringLiteral(R"(Accessible\.role\s*:\s*Accessible\.Button\b)"));
    static const QRegularExpression saysChecked(QStringLiteral(R"((Accessible\.|(?<![\w.]))checked\s*:)"));
    const QString c = code(qml);
    const QList<Object> all = objects(c);
    // Whether the object at `index`, or else the nearest one around it that says what it is to
    // accessibility, has a name.
    const auto namedHereOrAround = [&](qsizetype index) {
        for (qsizetype i = index; i >= 0; --i) {
            const Object &o = all.at(i);
            if (o.start > all.at(index).start || o.end < all.at(index).end)
                continue;
            if (o.own.contains(says))
                return o.own.contains(named());
        }
        return false;
    };
    QStringList found;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Object &o = all.at(i);
        bool isNamed = true;
        QString what = QStringLiteral("without a name");
        if (button.match(o.type).hasMatch()) {
            const bool ownText = o.own.contains(text) && !o.own.contains(iconOnly);
            const auto id = ownId.match(o.own);
            const bool drawsOwnText = id.hasMatch()
                && o.body.contains(QRegularExpression(QStringLiteral(R"((?<![\w.])%1\.text\b)").arg(id.captured(1))));
            isNamed = ownText || drawsOwnText || o.own.contains(named());
        } else if (fields.contains(o.type)) {
            const bool componentRoot = (i == 0 && knownFields.contains(QFileInfo(file).baseName()))
                || c.left(o.start).contains(inlineRoot);
            isNamed = componentRoot || fields.value(o.type) || o.own.contains(named());
        } else if (o.type == QLatin1String("CardTapArea")) {
            isNamed = o.own.contains(cardName) || o.own.contains(named());
        } else if (o.type == QLatin1String("MouseArea") && o.own.contains(clicked)) {
            isNamed = namedHereOrAround(i);
        } else if (o.type == QLatin1String("TapHandler") && o.own.contains(tapped)) {
            isNamed = namedHereOrAround(i);
        } else if (o.type == QLatin1String("Page")) {
            // Qt 6.4 reads a Page as a page tab whatever its Accessible.role, and its title names it
            // only when set after the page joined the tree: a page names itself.
            isNamed = o.own.contains(named());
            what = QStringLiteral("a page without a name");
        } else if (o.type == QLatin1String("ComboBox")) {
            // The text field inside a drop-down is read on its own, unnamed unless given one.
            isNamed = o.body.contains(namesField);
            what = QStringLiteral("a drop-down whose field has no name");
        }
        // A chip, tile or tab that stays chosen says so, not only by its colour.
        if (isNamed && o.own.contains(choice)
            && (o.body.contains(tapsIn) || o.own.contains(buttonRole) || button.match(o.type).hasMatch())) {
            isNamed = o.body.contains(saysChecked);
            what = QStringLiteral("a choice that does not say whether it is chosen");
        }
        if (isNamed)
            continue;
        const qsizetype line = qml.left(o.start).count(u'\n');
        found << what + QStringLiteral(": ") + file + u':' + QString::number(line + 1) + QStringLiteral(": ")
                     + qml.section(u'\n', int(line), int(line)).trimmed();
    }
    return found;
}

// The QML files under `root`/src as the check reads them: how many were read, the field types,
// and the faults, each file found but not read among them.
struct SourceScan
{
    qsizetype read = 0;
    QHash<QString, bool> fields;
    QStringList faults;
};

SourceScan scanSources(const QString &root)
{
    QStringList unreadable;
    const QHash<QString, QString> files =
        sourcetext::filesUnder(root, QStringLiteral("src"), QStringLiteral("*.qml"), &unreadable);
    SourceScan scan{files.size(), fieldTypes(files), {}};
    for (const QString &file : std::as_const(unreadable))
        scan.faults << file + QStringLiteral(": cannot be read, so it is not checked");
    for (auto f = files.cbegin(); f != files.cend(); ++f)
        scan.faults += unnamedControls(f.value(), f.key(), scan.fields);
    scan.faults.sort();
    return scan;
}

} // namespace

// Field components of a small fixture: one that leaves its name to its users, one naming itself.
QHash<QString, bool> fixtureFields()
{
    return fieldTypes({{QStringLiteral("ui/PlainField.qml"), QStringLiteral("TextField { property string icon }")},
                       {QStringLiteral("ui/CaptionField.qml"),
                        QStringLiteral("TextField { property string caption; Accessible.name: caption }")}});
}

class TestAccessibleNames : public QObject
{
    Q_OBJECT
private slots:
    void scanner_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<int>("unnamed");
        QTest::newRow("icon only") << R"(ToolButton { onClicked: x(); contentItem: AppIcon { name: "close" } })" << 1;
        QTest::newRow("icon only, named")
            << R"(ToolButton { Accessible.name: "Tutup"; contentItem: AppIcon { name: "close" } })" << 0;
        QTest::newRow("text") << R"(Button { text: "Simpan" })" << 0;
        QTest::newRow("text shown as icon") << R"(RoundButton { text: "+"; display: AbstractButton.IconOnly })" << 1;
        QTest::newRow("its words in a label of its own") << R"(Button { contentItem: Row { AppIcon {} Label { text: "Bayar" } } })" << 1;
        QTest::newRow("a label showing its own text")
            << R"(Button { id: b; text: "Bayar"; contentItem: Row { AppIcon {} Label { text: b.text } } })" << 0;
        QTest::newRow("a component drawing the text its users give")
            << R"(component Ticket: Button { id: t; contentItem: Label { text: t.text } })" << 0;
        QTest::newRow("another item's text is not its own")
            << R"(Button { id: b; contentItem: Label { text: other.text } })" << 1;
        QTest::newRow("text of a child is not its own")
            << R"(RoundButton { contentItem: Item { property string text: "x"; AppIcon {} } })" << 1;
        QTest::newRow("in a comment") << "// ToolButton { }\nItem {}" << 0;
        QTest::newRow("two, one named")
            << R"(Row { ToolButton { icon.name: "a" } ToolButton { icon.name: "b"; Accessible.name: "B" } })" << 1;

        QTest::newRow("check box beside its label")
            << R"(Row { CheckBox { checked: line.on } Label { text: line.name } })" << 1;
        QTest::newRow("check box with its text") << R"(CheckBox { text: line.name })" << 0;
        QTest::newRow("option drawn in a label of its own")
            << R"(CheckDelegate { contentItem: Label { text: option.name } })" << 1;
        QTest::newRow("switch, named") << R"(Switch { Accessible.name: "Kirim struk ke email" })" << 0;

        QTest::newRow("field with a placeholder only") << R"(TextField { placeholderText: "Nama Lengkap" })" << 1;
        QTest::newRow("field, named")
            << R"(TextField { placeholderText: "Nama Lengkap"; Accessible.name: "Nama Lengkap" })" << 0;
        QTest::newRow("a component's field without a name") << R"(PlainField { icon: "phone" })" << 1;
        QTest::newRow("a component's field, named") << R"(PlainField { Accessible.name: "No. HP" })" << 0;
        QTest::newRow("a component naming its field") << R"(CaptionField { caption: "Catatan" })" << 0;
        QTest::newRow("an inline field component's uses")
            << R"(Item { component Notes: TextField { property string caption } Notes { caption: "a" } Notes { Accessible.name: "b" } })"
            << 1;
        QTest::newRow("an inline component naming its field")
            << R"(Item { component Notes: TextField { property string caption; Accessible.name: caption } Notes { caption: "a" } })"
            << 0;

        QTest::newRow("card tap area without a name") << R"(Rectangle { CardTapArea { anchors.fill: parent; onClicked: open() } })" << 1;
        QTest::newRow("card tap area, named") << R"(CardTapArea { accessibleName: "Rekap Kehadiran"; onClicked: open() })" << 0;
        QTest::newRow("clicked mouse area") << R"(Rectangle { MouseArea { anchors.fill: parent; onClicked: open() } })" << 1;
        QTest::newRow("clicked mouse area in a named tile")
            << R"(Rectangle { Accessible.role: Accessible.Button; Accessible.name: title; Item { MouseArea { onClicked: open() } } })"
            << 0;
        QTest::newRow("clicked mouse area in a tile with a role, no name")
            << R"(Rectangle { Accessible.role: Accessible.Button; MouseArea { onClicked: open() } })" << 1;
        QTest::newRow("only the nearest tile counts")
            << R"(Pane { Accessible.name: "Halaman"; Rectangle { Accessible.role: Accessible.Button; MouseArea { onClicked: open() } } })"
            << 1;
        QTest::newRow("a wheel taker") << R"(MouseArea { anchors.fill: parent; onWheel: (w) => w.accepted = true })" << 0;
        QTest::newRow("tapped handler on an unnamed rectangle") << R"(Rectangle { TapHandler { onTapped: pick() } })" << 1;
        QTest::newRow("tapped handler on a named one")
            << R"(Rectangle { Accessible.role: Accessible.Button; Accessible.name: day; TapHandler { onTapped: pick() } })" << 0;
        QTest::newRow("an earlier sibling's name is not its own")
            << R"(Column { Rectangle { Accessible.name: "a" } Rectangle { TapHandler { onTapped: pick() } } })" << 1;

        QTest::newRow("a page root, read as an unnamed tab") << R"(Page { header: ModulePageHeader { title: "Riwayat Shift" } })" << 1;
        QTest::newRow("a page titled only") << R"(Page { title: "Riwayat Shift" })" << 1;
        QTest::newRow("a page given a role Qt keeps its own over") << R"(Page { title: "Riwayat Shift"; Accessible.role: Accessible.Pane })"
                                                                   << 1;
        QTest::newRow("a page named by its title") << R"(Page { title: "Riwayat Shift"; Accessible.name: title })" << 0;

        QTest::newRow("a drop-down, its field unnamed") << R"(ComboBox { model: branches; Accessible.name: "Cabang" })" << 1;
        QTest::newRow("a drop-down naming its field")
            << R"(ComboBox { id: box; Component.onCompleted: contentItem.Accessible.name = Qt.binding(() => box.Accessible.name) })"
            << 0;

        QTest::newRow("a chip, chosen by its colour only")
            << R"(Rectangle { id: chip; property bool selected; color: selected ? a : b; CardTapArea { accessibleName: "Large"; onClicked: pick() } })"
            << 1;
        QTest::newRow("a chip saying it is chosen")
            << R"(Rectangle { property bool selected; CardTapArea { accessibleName: "Large"; checkable: true; checked: parent.selected } })"
            << 0;
        QTest::newRow("a tab by its role, unsaid")
            << R"(Rectangle { readonly property bool active: on; Accessible.role: Accessible.Button; Accessible.name: "7 Hari" })" << 1;
        QTest::newRow("a tab by its role, said")
            << R"(Rectangle { readonly property bool active: on; Accessible.role: Accessible.Button; Accessible.name: "7 Hari"; Accessible.checked: active })"
            << 0;
        QTest::newRow("a tile button chosen by its frame")
            << R"(AbstractButton { text: "Mode Restoran"; property bool chosen; background: Rectangle { border.width: chosen ? 2 : 1 } })"
            << 1;
        QTest::newRow("a tile button checked while chosen")
            << R"(AbstractButton { id: t; text: "Mode Restoran"; property bool chosen; checkable: true; checked: chosen })" << 0;
        QTest::newRow("a card that is chosen nowhere")
            << R"(Rectangle { property bool selected; Label { text: "Cabang" } })" << 0;
    }
    void scanner()
    {
        QFETCH(QString, qml);
        QFETCH(int, unnamed);
        const QStringList found = unnamedControls(qml, QStringLiteral("t.qml"), fixtureFields());
        QVERIFY2(found.size() == unnamed, qPrintable(found.join(u'\n')));
    }

    // The components' roots are named where used; the components themselves make field types.
    void fieldComponents()
    {
        const QHash<QString, bool> fields = fixtureFields();
        QVERIFY(fields.contains(QStringLiteral("PlainField")));
        QVERIFY(!fields.value(QStringLiteral("PlainField")));
        QVERIFY(fields.value(QStringLiteral("CaptionField")));
        QCOMPARE(unnamedControls(QStringLiteral("TextField { property string icon }"), QStringLiteral("PlainField.qml"), fields),
                 QStringList());
    }

    // A file the check cannot read is a fault, never a file passed over: here one that opens but
    // fails to read (its target is write-only; root, who may open anything, fails on the read)
    // beside a readable one with an unnamed field.
    void unreadableFileFails()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.path() + QStringLiteral("/src/ui")));
        QFile plain(root.path() + QStringLiteral("/src/ui/Unnamed.qml"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("Item { TextField { placeholderText: \"Email\" } }\n");
        plain.close();
        QVERIFY(QFile::link(QStringLiteral("/proc/self/clear_refs"), root.path() + QStringLiteral("/src/ui/Locked.qml")));
        const QStringList found = scanSources(root.path()).faults;
        QVERIFY2(found.size() == 2, qPrintable(found.join(u'\n')));
        QCOMPARE(found.at(0), QStringLiteral("src/ui/Locked.qml: cannot be read, so it is not checked"));
        QVERIFY2(found.at(1).contains(QStringLiteral("src/ui/Unnamed.qml:1:")), qPrintable(found.at(1)));
    }

    void everyControlIsNamed()
    {
        const SourceScan scan = scanSources(QStringLiteral(VELKO_SOURCE_DIR));
        QVERIFY(scan.read > 50);
        QVERIFY(scan.fields.contains(QStringLiteral("AmountField")));
        const QStringList &found = scan.faults;
        for (const QString &f : std::as_const(found))
            qWarning().noquote() << f;
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 controls a screen reader cannot read rightly (listed above)").arg(found.size())));
    }
};

QTEST_GUILESS_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
