/*
 * Decides which shortcut a key press matches and opens the dialog that lists the shortcuts. Each
 * QKeyEvent overload unpacks the event and calls the integer overload of the same name, so C++ and
 * QML callers share one rule. The guide's rows are plain text with no link to those predicates, so
 * a changed shortcut has to be edited in both places.
 */
#include "DesktopKeyboardHelper.h"

#include <QDebug>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include "core/Logging.h"

namespace {

// Control on every keyboard, or the Windows (Meta) key.
bool commandHeld(int modifiers)
{
    // One matching bit is enough and other modifiers are ignored, so Ctrl+Shift+F still passes as
    // Ctrl+F.
    return (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

int mods(const QKeyEvent &e)
{
    return static_cast<int>(e.modifiers());
}

} // namespace

// The unnamed modifiers argument is ignored here and in the other plain-key tests, so Shift+Esc
// counts as Esc.
bool DesktopKeyboardHelper::isEsc(int key, int) { return key == Qt::Key_Escape; }
bool DesktopKeyboardHelper::isF1(int key, int) { return key == Qt::Key_F1; }
bool DesktopKeyboardHelper::isF2(int key, int) { return key == Qt::Key_F2; }
bool DesktopKeyboardHelper::isF3(int key, int) { return key == Qt::Key_F3; }

// Qt::Key_Enter is the keypad's Enter, Qt::Key_Return the main one.
bool DesktopKeyboardHelper::isEnter(int key, int) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool DesktopKeyboardHelper::isCtrlEnter(int key, int modifiers)
{
    // isEnter ignores modifiers and is also true for Ctrl+Enter, so a caller that tells the two
    // apart must test this one first.
    return commandHeld(modifiers) && isEnter(key);
}

// Qt reports letters as the upper-case key whatever Shift or Caps Lock do.
bool DesktopKeyboardHelper::isCtrlF(int key, int modifiers)
{
    return commandHeld(modifiers) && key == Qt::Key_F;
}

bool DesktopKeyboardHelper::isCtrlN(int key, int modifiers)
{
    return commandHeld(modifiers) && key == Qt::Key_N;
}

bool DesktopKeyboardHelper::isEsc(const QKeyEvent &e) { return isEsc(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isF1(const QKeyEvent &e) { return isF1(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isF2(const QKeyEvent &e) { return isF2(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isF3(const QKeyEvent &e) { return isF3(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isEnter(const QKeyEvent &e) { return isEnter(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isCtrlEnter(const QKeyEvent &e) { return isCtrlEnter(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isCtrlF(const QKeyEvent &e) { return isCtrlF(e.key(), mods(e)); }
bool DesktopKeyboardHelper::isCtrlN(const QKeyEvent &e) { return isCtrlN(e.key(), mods(e)); }

QString DesktopKeyboardHelper::shortcutGuideTitle()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Panduan Shortcut Keyboard (Windows)");
#else
    return QStringLiteral("Panduan Shortcut Keyboard (Desktop)");
#endif
}

QVariantList DesktopKeyboardHelper::shortcutGuideRows()
{
    // The arrows are stored as UTF-8 bytes in narrow strings, which is why the loop below converts
    // with fromUtf8.
    static const std::pair<const char *, const char *> rows[] = {
        {"F3 / Ctrl + F", "Fokus Cepat ke Kolom Cari Produk / Pelanggan"},
        {"F2 / Ctrl + Enter", "Buka Layar Pembayaran (Checkout / Pelunasan)"},
        {"F1 / Ctrl + N", "Panduan Shortcut / Catat Kasbon Baru"},
        {"Esc", "Tutup Dialog Pop-up / Batal / Clear Search"},
        {"Panah \u25B2 \u25BC \u25C4 \u25BA", "Navigasi Memilih Produk / Pindah Kolom"},
        {"Enter", "Pilih Produk / Eksekusi Tombol Aktif"},
        {"Tombol + / -", "Tambah / Kurangi Jumlah Barang Keranjang"},
        {"Delete / Backspace", "Hapus Barang dari Keranjang Belanja"},
    };
    QVariantList out;
    for (const auto &[keys, description] : rows)
        out.append(QVariantMap{{QStringLiteral("keys"), QString::fromUtf8(keys)},
                               {QStringLiteral("description"), QString::fromUtf8(description)}});
    return out;
}

void DesktopKeyboardHelper::showShortcutGuide(QQuickItem *screen)
{
    // qmlEngine gives null for an item that was not created in a QML context, so that case ends in
    // the same warning as a null screen.
    QQmlEngine *engine = screen ? qmlEngine(screen) : nullptr;
    if (!engine) {
        qCWarning(lcUi) << "[keyboard] shortcut guide needs a screen inside a QML engine";
        return;
    }
    // A qrc URL loads synchronously, so the component can be tested for readiness at once; a
    // network URL would still be loading here.
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Velko/ShortcutGuideDialog.qml")));
    if (!component.isReady()) {
        qCWarning(lcUi) << "[keyboard] shortcut guide failed to load:" << component.errorString();
        return;
    }
    // The visual parent is passed as an initial property so that it is set before the dialog's
    // creation completes. Using the screen's context lets the dialog resolve the names visible
    // there. This parent decides where the dialog appears; the QObject parent set further down
    // decides its lifetime.
    QObject *dialog = component.createWithInitialProperties({{QStringLiteral("parent"), QVariant::fromValue(screen)}},
                                                            qmlContext(screen));
    if (!dialog) {
        qCWarning(lcUi) << "[keyboard] shortcut guide failed to load:" << component.errorString();
        return;
    }
    // Lives with the screen at most; closing it destroys it so the next call builds it anew.
    dialog->setParent(screen);
    // The dialog's type is known only to QML, so its signal is connected by name. deleteLater
    // waits for the event loop, letting the closing code finish before the object goes.
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    // Opening comes last, once ownership and clean-up on close are in place.
    QMetaObject::invokeMethod(dialog, "open");
}
