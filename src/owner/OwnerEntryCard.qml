import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// An entry card of the report and performance tabs: tinted icon, title, coloured subtitle,
// a two-line description and a chevron; a tap anywhere opens its page.
ElevatedCard {
    id: card
    property var entry: ({})
    signal tapped()
    implicitHeight: 96
    readonly property color tone: entry.color || Theme.accent

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14
        Rectangle {
            width: 48; height: 48; radius: 14
            color: Theme.withAlpha(card.tone, 0.12)
            AppIcon { anchors.centerIn: parent; name: card.entry.icon || "info"; size: 24; color: card.tone }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { text: card.entry.title || ""; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
            Label { text: card.entry.subtitle || ""; font.pixelSize: 12; font.weight: Font.DemiBold; color: card.tone }
            Label {
                Layout.fillWidth: true
                text: card.entry.description || ""
                font.pixelSize: 12
                color: Theme.subtleText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        AppIcon { name: "chevronRight"; size: 20; color: Theme.subtleText }
    }
    CardTapArea {
        anchors.fill: parent
        accessibleName: card.entry.title || ""
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
