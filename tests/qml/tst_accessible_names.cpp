// Every control carries a name for screen readers and UI automation: a button, check box or switch
// its own text or an Accessible.name, a text field an Accessible.name, a tap area acting as a
// button a name on it or on the item it acts for. A Label drawn inside a button is no name: Qt reads the button's `text`, so a
// button that shows its words in its own Label and sets no text is read out empty. A button whose
// Label shows the button's own text (`id.text`, a component its users give a text) is named where
// it is used.
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// The QML text with comments and string contents blanked (same length, lines kept), so braces
// and names inside them do not count.
QString code(const QString &qml)
{
    QString out = qml;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (QStringView(out).mid(i, 2) == QLatin1String("//")) {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (QStringView(out).mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = out.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != u'\n')
                    out[i] = u' ';
            --i;
        } else if (out[i] == u'"' || out[i] == u'\'' || out[i] == u'`') {
            const QChar quote = out[i];
            for (++i; i < out.size() && out[i] != quote; ++i) {
                if (out[i] == u'\\' && i + 1 < out.size())
                    out[i++] = u'S';
                out[i] = u'S';
            }
        }
    }
    return out;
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
// object around that says what it is to accessibility (an Accessible.role or name) has a name.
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
        }
        if (isNamed)
            continue;
        const qsizetype line = qml.left(o.start).count(u'\n');
        found << file + u':' + QString::number(line + 1) + QStringLiteral(": ")
                     + qml.section(u'\n', int(line), int(line)).trimmed();
    }
    return found;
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

    void everyControlIsNamed()
    {
        QHash<QString, QString> files;
        QDirIterator it(QStringLiteral(VELKO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            files.insert(path.mid(int(sizeof(VELKO_SOURCE_DIR))), QString::fromUtf8(f.readAll()));
        }
        QVERIFY(files.size() > 50);
        const QHash<QString, bool> fields = fieldTypes(files);
        QVERIFY(fields.contains(QStringLiteral("AmountField")));
        QStringList found;
        for (auto f = files.cbegin(); f != files.cend(); ++f)
            found += unnamedControls(f.value(), f.key(), fields);
        found.sort();
        for (const QString &f : std::as_const(found))
            qWarning().noquote() << "without a name:" << f;
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 controls without a name (listed above)").arg(found.size())));
    }
};

QTEST_GUILESS_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
