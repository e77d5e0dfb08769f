/*
 * Sends F1, F2 and Escape to the main window and checks which item hears them. Before each test
 * init() builds a new store and window and pushes a probe page over the login, and the tests read
 * the probe's key counters through count(). A key that an item on top has taken leaves the counter
 * as it was. Keys go to the item with focus, so pushProbe() first waits for the wrapper to hold
 * it.
 */
#include "DesktopKeyboardHelper.h"
#include "TestMain.h"
#include "TestStore.h"
#include "UiHarness.h"
#include "UiSteps.h"

#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

class TestKeyboardUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wrappedScreenHearsF2WithoutAClick();
    void f2PassesUpFromAFocusedField();
    void escapeClosesOnlyTheGuide();

private:
    QQuickItem *pushProbe();
    // An unknown property name reads as an invalid QVariant and so as 0, just like a key that was
    // not heard.
    int count(const char *name) const { return QQmlProperty::read(m_probe, QString::fromLatin1(name)).toInt(); }

    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<UiHarness> m_ui;
    QQuickItem *m_probe = nullptr;
};

void TestKeyboardUi::init()
{
    m_store = std::make_unique<TestStore>();
    m_ui = std::make_unique<UiHarness>();
    QVERIFY(m_ui->loadMain());
    QVERIFY(m_ui->find(QStringLiteral("loginView")));
    m_probe = pushProbe();
    QVERIFY(m_probe);
}

void TestKeyboardUi::cleanup()
{
    m_probe = nullptr;
    // The reverse of init(): the window is gone before the store it was loaded over.
    m_ui.reset();
    m_store.reset();
}

QQuickItem *TestKeyboardUi::pushProbe()
{
    QQuickItem *probe = uisteps::pushKeyProbe(*m_ui);
    // Let the page settle and the wrapper take the keyboard.
    if (probe)
        UiHarness::waitFor([&] {
            // There may be no focus item while the page comes in, hence the null check.
            QQuickItem *focus = m_ui->window()->activeFocusItem();
            return focus && focus->objectName() == QLatin1String("desktopKeyboardWrapper");
        }, 3000);
    return probe;
}

void TestKeyboardUi::wrappedScreenHearsF2WithoutAClick()
{
    m_ui->key(Qt::Key_F2);
    QCOMPARE(count("f2Presses"), 1);
    // Releases reach the handler too; it is the handler that ignores them.
    QVERIFY(count("releases") >= 1);
}

void TestKeyboardUi::f2PassesUpFromAFocusedField()
{
    QQuickItem *field = m_ui->find(QStringLiteral("probeField"));
    QVERIFY(field);
    m_ui->click(field);
    m_ui->type(field, QStringLiteral("kopi"));
    QVERIFY(field->hasActiveFocus());
    m_ui->key(Qt::Key_F2);
    QCOMPARE(count("f2Presses"), 1);
    // Unchanged text and kept focus show that F2 went past the field without editing it.
    QCOMPARE(field->property("text").toString(), QStringLiteral("kopi"));
    QVERIFY(field->hasActiveFocus());
}

void TestKeyboardUi::escapeClosesOnlyTheGuide()
{
    m_ui->key(Qt::Key_F1);
    QQuickItem *guide = m_ui->find(QStringLiteral("shortcutGuideContent"), 2000);
    QVERIFY(guide);
    const QStringList texts = visibleTexts(m_ui->window());
    QVERIFY(texts.contains(DesktopKeyboardHelper::shortcutGuideTitle()));
#ifndef Q_OS_WIN
    QCOMPARE(DesktopKeyboardHelper::shortcutGuideTitle(), QStringLiteral("Panduan Shortcut Keyboard (Desktop)"));
#endif
    QVERIFY(texts.contains(QStringLiteral("F2 / Ctrl + Enter")));
    QVERIFY(texts.contains(QStringLiteral("Hapus Barang dari Keranjang Belanja")));
    uisteps::settle();
    m_ui->screenshot(QStringLiteral("keyboard-shortcut-guide"));

    m_ui->key(Qt::Key_Escape);
    QVERIFY(UiHarness::waitFor([&] { return !m_ui->isShown(QStringLiteral("shortcutGuideContent")); }, 2000));
    // Still 0: the Escape that closed the guide did not go on to the page below it.
    QCOMPARE(count("escPresses"), 0);
    QVERIFY(m_ui->isShown(QStringLiteral("keyProbe")));

    // With the guide gone, Escape is the screen's again; a new guide opens on the next F1.
    m_ui->key(Qt::Key_Escape);
    QCOMPARE(count("escPresses"), 1);
    m_ui->key(Qt::Key_F1);
    QVERIFY(m_ui->find(QStringLiteral("shortcutGuideContent"), 2000));
    // This time the guide goes by its own button, the other way out besides Escape.
    QVERIFY(m_ui->click(QStringLiteral("shortcutGuideClose")));
    QVERIFY(UiHarness::waitFor([&] { return !m_ui->isShown(QStringLiteral("shortcutGuideContent")); }, 2000));
}

VELKO_TEST_MAIN(TestKeyboardUi)
#include "tst_keyboard_ui.moc"
