import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One payment method of today: icon and name at the left, the amount at the right.
RowLayout {
    id: row
    property string label
    property string icon
    property color tone
    property string amount
    Layout.fillWidth: true
    spacing: 10
    Rectangle {
        implicitWidth: 34
        implicitHeight: 34
        radius: 8
        color: Theme.withAlpha(row.tone, 0.12)
        AppIcon { anchors.centerIn: parent; name: row.icon; size: 18; color: row.tone }
    }
    Label { Layout.fillWidth: true; text: row.label; color: Theme.strongText }
    Label { text: row.amount; font.bold: true; color: Theme.strongText }
}
