// Every page of the window names the list its scroll keys move (`scrollTarget`, null where nothing
// on it scrolls): the window no longer searches the page for one at every change of it (Main.qml,
// ScrollKeys.qml). A page built on another view of the module may name it in that view.
#include "SourceText.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

// The QML files of src/ by file name.
QHash<QString, QString> viewFiles()
{
    QHash<QString, QString> files;
    const auto all = sourcetext::filesUnder(QStringLiteral(VELKO_SOURCE_DIR), QStringLiteral("src"), QStringLiteral("*.qml"));
    for (auto f = all.cbegin(); f != all.cend(); ++f)
        files.insert(QFileInfo(f.key()).fileName(), f.value());
    return files;
}

// The views the window shows as pages: its table of pages, its first page and the stand-in for a
// page not built yet.
QStringList pageViews(const QString &mainQml)
{
    QStringList views;
    static const QRegularExpression entry(QStringLiteral(R"re(\bview:\s*"(\w+\.qml)")re"));
    static const QRegularExpression other(QStringLiteral(R"re((\binitialItem:\s*(\w+)\s*\{|"(\w+View\.qml)"))re"));
    for (auto it = entry.globalMatch(mainQml); it.hasNext();)
        views << it.next().captured(1);
    for (auto it = other.globalMatch(mainQml); it.hasNext();) {
        const auto m = it.next();
        views << (m.captured(2).isEmpty() ? m.captured(3) : m.captured(2) + QStringLiteral(".qml"));
    }
    views.removeDuplicates();
    return views;
}

// Whether the view's root object (or the module's view it is built on) names its scroll target.
// Only the root's own lines count: a list's own property of that name inside it is not the page's.
bool namesTarget(const QHash<QString, QString> &files, const QString &view, int depth = 0)
{
    if (depth > 5 || !files.contains(view))
        return false;
    const QString c = sourcetext::blanked(files.value(view), sourcetext::Strings::Blank);
    static const QRegularExpression rootOpen(QStringLiteral(R"((?<![\w.])([A-Z]\w*)\s*\{)"));
    const auto root = rootOpen.match(c);
    if (!root.hasMatch())
        return false;
    QString own;
    int level = 1;
    for (qsizetype i = root.capturedEnd(); i < c.size() && level > 0; ++i) {
        if (c[i] == u'{')
            ++level;
        else if (c[i] == u'}')
            --level;
        else if (level == 1)
            own += c[i];
    }
    static const QRegularExpression named(QStringLiteral(R"(\bproperty\s+Flickable\s+scrollTarget\s*:)"));
    if (named.match(own).hasMatch())
        return true;
    return namesTarget(files, root.captured(1) + QStringLiteral(".qml"), depth + 1);
}

} // namespace

class TestScrollTargets : public QObject
{
    Q_OBJECT

private slots:
    void theCheckReadsRootsOnly_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("names");
        QTest::newRow("named") << QStringLiteral("Page { readonly property Flickable scrollTarget: list\n ListView { id: list } }") << true;
        QTest::newRow("none, said") << QStringLiteral("Page { readonly property Flickable scrollTarget: null }") << true;
        QTest::newRow("nothing said") << QStringLiteral("Page { ListView { id: list } }") << false;
        QTest::newRow("a child's, not the page's")
            << QStringLiteral("Page { Item { property Flickable scrollTarget: list } ListView { id: list } }") << false;
        QTest::newRow("in a comment") << QStringLiteral("Page { // property Flickable scrollTarget: list\n }") << false;
        QTest::newRow("from its base view") << QStringLiteral("BasePage { }") << true;
        QTest::newRow("its base says nothing") << QStringLiteral("PlainPage { }") << false;
    }
    void theCheckReadsRootsOnly()
    {
        QFETCH(QString, view);
        QFETCH(bool, names);
        const QHash<QString, QString> files{
            {QStringLiteral("V.qml"), view},
            {QStringLiteral("BasePage.qml"), QStringLiteral("Page { property Flickable scrollTarget: null }")},
            {QStringLiteral("PlainPage.qml"), QStringLiteral("Page { }")},
        };
        QCOMPARE(namesTarget(files, QStringLiteral("V.qml")), names);
    }

    void everyPageNamesItsScrollTarget()
    {
        const QHash<QString, QString> files = viewFiles();
        QVERIFY(files.contains(QStringLiteral("Main.qml")));
        const QStringList pages = pageViews(files.value(QStringLiteral("Main.qml")));
        QVERIFY2(pages.size() > 20, qPrintable(pages.join(u' ')));
        QVERIFY(pages.contains(QStringLiteral("AppStartupView.qml")));
        QVERIFY(pages.contains(QStringLiteral("NotBuiltView.qml")));
        QStringList unnamed;
        for (const QString &page : pages) {
            if (!files.contains(page))
                unnamed << page + QStringLiteral(" (no such view)");
            else if (!namesTarget(files, page))
                unnamed << page;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("pages naming no `scrollTarget` (a Flickable, or null where "
                                                              "nothing scrolls): ") + unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(TestScrollTargets)
#include "tst_scroll_targets.moc"
