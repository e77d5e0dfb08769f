import QtQuick
import Velko

// The shimmer placeholder of a report card: a light band sweeps across once every 1200 ms.
Rectangle {
    id: card
    property real borderRadius: 14
    radius: borderRadius
    implicitHeight: 75
    clip: true
    // -1 .. 2, eased: the band's right edge in card halves (-1 left edge, 1 right edge).
    property real shimmer
    gradient: Gradient {
        orientation: Gradient.Horizontal
        // The gradient runs from alignment v - 1 to v; stops mapped onto the card's width.
        GradientStop { position: Math.max(0, Math.min(1, (card.shimmer - 1 + 1) / 2)); color: Theme.skeleton }
        GradientStop { position: Math.max(0, Math.min(1, (card.shimmer - 0.5 + 1) / 2)); color: Theme.skeletonLight }
        GradientStop { position: Math.max(0, Math.min(1, (card.shimmer + 1) / 2)); color: Theme.skeleton }
    }
    NumberAnimation on shimmer {
        from: -1; to: 2
        duration: 1200
        loops: Animation.Infinite
        easing.type: Easing.InOutSine
        running: card.visible
    }
}
