import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One module of the launcher's grid. It slides up from a quarter of its height and fades in,
// each card a tenth of the 900 ms run after the one before (the fourth and later alike).
Item {
    id: cell
    property string title
    property string subtitle
    property string iconName
    property int entranceIndex: 0
    signal tapped()

    readonly property int step: Math.min(entranceIndex, 3)
    // 1 = a quarter of the card's height below its place, 0 = in place.
    property real slide: 1
    opacity: 0
    transform: Translate { y: cell.slide * cell.height * 0.25 }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: 90 * cell.step * Theme.motion }
        ParallelAnimation {
            NumberAnimation { target: cell; property: "slide"; from: 1; to: 0; duration: 495 * Theme.motion; easing.type: Easing.OutCubic }
            NumberAnimation { target: cell; property: "opacity"; from: 0; to: 1; duration: 495 * Theme.motion; easing.type: Easing.OutQuad }
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: title

    ElevatedCard {
        id: card
        anchors.fill: parent
        borderColor: mouse.containsMouse ? Theme.withAlpha(Theme.accent, 0.35) : Theme.cardBorder
        shadowSize: mouse.containsMouse ? 22 : 14

        // A large faint copy of the icon in the corner, cut to the card.
        Item {
            anchors.fill: parent
            clip: true
            AppIcon {
                readonly property real big: Math.min(cell.width, cell.height) * 0.62
                x: parent.width - big * 0.74
                y: parent.height - big * 0.74
                size: big
                strokeWidth: 1.4
                name: cell.iconName
                // Opaque, so strokes that cross do not darken.
                color: Theme.accentSoft
            }
        }

        Rectangle {
            x: 22
            y: 22
            width: 60
            height: 60
            radius: 18
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.accentWarm }
                GradientStop { position: 1; color: Theme.accent }
            }
            AppIcon { anchors.centerIn: parent; name: cell.iconName; size: 30; color: Theme.onAccent }
        }

        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 22
            width: 36
            height: 36
            radius: 18
            color: mouse.containsMouse ? Theme.accent : Theme.mutedSurface
            Behavior on color { ColorAnimation { duration: 150 * Theme.motion } }
            AppIcon {
                anchors.centerIn: parent
                name: "chevronRight"
                size: 18
                color: mouse.containsMouse ? Theme.onAccent : Theme.subtleText
            }
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 22
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: cell.title
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.text
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: cell.subtitle
                font.pixelSize: 13
                color: Theme.subtleText
                elide: Text.ElideRight
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: cell.tapped()
    }
}
