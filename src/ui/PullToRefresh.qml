import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// Pull-to-refresh over a Flickable or ListView: dragged down past the top by `threshold` and
// let go, it asks for a refresh; its spinner turns while `refreshing`. Place it beside the
// target (same parent) and bind `refreshing` to the loads it starts.
Item {
    id: pull
    property Flickable target
    property bool refreshing: false
    property real threshold: 72
    signal refresh()

    // How far the content is dragged below its resting place (a top margin included).
    readonly property real pulled: target ? Math.max(0, target.originY - target.topMargin - target.contentY) : 0
    readonly property bool armed: pulled >= threshold

    anchors.top: target ? target.top : undefined
    anchors.horizontalCenter: target ? target.horizontalCenter : undefined
    width: 44
    height: threshold
    clip: true
    z: 10
    visible: refreshing || pulled > 0

    Connections {
        target: pull.target
        function onDraggingChanged() {
            if (!pull.target.dragging && pull.armed && !pull.refreshing)
                pull.refresh()
        }
    }

    Rectangle {
        objectName: "pullIndicator"
        y: pull.refreshing ? 12 : Math.min(pull.pulled, pull.threshold) - height
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: 40
        radius: 20
        color: Theme.surface
        border.color: Theme.divider
        BusyIndicator {
            anchors.centerIn: parent
            width: 32
            height: 32
            running: pull.refreshing
            visible: pull.refreshing
        }
        AppIcon {
            anchors.centerIn: parent
            visible: !pull.refreshing
            name: "refresh"
            size: 20
            color: pull.armed ? Theme.accent : Theme.subtleText
            rotation: Math.min(pull.pulled / pull.threshold, 1) * 270
        }
    }
}
