import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// Inside a card or above a list: its latest read failed, why, and what is shown instead (figures
// as last read, or none), with "Muat Ulang" reading again. Hidden while `text` is empty.
Rectangle {
    id: note
    property string text
    property bool retrying: false
    signal retry()
    visible: text !== ""
    implicitHeight: visible ? row.implicitHeight + 16 : 0
    radius: 10
    color: Theme.withAlpha(Theme.warning, 0.12)
    border.color: Theme.warning
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        AppIcon { name: "wifiOff"; size: 20; color: Theme.warning }
        Label {
            objectName: note.objectName + "Text"
            Layout.fillWidth: true
            text: note.text
            wrapMode: Text.Wrap
            color: Theme.text
        }
        Button {
            objectName: note.objectName + "Retry"
            text: "Muat Ulang"
            enabled: !note.retrying
            Accessible.name: "Muat Ulang: " + note.text
            onClicked: note.retry()
        }
    }
}
