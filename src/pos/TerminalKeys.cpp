/*
 * Matches a key press on the page shown to a shortcut, and turns that shortcut into the word the
 * view knows it by.
 */
#include "TerminalKeys.h"

#include "DesktopKeyboardHelper.h"

namespace pos {

TerminalKey terminalKeyAction(int mode, const QString &restoView, int key, int modifiers)
{
    // Tested before the keys: in mode 1, F2 on "tables" gives None, while in mode 0 the same
    // restoView is ignored.
    if (mode == 1 && restoView != QLatin1String("catalog"))
        return TerminalKey::None;
    using H = DesktopKeyboardHelper;
    if (H::isF1(key, modifiers))
        return TerminalKey::Guide;
    if (H::isF3(key, modifiers) || H::isCtrlF(key, modifiers))
        return TerminalKey::Search;
    if (H::isF2(key, modifiers) || H::isCtrlEnter(key, modifiers))
        return TerminalKey::Checkout;
    if (H::isEsc(key, modifiers))
        return TerminalKey::Escape;
    return TerminalKey::None;
}

QString terminalKeyName(TerminalKey k)
{
    switch (k) {
    case TerminalKey::Guide:
        return QStringLiteral("guide");
    case TerminalKey::Search:
        return QStringLiteral("search");
    case TerminalKey::Checkout:
        return QStringLiteral("checkout");
    case TerminalKey::Escape:
        return QStringLiteral("escape");
    case TerminalKey::None:
        // None is listed instead of a default, so compilers can warn when a new enumerator has no
        // name here.
        break;
    }
    return {};
}

} // namespace pos
