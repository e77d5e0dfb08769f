import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// Tells the window while `popup` is open, so that its snack bars and toasts keep clear of it:
// they sit above the latest open sheet or dialog instead of over its controls. The window also
// hands the keyboard back to the popup beneath when the top one closes, and keeps a covered
// popup non-modal (see covered()).
QtObject {
    id: clearance
    required property T.Popup popup
    // The popup's own modality, given back once nothing covers it any more.
    property bool ownModal: true
    property bool isCovered: false

    function tell(shown) {
        const w = popup ? popup.ApplicationWindow.window : null
        if (!w || !w.sheetShown) // qmllint disable
            return
        if (shown)
            w.sheetShown(popup) // qmllint disable
        else
            w.sheetHidden(popup) // qmllint disable
    }

    // Another popup lies above this one. Qt 6.4 drops wheel events over a popup opened above a
    // modal one, so the covered popup stops being modal meanwhile; the top one's dimmer still
    // keeps the clicks off it.
    function covered(on) {
        if (!popup || on === isCovered)
            return
        isCovered = on
        if (on) {
            ownModal = popup.modal
            popup.modal = false
        } else {
            popup.modal = ownModal
            settleDimmer()
        }
    }
    // The modal dimmer Qt makes anew when the popup turns modal again has its opacity Behavior
    // still to set up; left so, hiding it as the window goes (popups still open) crashed.
    // A write sets it up while everything is alive.
    function settleDimmer() {
        const own = popup.contentItem ? popup.contentItem.parent : null
        const overlay = own ? own.parent : null
        if (!overlay)
            return
        for (let i = 1; i < overlay.children.length; ++i) {
            if (overlay.children[i] === own) {
                const dimmer = overlay.children[i - 1]
                dimmer.opacity = dimmer.opacity
                return
            }
        }
    }

    readonly property Connections watch: Connections {
        target: clearance.popup
        function onAboutToShow() { clearance.tell(true) }
        function onAboutToHide() { clearance.tell(false) }
    }
    Component.onDestruction: tell(false)
}
