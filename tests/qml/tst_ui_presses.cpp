// UI tests press, type, scroll and go back only as a person could: through the harness's checked
// click, keys, the wheel and the page's own controls. A line of a UI test (or of the steps they
// share, or of any file driving the window through the harness) that reaches past that says why
// beside it, in a comment starting "reach:" with three words at least, on the same line or the
// comment line before. Reaches (PressScan.h): a method of a QML item called (but for the reads that
// change nothing), a script run in the window, a control's state or scroll written, a signal sent
// by hand, a screen's handler or setter (what a page's control calls) called from the test, the
// window's popPage in place of the back arrow, or a raw mouse press the harness never checked.
#include "PressScan.h"

#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The reaches in `cpp` without a reason, the program's classes read from its sources.
QStringList unexplainedReaches(const QString &cpp, const QString &file)
{
    return pressscan::unexplainedReaches(cpp, file, pressscan::programClasses(QStringLiteral(VELKO_SOURCE_DIR "/src")));
}

} // namespace

class TestUiPresses : public QObject
{
    Q_OBJECT
private slots:
    void scanner_data()
    {
        QTest::addColumn<QString>("cpp");
        QTest::addColumn<int>("flagged");
        QTest::newRow("the checked click") << R"(QVERIFY(ui.click(QStringLiteral("pageBack")));)" << 0;
        QTest::newRow("a drop-down's choice made by hand")
            << R"(QVERIFY(QMetaObject::invokeMethod(branch, "activated", Q_ARG(int, 2)));)" << 1;
        QTest::newRow("a sheet opened by hand") << R"(QMetaObject::invokeMethod(sheet, "open");)" << 1;
        QTest::newRow("a method named by a variable") << R"(QMetaObject::invokeMethod(ui.window(), call.constData());)" << 1;
        QTest::newRow("over two lines")
            << "QMetaObject::invokeMethod(ui.window(),\n    \"showSnack\", Q_ARG(QVariant, m));" << 1;
        QTest::newRow("a read of a row") << R"(QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, i));)"
                                         << 0;
        QTest::newRow("the back arrow skipped") << R"(QMetaObject::invokeMethod(ui.window(), "popPage");)" << 1;
        QTest::newRow("popPage through a helper") << "void back() { window->popPage(); }" << 1;
        QTest::newRow("a signal emitted") << "emit combo->activated(2);" << 1;
        QTest::newRow("a signal called") << "button->clicked();" << 1;
        QTest::newRow("a spy on the signal") << "QSignalSpy spy(button, SIGNAL(clicked()));" << 0;
        QTest::newRow("a raw click") << "QTest::mouseClick(ui.window(), Qt::LeftButton, Qt::NoModifier, where);" << 1;
        QTest::newRow("a raw press") << "QTest::mousePress(ui.window(), Qt::LeftButton);" << 1;
        QTest::newRow("the pointer moved only") << "QTest::mouseMove(ui.window(), hover);" << 0;
        QTest::newRow("a sheet hidden by hand") << R"(ui.findObject(QStringLiteral("sheet"))->setProperty("visible", false);)" << 1;
        QTest::newRow("a choice written") << R"(QQmlProperty::write(box, "currentIndex", 2);)" << 1;
        QTest::newRow("a probe window's own property") << R"(ui.window()->setProperty("avatar", url);)" << 0;
        QTest::newRow("a key") << "QTest::keyClick(ui.window(), Qt::Key_Backspace);" << 0;
        QTest::newRow("its reason on the line")
            << R"(QMetaObject::invokeMethod(sheet, "open"); // reach: the probe's popups are its fixture)" << 0;
        QTest::newRow("its reason on the line before")
            << "// reach: a press into a sheet still arriving\nQTest::mouseClick(ui.window(), Qt::LeftButton);" << 0;
        QTest::newRow("a marker without a reason") << R"(QMetaObject::invokeMethod(sheet, "open"); // reach:)" << 1;
        QTest::newRow("a reason two lines up")
            << "// reach: a press into a sheet still arriving\nint n = 0;\nQTest::mouseClick(ui.window(), Qt::LeftButton);" << 1;
        QTest::newRow("a code line before a reason's place")
            << "x(); // reach: for x\nQTest::mouseClick(ui.window(), Qt::LeftButton);" << 1;
        QTest::newRow("in a comment") << "// QMetaObject::invokeMethod(ui.window(), \"popPage\");" << 0;
        QTest::newRow("two on one line") << R"(emit a->clicked(); QMetaObject::invokeMethod(b, "open");)" << 1;
        // Scripts run in the window.
        QTest::newRow("a script evaluated")
            << R"c(QQmlExpression open(qmlContext(sheet), sheet, QStringLiteral("open()"));)c" << 1;
        QTest::newRow("a script made on the heap")
            << R"c(auto *e = new QQmlExpression(qmlContext(list), list, QStringLiteral("positionViewAtEnd()"));)c" << 1;
        QTest::newRow("a script run by the engine") << R"c(ui.engine()->evaluate(QStringLiteral("sheet.open()"));)c" << 1;
        QTest::newRow("a script function called") << R"(QJSValue f = js.globalObject().property("open"); f.call();)" << 1;
        QTest::newRow("a page pushed by its QML function")
            << R"(QMetaObject::invokeMethod(ui.window(), "pushPage", Q_ARG(QVariant, 3), Q_ARG(QVariant, QVariantMap()));)"
            << 1;
        // A control's state or scroll written.
        QTest::newRow("a property written through its handle") << R"(QQmlProperty(sheet, "visible").write(true);)" << 1;
        QTest::newRow("a handle kept, then written")
            << "QQmlProperty box(picker, QStringLiteral(\"currentIndex\"));\nint n = 1;\nbox.write(n);" << 1;
        QTest::newRow("a handle read") << "QQmlProperty box(picker, QStringLiteral(\"currentIndex\"));\nint n = box.read().toInt();"
                                       << 0;
        QTest::newRow("a scroll written") << R"(list->setProperty("contentY", 400);)" << 1;
        QTest::newRow("a scroll written sideways") << R"(list->setProperty("contentX", 12);)" << 1;
        QTest::newRow("a scroll written by QQmlProperty") << R"(QQmlProperty::write(list, "contentY", 0);)" << 1;
        QTest::newRow("a drawer pulled by hand") << R"(drawer->setProperty("position", 1.0);)" << 1;
        QTest::newRow("a box ticked by hand") << R"(box->setProperty("checked", true);)" << 1;
        QTest::newRow("an item hidden by its setter") << "button->setVisible(false);" << 1;
        QTest::newRow("the keyboard moved by hand") << "field->forceActiveFocus();" << 1;
        QTest::newRow("a list's content moved by hand") << "list->property(\"contentItem\").value<QQuickItem *>()->setY(-400);" << 1;
        QTest::newRow("a scroll read") << R"(QVERIFY(list->property("contentY").toReal() > 0);)" << 0;
        // A control's signal emitted, called or invoked.
        QTest::newRow("a press emitted") << "emit button->pressed();" << 1;
        QTest::newRow("a release emitted") << "Q_EMIT button->released();" << 1;
        QTest::newRow("a press called") << "button->pressed();" << 1;
        QTest::newRow("a signal invoked by name") << R"(QMetaObject::invokeMethod(button, "pressed");)" << 1;
        QTest::newRow("a signal invoked through its method")
            << R"c(button->metaObject()->method(button->metaObject()->indexOfSignal("clicked()")).invoke(button);)c" << 1;
        QTest::newRow("a spy on a press") << "QSignalSpy spy(button, SIGNAL(pressed()));" << 0;
        // A screen's handler, the one a button of its page calls, called from the test.
        QTest::newRow("a screen's handler called") << "PosTerminalScreen *t = openTerminal(ui);\nt->requestCheckout();" << 1;
        QTest::newRow("a handler of a screen's part") << "PosTerminalScreen *t = openTerminal(ui);\nt->checkout()->pay();" << 1;
        QTest::newRow("a screen's part kept, then pressed")
            << "PosTerminalScreen *t = openTerminal(ui);\nauto *checkout = t->checkout();\ncheckout->pay();" << 1;
        QTest::newRow("a screen's part kept, then read")
            << "PosTerminalScreen *t = openTerminal(ui);\nauto *checkout = t->checkout();\nQVERIFY(checkout->isOpen());" << 0;
        QTest::newRow("a screen's field written") << R"(void f(PosTerminalScreen *t) { t->checkout()->setNotes(QStringLiteral("x")); })" << 1;
        QTest::newRow("a screen found by type")
            << "ui.find(QStringLiteral(\"homeView\"))->findChild<HomeScreen *>()->openTerminal();" << 1;
        QTest::newRow("a screen cast, then pressed")
            << "auto *t = qvariant_cast<PosTerminalScreen *>(view->property(\"terminal\"));\nif (t)\n    t->refresh();" << 1;
        QTest::newRow("a screen read") << "PosTerminalScreen *t = openTerminal(ui);\nQVERIFY(t->checkout()->isOpen() && t->cart()->lineCount());"
                                       << 0;
        QTest::newRow("the test's server started") << "FakeBusinessServer server;\nQVERIFY(server.start());" << 0;
        // Reasons too short to say why.
        QTest::newRow("a one-letter reason") << R"(QMetaObject::invokeMethod(sheet, "open"); // reach: x)" << 1;
        QTest::newRow("a two-word reason") << R"(QMetaObject::invokeMethod(sheet, "open"); // reach: as above)" << 1;
        QTest::newRow("a short reason the line before") << "// reach: a\nlist->setProperty(\"contentY\", 0);" << 1;
    }
    void scanner()
    {
        QFETCH(QString, cpp);
        QFETCH(int, flagged);
        const QStringList found = unexplainedReaches(cpp, QStringLiteral("t.cpp"));
        QVERIFY2(found.size() == flagged, qPrintable(found.join(u'\n')));
    }

    // A file of bypasses, one of each shape: every line marked is named, and no other.
    void fixtureOfBypasses()
    {
        QFile f(QStringLiteral(VELKO_SOURCE_DIR "/tests/qml/fixtures/press-bypasses.cpp.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString cpp = QString::fromUtf8(f.readAll());
        const QStringList lines = cpp.split(u'\n');
        QStringList marked;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).trimmed().startsWith(QLatin1String("/* flagged */")))
                marked << QString::number(i + 1);
        const QString file = QStringLiteral("press-bypasses.cpp.txt");
        const QStringList found = unexplainedReaches(cpp, file);
        QStringList named;
        for (const QString &f : found) {
            qInfo().noquote() << f;
            named << f.section(u':', 1, 1);
        }
        QStringList missed, extra;
        for (const QString &m : std::as_const(marked))
            if (!named.contains(m))
                missed << file + u':' + m + QStringLiteral(": ") + lines.at(m.toInt() - 1).trimmed();
        for (const QString &n : std::as_const(named))
            if (!marked.contains(n))
                extra << n;
        for (const QString &m : std::as_const(missed))
            qWarning().noquote() << "not named:" << m;
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1 marked lines not named (listed above)").arg(missed.size())));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("named, not marked: lines ") + extra.join(u' ')));
    }

    // The UI tests and every file driving the window through the harness; the harness's own press
    // is the checked one.
    void uiTestsPressAsAPerson()
    {
        const QString root = QStringLiteral(VELKO_SOURCE_DIR "/tests");
        static const QRegularExpression uiFile(QStringLiteral(R"((^|/)(tst_\w+_ui\.cpp|\w*Steps\.h)$)"));
        const QStringList harness{QStringLiteral("support/UiHarness.cpp"), QStringLiteral("support/PressReach.cpp")};
        QStringList found;
        int read = 0;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = path.mid(root.size() + 1);
            if (harness.contains(file))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString cpp = QString::fromUtf8(f.readAll());
            if (!uiFile.match(file).hasMatch() && !cpp.contains(QLatin1String("#include \"UiHarness.h\"")))
                continue;
            found += unexplainedReaches(cpp, QStringLiteral("tests/") + file);
            ++read;
        }
        QVERIFY(read > 20);
        found.sort();
        for (const QString &f : std::as_const(found))
            qWarning().noquote() << "reaches past a person's press:" << f;
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("%1 lines reach past a person's press without a reason (listed above)").arg(found.size())));
    }
};

QTEST_GUILESS_MAIN(TestUiPresses)
#include "tst_ui_presses.moc"
