import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The root window: one stack of pages, the snack bar and the toast banner.
ApplicationWindow {
    id: root
    objectName: "rootWindow"
    width: 1280
    height: 800
    minimumWidth: 800
    minimumHeight: 560
    visible: true
    title: "Velko Nuv"

    Material.theme: Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.pageBackground
    Material.foreground: Theme.text
    color: Theme.pageBackground
    // Texts show as written: Material would otherwise capitalise every button.
    font.family: Theme.fontFamily
    font.capitalization: Font.MixedCase

    // Pages are given by file name ("NuvHomeView.qml") and their initial properties.
    function pushPage(file, props) { return stack.push(Qt.resolvedUrl(file), props || {}) }
    function replacePage(file, props) { return stack.replace(stack.currentItem, Qt.resolvedUrl(file), props || {}) }
    // Replaces every page, sliding the new one up from below.
    function replaceAll(file, props) {
        return stack.replace(null, Qt.resolvedUrl(file), props || {}, StackView.ReplaceTransition)
    }
    function popPage() { if (stack.depth > 1) stack.pop() }
    function showError(message) { snackBar.show(message, Theme.error) }
    function showSuccess(message) { snackBar.show(message, Theme.success) }
    function showToast(message) { toast.show(message) }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        initialItem: AppStartupView {}

        replaceEnter: Transition {
            NumberAnimation { property: "y"; from: stack.height; to: 0; duration: 350; easing.type: Easing.InOutCubic }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 350 }
        }
    }

    // In the overlay, above open sheets and dialogs (popups live there too).
    SnackBar { id: snackBar; parent: Overlay.overlay }
    ToastBanner { id: toast; parent: Overlay.overlay }
}
