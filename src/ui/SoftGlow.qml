import QtQuick
import Velko

// A soft glow around the item it fills, drawn with a few translucent rounded rectangles. The
// shader effects of Qt5Compat cost a shader compiler at start-up on software renderers; this
// costs a handful of rectangles.
Item {
    id: glow
    property real glowRadius: 14
    property real faceRadius: 0
    property color color: Theme.withAlpha(Theme.accent, 0.1)
    property int steps: 6

    Repeater {
        model: glow.steps
        Rectangle {
            required property int index
            readonly property real reach: glow.glowRadius * (index + 1) / glow.steps
            anchors.fill: parent
            anchors.margins: -reach
            radius: glow.faceRadius + reach
            color: Theme.withAlpha(glow.color, glow.color.a / glow.steps)
        }
    }
}
