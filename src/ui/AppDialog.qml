import QtQuick
import QtQuick.Controls

// The program's dialog: while it is open the window's snack bars and toasts sit above it, not
// over its buttons (as with BottomSheet).
Dialog {
    id: dialog
    readonly property MessageClearance clearance: MessageClearance { popup: dialog }
}
