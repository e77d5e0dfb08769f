import QtQuick
import Velko
import QtQuick.Shapes

// Line icons of the printing screens, drawn on a 24 x 24 grid so they take any colour.
Item {
    id: icon
    property string name: "printer"
    property color color: Theme.subtleText
    property color innerColor: Theme.onAccent
    property real size: 24
    implicitWidth: size
    implicitHeight: size

    readonly property var strokes: ({
        "printer": "M7 8V3h10v5 M6 17H4a1 1 0 0 1-1-1v-6a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v6a1 1 0 0 1-1 1h-2 M7 13h10v8H7z",
        "wifi": "M2 8.5a15 15 0 0 1 20 0 M5 12a10 10 0 0 1 14 0 M8.5 15.5a5 5 0 0 1 7 0",
        "bluetooth": "M6.5 7.5l11 9-5.5 4.5V3l5.5 4.5-11 9",
        "bluetoothOff": "M6.5 7.5l11 9-5.5 4.5V3l5.5 4.5-11 9 M3 3l18 18",
        "settings": "M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M5 12a7 7 0 1 0 14 0a7 7 0 1 0 -14 0 M12 2v3 M12 19v3 M2 12h3 M19 12h3 M4.9 4.9l2.1 2.1 M17 17l2.1 2.1 M4.9 19.1l2.1-2.1 M17 7l2.1-2.1",
        "close": "M6 6l12 12 M18 6L6 18",
        "circle": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0"
    })
    readonly property var fills: ({
        "wifi": "M10.5 19.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0z",
        "check": "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0z",
        "error": "M2 12a10 10 0 1 0 20 0a10 10 0 1 0 -20 0z"
    })
    readonly property var inners: ({
        "check": "M7 12.5l3.5 3.5L17 9",
        "error": "M12 7v6 M12 16.5v0.5"
    })

    // Drawn at the final size (the layer), so multisampling smooths the edges.
    layer.enabled: true
    layer.samples: 4
    layer.smooth: true

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft

        ShapePath {
            fillColor: icon.color
            strokeColor: Theme.transparent
            strokeWidth: 0
            PathSvg { path: icon.fills[icon.name] || "" }
        }
        ShapePath {
            fillColor: Theme.transparent
            strokeColor: icon.color
            strokeWidth: 2
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.strokes[icon.name] || "" }
        }
        ShapePath {
            fillColor: Theme.transparent
            strokeColor: icon.innerColor
            strokeWidth: 2.2
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.inners[icon.name] || "" }
        }
    }
}
