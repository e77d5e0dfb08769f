import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One tile of the owner's menu: the icon in a square tinted with the tile's accent, the title
// below it and the subtitle on one line under the title.
Item {
    id: tile
    property string title
    property string subtitle
    property string iconName
    property color accent: Theme.accent
    property int entranceIndex: 0
    signal tapped()

    // Slides up a little and fades in, each tile a moment after the one before.
    property real slide: 1
    opacity: 0
    transform: Translate { y: tile.slide * 16 }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: 90 * Math.min(tile.entranceIndex, 4) * Theme.motion }
        ParallelAnimation {
            NumberAnimation { target: tile; property: "slide"; from: 1; to: 0; duration: 450 * Theme.motion; easing.type: Easing.OutCubic }
            NumberAnimation { target: tile; property: "opacity"; from: 0; to: 1; duration: 450 * Theme.motion; easing.type: Easing.OutQuad }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: title

    ElevatedCard {
        anchors.fill: parent
        borderColor: mouse.containsMouse ? Theme.withAlpha(tile.accent, 0.45) : Theme.cardBorder
        shadowSize: mouse.containsMouse ? 18 : 10

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Math.max(10, Math.min(18, tile.height * 0.1))
            spacing: 4
            Rectangle {
                objectName: "tileIconBox"
                readonly property real side: Math.max(32, Math.min(56, tile.height * 0.36))
                Layout.preferredWidth: side
                Layout.preferredHeight: side
                radius: side * 0.3
                color: Theme.withAlpha(tile.accent, 0.14)
                AppIcon { anchors.centerIn: parent; name: tile.iconName; size: parent.side * 0.52; color: tile.accent }
            }
            Item { Layout.fillHeight: true }
            Label {
                Layout.fillWidth: true
                text: tile.title
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.text
                elide: Text.ElideRight
            }
            Label {
                objectName: "tileSubtitle"
                Layout.fillWidth: true
                text: tile.subtitle
                font.pixelSize: 12
                // A narrow tile shrinks the line a little before it cuts it.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                color: Theme.subtleText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
