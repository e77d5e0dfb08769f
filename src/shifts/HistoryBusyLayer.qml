import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// Over the whole screen while a sale's detail loads: dims it and takes every tap.
Rectangle {
    id: layer
    objectName: "historyBusyLayer"
    anchors.fill: parent
    color: Theme.withAlpha(Theme.text, 0.35)
    z: 100
    MouseArea { anchors.fill: parent; hoverEnabled: true; preventStealing: true }
    Rectangle {
        anchors.centerIn: parent
        width: 72; height: 72; radius: 36
        color: Theme.surface
        BusyIndicator { anchors.centerIn: parent; running: layer.visible; Material.accent: Theme.accent }
    }
}
