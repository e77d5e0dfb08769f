import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// Banners at the bottom of the window, each gone three seconds after it appeared; several may
// be shown at once. Orange with a check, or red with a warning sign for an error.
Column {
    id: toast
    objectName: "toastBanner"
    function show(message, isError) {
        banners.append({ message: String(message), isError: isError === true })
    }
    // The bottom part of the window it keeps clear of (an open sheet, a page's bottom bar).
    property real clearance: 0
    z: 1001
    spacing: 8
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.leftMargin: 24
    anchors.rightMargin: 24
    anchors.bottomMargin: clearance > 0 ? clearance + 12 : 50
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
            width: toast.width
            height: row.implicitHeight + 24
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
                    objectName: "toastText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - 30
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
