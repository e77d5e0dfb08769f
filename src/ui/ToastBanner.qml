import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// Banners at the bottom of the window, each gone three seconds after it appeared. Orange with a
// check, or red with a warning sign for an error. In the messages' lane (`lane`, the strip pages
// end above) the newest shows alone and keeps to the lane's height; above an open sheet
// (`clearance`) they stack.
Column {
    id: toast
    objectName: "toastBanner"
    function show(message, isError) {
        banners.append({ message: String(message), isError: isError === true })
    }
    // The bottom part of the window it keeps clear of (an open sheet, a page's bottom bar).
    property real clearance: 0
    property real lane: 0
    readonly property bool inLane: clearance <= 0 && lane > 0
    z: 1001
    spacing: 8
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.leftMargin: 24
    anchors.rightMargin: 24
    anchors.bottomMargin: clearance > 0 ? clearance + 12 : inLane ? (lane - height) / 2 : 50
    visible: banners.count > 0

    ListModel { id: banners }

    Repeater {
        model: banners
        Rectangle {
            id: banner
            required property int index
            required property string message
            required property bool isError
            objectName: "toastItem"
            readonly property real naturalHeight: Math.max(20, toastLabel.implicitHeight) + 24
            visible: !toast.inLane || banner.index === banners.count - 1
            width: toast.width
            height: toast.inLane ? Math.min(naturalHeight, toast.lane - 8) : naturalHeight
            radius: 12
            color: isError ? Theme.error : Theme.accent
            border.color: Theme.accentShadow
            Row {
                id: row
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 10
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: banner.isError ? "warning" : "checkCircle"
                    size: 20
                    color: Theme.onAccent
                }
                Label {
                    id: toastLabel
                    objectName: "toastText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 30
                    height: Math.min(implicitHeight, banner.height - 8)
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 10
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: banner.message
                    color: Theme.onAccent
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
            }
            Timer {
                interval: 3000
                running: true
                onTriggered: banners.remove(banner.index)
            }
        }
    }
}
