import QtQuick
import Velko
import QtQuick.Controls

// The program's dialog: while it is open the window's snack bars and toasts sit above it, not
// over its buttons (as with BottomSheet). It takes the keyboard, so Esc closes it, unless `held`
// (a write sent from it has not been answered). From the moment it starts closing it takes no
// press: a second press on a confirm button while it fades out never sends its write again.
// Enter presses the focused button, or from a field the `defaultButton` (its one default action).
Dialog {
    id: dialog
    property bool held: false
    property Item defaultButton: null
    readonly property DialogEnter enterKey: DialogEnter {
        scope: dialog.contentItem ? dialog.contentItem.parent : null
        defaultButton: dialog.defaultButton
    }
    // Between aboutToHide and the next aboutToShow.
    property bool closing: false
    onAboutToHide: closing = true
    onAboutToShow: closing = false
    enabled: !closing
    focus: true
    closePolicy: held ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    readonly property MessageClearance clearance: MessageClearance { popup: dialog }
}
