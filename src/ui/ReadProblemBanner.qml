import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// Above figures whose latest read failed: what could not be read (and, where figures stay,
// since when they are), with "Muat Ulang" that reads again. Never a figure as an answer.
Rectangle {
    id: banner
    property string text
    signal retry()
    implicitHeight: row.implicitHeight + 20
    radius: 12
    color: Theme.withAlpha(Theme.error, 0.08)
    border.color: Theme.withAlpha(Theme.error, 0.4)
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 14
        spacing: 12
        AppIcon { name: "wifiOff"; size: 22; color: Theme.error }
        Label {
            objectName: banner.objectName + "Text"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: banner.text
            color: Theme.text
        }
        Button {
            objectName: banner.objectName + "Retry"
            text: "Muat Ulang"
            onClicked: banner.retry()
        }
    }
}
