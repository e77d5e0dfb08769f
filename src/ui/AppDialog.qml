import QtQuick
import QtQuick.Controls

// The program's dialog: while it is open the window's snack bars and toasts sit above it, not
// over its buttons (as with BottomSheet). It takes the keyboard, so Esc closes it, unless `held`
// (a write sent from it has not been answered).
Dialog {
    id: dialog
    property bool held: false
    focus: true
    closePolicy: held ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    readonly property MessageClearance clearance: MessageClearance { popup: dialog }
}
