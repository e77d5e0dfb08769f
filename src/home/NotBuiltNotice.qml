import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// A card telling that a module's page is not part of this version yet.
ElevatedCard {
    id: notice
    property string iconName
    property string title
    property string message
    width: Math.min(440, parent ? parent.width - 48 : 440)
    height: content.implicitHeight + 64
    radius: 20

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 32
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 72
            height: 72
            radius: 36
            color: Theme.withAlpha(Theme.accent, 0.10)
            AppIcon { anchors.centerIn: parent; name: notice.iconName; size: 34; color: Theme.accent }
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 4
            horizontalAlignment: Text.AlignHCenter
            text: notice.title
            font.pixelSize: 18
            font.weight: Font.Bold
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "notBuiltMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: notice.message
            font.pixelSize: 14
            lineHeight: 1.25
            color: Theme.subtleText
            wrapMode: Text.Wrap
        }
    }
}
