/*
 * Checks the shortcut predicates of DesktopKeyboardHelper against a table of key events built by
 * hand. predicates_data() gives each row a function pointer, the parts of an event and the
 * expected answer; QTest then runs predicates() once per row, which builds the event and calls the
 * pointer. A new case needs only a new row.
 */
#include "DesktopKeyboardHelper.h"
#include "TestMain.h"

#include <QKeyEvent>

class TestKeyboardHelper : public QObject
{
    Q_OBJECT
private slots:
    void predicates_data();
    void predicates();
};

using Predicate = bool (*)(const QKeyEvent &);
// QTest identifies column types through the meta-type system, so the function pointer type is
// declared to it.
Q_DECLARE_METATYPE(Predicate)

void TestKeyboardHelper::predicates_data()
{
    QTest::addColumn<Predicate>("predicate");
    // Type, key and modifiers travel as int. QTest wants each streamed value to have exactly its
    // column's type, hence the int() casts and int constants below; predicates() casts them back.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("expected");

    const int press = QEvent::KeyPress;
    const int release = QEvent::KeyRelease;
    const Predicate ctrlF = &DesktopKeyboardHelper::isCtrlF;
    const Predicate ctrlN = &DesktopKeyboardHelper::isCtrlN;
    const Predicate ctrlEnter = &DesktopKeyboardHelper::isCtrlEnter;
    const Predicate enter = &DesktopKeyboardHelper::isEnter;
    const Predicate f1 = &DesktopKeyboardHelper::isF1;
    const Predicate f2 = &DesktopKeyboardHelper::isF2;
    const Predicate f3 = &DesktopKeyboardHelper::isF3;
    const Predicate esc = &DesktopKeyboardHelper::isEsc;
    const int ctrl = Qt::ControlModifier;
    const int meta = Qt::MetaModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const int keypad = Qt::KeypadModifier;

    QTest::newRow("Ctrl+Shift+F") << ctrlF << press << int(Qt::Key_F) << (ctrl | shift) << true;
    QTest::newRow("Ctrl+F") << ctrlF << press << int(Qt::Key_F) << ctrl << true;
    // Meta stands in for Ctrl, here as in the Ctrl+N and Ctrl+Enter rows.
    QTest::newRow("Meta+F") << ctrlF << press << int(Qt::Key_F) << meta << true;
    QTest::newRow("plain F") << ctrlF << press << int(Qt::Key_F) << 0 << false;
    QTest::newRow("Shift+F") << ctrlF << press << int(Qt::Key_F) << shift << false;
    QTest::newRow("Alt+F") << ctrlF << press << int(Qt::Key_F) << alt << false;
    QTest::newRow("Ctrl+G is no Ctrl+F") << ctrlF << press << int(Qt::Key_G) << ctrl << false;
    QTest::newRow("Meta+N") << ctrlN << press << int(Qt::Key_N) << meta << true;
    QTest::newRow("Ctrl+N") << ctrlN << press << int(Qt::Key_N) << ctrl << true;
    QTest::newRow("plain N") << ctrlN << press << int(Qt::Key_N) << 0 << false;
    // The keypad's Enter is a key code of its own and carries KeypadModifier. A predicate that
    // compared the modifiers with Control for equality, or knew only Key_Return, would fail this
    // row.
    QTest::newRow("Ctrl+keypad Enter") << ctrlEnter << press << int(Qt::Key_Enter) << (ctrl | keypad) << true;
    QTest::newRow("Meta+Return") << ctrlEnter << press << int(Qt::Key_Return) << meta << true;
    QTest::newRow("Return alone is no Ctrl+Enter") << ctrlEnter << press << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Ctrl+Space") << ctrlEnter << press << int(Qt::Key_Space) << ctrl << false;
    QTest::newRow("keypad Enter") << enter << press << int(Qt::Key_Enter) << keypad << true;
    QTest::newRow("Return") << enter << press << int(Qt::Key_Return) << 0 << true;
    // A release is F1 as well: the predicate does not look at the event type, so a caller that
    // wants to act once per keystroke has to check the type itself.
    QTest::newRow("release of F1") << f1 << release << int(Qt::Key_F1) << 0 << true;
    QTest::newRow("Ctrl+F1 is still F1") << f1 << press << int(Qt::Key_F1) << ctrl << true;
    QTest::newRow("F2") << f2 << press << int(Qt::Key_F2) << 0 << true;
    QTest::newRow("F2 is no F3") << f3 << press << int(Qt::Key_F2) << 0 << false;
    QTest::newRow("F3") << f3 << press << int(Qt::Key_F3) << 0 << true;
    QTest::newRow("Escape") << esc << press << int(Qt::Key_Escape) << 0 << true;
    QTest::newRow("Backspace is no Escape") << esc << press << int(Qt::Key_Backspace) << 0 << false;
}

void TestKeyboardHelper::predicates()
{
    QFETCH(Predicate, predicate);
    QFETCH(int, type);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, expected);
    const QKeyEvent event(static_cast<QEvent::Type>(type), key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(predicate(event), expected);
}

VELKO_TEST_MAIN(TestKeyboardHelper)
#include "tst_keyboardhelper.moc"
