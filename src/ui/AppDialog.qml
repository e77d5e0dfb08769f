import QtQuick
import Velko
import QtQuick.Controls

// The program's dialog: while it is open the window's snack bars and toasts sit above it, not
// over its buttons (as with BottomSheet). It takes the keyboard, so Esc closes it, unless `held`
// (a write sent from it has not been answered). From the moment it starts closing it takes no
// press: a second press on a confirm button while it fades out never sends its write again.
// Enter presses the focused button, or from a field the `defaultButton` (its one default action).
// One that lies above the sheets (`keepsKeyboard`) keeps the keyboard while open: a sheet opened
// after it under it gives it back, so Esc and the arrows never reach the sheet beneath.
Dialog {
    id: dialog
    property bool held: false
    property bool keepsKeyboard: false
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

    function holdsKeyboard(item) {
        for (let i = item; i; i = i.parent)
            if (i === dialog.contentItem.parent)
                return true
        return false
    }
    function takeKeyboardBack() {
        const window = dialog.contentItem.Window.window
        if (dialog.keepsKeyboard && dialog.opened && window && !dialog.holdsKeyboard(window.activeFocusItem))
            dialog.forceActiveFocus()
    }
    onOpened: takeKeyboardBack()
    Connections {
        target: dialog.keepsKeyboard && dialog.opened ? dialog.contentItem.Window.window : null
        // Later: the item that just took it may still be settling its own focus.
        function onActiveFocusItemChanged() { Qt.callLater(dialog.takeKeyboardBack) } // qmllint disable
    }
}
