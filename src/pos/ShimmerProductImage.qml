import QtQuick
import Velko

// The picture being loaded: a diagonal grey sheen that pulses (0.4 to 1.0 and back, 2 s).
Item {
    id: root
    objectName: "shimmerProductImage"
    property real a

    SequentialAnimation on a {
        loops: Animation.Infinite
        running: root.visible
        NumberAnimation { from: 0.4; to: 1.0; duration: 1000; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.0; to: 0.4; duration: 1000; easing.type: Easing.InOutQuad }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Vertical
            GradientStop { position: 0.0; color: Theme.withAlpha(Theme.shimmer, root.a) }
            GradientStop { position: 0.5; color: Theme.withAlpha(Theme.placeholder, 0.6 * root.a) }
            GradientStop { position: 1.0; color: Theme.withAlpha(Theme.shimmer, root.a) }
        }
    }
    AppIcon { anchors.centerIn: parent; name: "image"; size: 32; color: Theme.placeholderIcon; opacity: root.a }
}
