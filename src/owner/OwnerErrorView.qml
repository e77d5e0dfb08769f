import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A failed load in place of a report's content: the message and "Coba Lagi".
ColumnLayout {
    id: root
    property string message
    signal retry()
    objectName: "reportErrorView"
    spacing: 12

    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "wifiOff"; size: 56; color: Theme.subtleText }
    Label {
        objectName: "reportErrorText"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 420
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.message
        font.pixelSize: 15
        color: Theme.text
    }
    Button {
        objectName: "reportRetry"
        Layout.alignment: Qt.AlignHCenter
        text: "Coba Lagi"
        Material.background: Theme.accent
        Material.foreground: Theme.onAccent
        onClicked: root.retry()
    }
}
