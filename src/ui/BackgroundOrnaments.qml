import QtQuick
import Velko

// The faint decoration behind most screens: two soft glows and a ring of dots. Place it first
// in a page so it stays the lowest layer; it takes no input.
Item {
    id: ornaments
    objectName: "backgroundOrnaments"
    anchors.fill: parent
    clip: true
    enabled: false

    // A soft disc fading to nothing at its rim, painted once as a picture (Art).
    component Glow: Image {
        property real diameter: 200
        property color centre: Theme.accent
        width: diameter
        height: diameter
        sourceSize.width: diameter
        sourceSize.height: diameter
        source: Art.glow(centre)
    }

    Glow {
        diameter: 260
        centre: Theme.withAlpha(Theme.accent, 0.08)
        x: ornaments.width - width + 80
        y: -80
    }

    Glow {
        diameter: 220
        centre: Theme.withAlpha(Theme.accentLight, 0.06)
        x: -60
        y: ornaments.height - height + 100
    }

    // A circular pattern of dots: a centre dot and two rings.
    Item {
        id: dots
        x: -40
        y: 120
        width: 150
        height: 150
        opacity: 0.03
        Repeater {
            model: [
                { r: 0, n: 1, size: 14 },
                { r: 30, n: 8, size: 11 },
                { r: 58, n: 14, size: 9 }
            ]
            delegate: Item {
                id: ring
                required property var modelData
                anchors.fill: parent
                Repeater {
                    model: ring.modelData.n
                    delegate: Rectangle {
                        required property int index
                        readonly property real angle: 2 * Math.PI * index / ring.modelData.n // qmllint disable unqualified
                        width: ring.modelData.size // qmllint disable unqualified
                        height: width
                        radius: width / 2
                        color: Theme.accent
                        x: dots.width / 2 + ring.modelData.r * Math.cos(angle) - width / 2 // qmllint disable unqualified
                        y: dots.height / 2 + ring.modelData.r * Math.sin(angle) - height / 2 // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
