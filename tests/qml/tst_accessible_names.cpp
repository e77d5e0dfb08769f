// Every button carries a name for screen readers and UI automation: its own text, or an
// Accessible.name. A Label drawn inside a button is no name: Qt reads the button's `text`, so a
// button that shows its words in its own Label and sets no text is read out empty. A button whose
// Label shows the button's own text (`id.text`, a component its users give a text) is named where
// it is used.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The QML text with comments and string contents blanked (same length, lines kept), so braces
// and names inside them do not count.
QString code(const QString &qml)
{
    QString out = qml;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.mid(i, 2) == QLatin1String("//")) {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (out.mid(i, 2) == QLatin1String("/*")) {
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

// "file:line: first line" of each button without an accessible name.
QStringList unnamedButtons(const QString &qml, const QString &file)
{
    static const QRegularExpression button(
        QStringLiteral(R"((?<![\w.])(ToolButton|RoundButton|Button|AbstractButton|TabButton|ItemDelegate)\s*\{)"));
    static const QRegularExpression text(QStringLiteral(R"((?<![\w.])text\s*:)"));
    static const QRegularExpression iconOnly(QStringLiteral(R"(display\s*:\s*(\w+\.)?IconOnly)"));
    static const QRegularExpression ownId(QStringLiteral(R"((?<![\w.])id\s*:\s*(\w+))"));
    static const QRegularExpression named(QStringLiteral(R"(Accessible\.name\s*:)"));
    const QString c = code(qml);
    QStringList found;
    for (auto it = button.globalMatch(c); it.hasNext();) {
        const auto m = it.next();
        // The button's own body, and its own lines without the objects nested in it.
        qsizetype i = m.capturedEnd();
        int depth = 1;
        QString own;
        for (; i < c.size() && depth > 0; ++i) {
            if (c[i] == u'{')
                ++depth;
            else if (c[i] == u'}')
                --depth;
            else if (depth == 1)
                own += c[i];
        }
        const QString body = c.mid(m.capturedEnd(), i - m.capturedEnd());
        const bool ownText = own.contains(text) && !own.contains(iconOnly);
        const auto id = ownId.match(own);
        const bool drawsOwnText = id.hasMatch()
            && body.contains(QRegularExpression(QStringLiteral(R"((?<![\w.])%1\.text\b)").arg(id.captured(1))));
        if (ownText || drawsOwnText || own.contains(named))
            continue;
        const qsizetype line = qml.left(m.capturedStart()).count(u'\n');
        found << file + u':' + QString::number(line + 1) + QStringLiteral(": ")
                     + qml.section(u'\n', int(line), int(line)).trimmed();
    }
    return found;
}

} // namespace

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
    }
    void scanner()
    {
        QFETCH(QString, qml);
        QFETCH(int, unnamed);
        QCOMPARE(unnamedButtons(qml, QStringLiteral("t.qml")).size(), unnamed);
    }

    void everyButtonIsNamed()
    {
        QStringList found;
        QDirIterator it(QStringLiteral(VELKO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            found += unnamedButtons(QString::fromUtf8(f.readAll()), path.mid(int(sizeof(VELKO_SOURCE_DIR))));
            ++files;
        }
        QVERIFY(files > 50);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("buttons without text or Accessible.name:\n") + found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
