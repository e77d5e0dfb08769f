import QtQuick
import Velko

// A white card with rounded corners and a soft accent-tinted shadow. Children go on the card.
Item {
    id: card
    property real radius: Theme.cardRadius
    property color color: Theme.surface
    property color borderColor: Theme.cardBorder
    property real shadowSize: 14
    property color shadowColor: Theme.withAlpha(Theme.accent, 0.07)
    default property alias content: face.data

    SoftGlow {
        anchors.fill: face
        anchors.topMargin: 3
        glowRadius: card.shadowSize
        faceRadius: card.radius
        color: card.shadowColor
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: card.radius
        color: card.color
        border.color: card.borderColor
        border.width: 1
    }
}
