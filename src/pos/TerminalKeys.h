#pragma once
// The terminal's keyboard: which shortcut a key press is on the page shown. Only the catalog
// page has shortcuts, alike in every mode; the Resto table grid and a table's page have none.
#include <QString>

namespace pos {

enum class TerminalKey { None, Guide, Search, Checkout, Escape };

// `mode` the POS mode (1 Resto), `restoView` the Resto page ("tables", "catalog", "detail");
// `key` and `modifiers` as QML's KeyEvent gives them.
TerminalKey terminalKeyAction(int mode, const QString &restoView, int key, int modifiers);
// Its name for the view: "guide", "search", "checkout", "escape" or "".
QString terminalKeyName(TerminalKey k);

} // namespace pos
