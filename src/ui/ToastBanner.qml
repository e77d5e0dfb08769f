import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A banner over the top of the screen that goes away after three seconds.
Rectangle {
    id: toast
    objectName: "toastBanner"
    function show(message) {
        label.text = message
        visible = true
        hideTimer.restart()
    }
    visible: false
    z: 1001
    radius: 12
    color: Theme.toastBackground
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.top: parent.top
    anchors.topMargin: 24
    width: Math.min(parent.width - 48, label.implicitWidth + 40)
    height: label.implicitHeight + 24
    Label {
        id: label
        objectName: "toastText"
        anchors.centerIn: parent
        color: Theme.onAccent
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, toast.parent.width - 88)
    }
    Timer { id: hideTimer; interval: 3000; onTriggered: toast.visible = false }
}
