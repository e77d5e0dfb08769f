import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One summary card of the employee and product reports.
Rectangle {
    id: card
    property color tint: Theme.violet
    property string icon
    property string label
    property string value
    property bool isSmallText: false
    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitHeight: 75
    radius: 14
    color: Theme.surface
    border.color: Theme.cardBorder
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        RowLayout {
            spacing: 8
            Rectangle {
                width: 26; height: 26; radius: 8
                color: Theme.withAlpha(card.tint, 0.12)
                AppIcon { anchors.centerIn: parent; name: card.icon; size: 16; color: card.tint }
            }
            Label { Layout.fillWidth: true; text: card.label; font.pixelSize: 11; color: Theme.subtleText; elide: Text.ElideRight }
        }
        Label {
            objectName: "metric_" + card.label
            Layout.fillWidth: true
            text: card.value
            font.pixelSize: card.isSmallText ? 12 : 15
            font.weight: Font.Bold
            color: Theme.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
