import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One row of the profile's cards: icon and label in grey on the left, the value in bold,
// right-aligned, in the right two thirds of the width (wrapped when longer).
Item {
    id: row
    property string iconName
    property string label
    property string value
    Layout.fillWidth: true
    implicitWidth: 320
    implicitHeight: Math.max(caption.implicitHeight, valueText.implicitHeight)

    Row {
        id: caption
        spacing: 10
        AppIcon { anchors.verticalCenter: parent.verticalCenter; name: row.iconName; size: 18; color: Theme.subtleText }
        Label { text: row.label; font.pixelSize: 14; color: Theme.subtleText }
    }
    Label {
        id: valueText
        objectName: "profileValue_" + row.label
        anchors.right: parent.right
        width: parent.width * 2 / 3
        horizontalAlignment: Text.AlignRight
        text: row.value
        font.pixelSize: 14
        font.weight: Font.Bold
        color: Theme.text
        wrapMode: Text.Wrap
    }
}
