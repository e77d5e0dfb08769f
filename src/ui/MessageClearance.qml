import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// Tells the window while `popup` is open, so that its snack bars and toasts keep clear of it:
// they sit above the latest open sheet or dialog instead of over its controls.
QtObject {
    id: clearance
    required property T.Popup popup

    function tell(shown) {
        const w = popup ? popup.ApplicationWindow.window : null
        if (!w || !w.sheetShown) // qmllint disable
            return
        if (shown)
            w.sheetShown(popup) // qmllint disable
        else
            w.sheetHidden(popup) // qmllint disable
    }

    readonly property Connections watch: Connections {
        target: clearance.popup
        function onAboutToShow() { clearance.tell(true) }
        function onAboutToHide() { clearance.tell(false) }
    }
    Component.onDestruction: tell(false)
}
