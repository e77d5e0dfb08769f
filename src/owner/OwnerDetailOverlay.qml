import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The window dimmed with a round spinner card while a sale's receipt loads; taps stop here.
Popup {
    id: overlay
    objectName: "detailLoadingOverlay"
    property bool shown: false
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    dim: false
    closePolicy: Popup.NoAutoClose
    onShownChanged: shown ? open() : close()
    background: Rectangle { color: Theme.withAlpha(Theme.ink, 0.4) }
    Rectangle {
        anchors.centerIn: parent
        width: 72; height: 72; radius: 36
        color: Theme.surface
        BusyIndicator { anchors.centerIn: parent; running: overlay.visible; Material.accent: Theme.accent }
    }
}
