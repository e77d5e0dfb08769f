import QtQuick
import Velko
import QtQuick.Shapes

// Line icons drawn on a 24 x 24 grid, so they take any colour and size and stay sharp.
Item {
    id: icon
    property string name: "cloud"
    property color color: Theme.subtleText
    property real size: 24
    property real strokeWidth: 2
    implicitWidth: size
    implicitHeight: size

    readonly property var paths: ({
        "cloud": "M7 18h10a4 4 0 0 0 .6-7.96A6 6 0 0 0 6.2 10.1A4 4 0 0 0 7 18z",
        "server": "M6 3h12a2 2 0 0 1 2 2v4a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2z M6 13h12a2 2 0 0 1 2 2v4a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2v-4a2 2 0 0 1 2-2z M8 7h.01 M8 17h.01 M12 7h4 M12 17h4",
        "computer": "M4 4h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1z M8 20h8 M12 16v4",
        "mail": "M4 5h16a1 1 0 0 1 1 1v12a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1z M3.5 6.5l8.5 6 8.5-6",
        "lock": "M6 11h12a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1v-8a1 1 0 0 1 1-1z M8 11V7a4 4 0 0 1 8 0v4 M12 15v2",
        "eye": "M2 12C4.5 7.5 8 5 12 5C16 5 19.5 7.5 22 12C19.5 16.5 16 19 12 19C8 19 4.5 16.5 2 12z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0",
        "eyeOff": "M2 12C4.5 7.5 8 5 12 5C16 5 19.5 7.5 22 12C19.5 16.5 16 19 12 19C8 19 4.5 16.5 2 12z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M3 3l18 18",
        "cashRegister": "M6 3h9v6H6z M10.5 9v3 M4 12h16l1 8H3z M7 15h.01 M10 15h.01 M13 15h.01 M16 15h.01 M9 18h6",
        "fingerprint": "M4 7a10 10 0 0 1 16 0 M5 19v-7a7 7 0 0 1 14 0v4 M8.5 21v-8.5a3.5 3.5 0 0 1 7 0V19 M12 12.5V21 M19 19.5v.5",
        "wallet": "M3 7v11a2 2 0 0 0 2 2h14a1 1 0 0 0 1-1V8a1 1 0 0 0-1-1H5a2 2 0 0 1 0-4h11v4 M20 11h-4a2 2 0 0 0 0 4h4 M16 13h.01",
        "home": "M3 11l9-7 9 7 M5 9.5V20h5v-6h4v6h5V9.5",
        "power": "M12 3v8 M7.5 5.5a8 8 0 1 0 9 0",
        "shop": "M4 9l1.5-5h13L20 9 M4 9v11h16V9 M4 9a2.67 2.67 0 0 0 5.33 0a2.67 2.67 0 0 0 5.33 0a2.67 2.67 0 0 0 5.34 0 M10 20v-5h4v5",
        "network": "M9 3h6v5H9z M12 8v4 M5 12h14 M5 12v4 M19 12v4 M12 12v4 M3 16h4v5H3z M10 16h4v5h-4z M17 16h4v5h-4z",
        "keyboard": "M3 6h18a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1z M6 10h.01 M10 10h.01 M14 10h.01 M18 10h.01 M6 14h.01 M18 14h.01 M9 14h6",
        "arrowBack": "M19 12H5 M11 6l-6 6 6 6",
        "clock": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M12 7v5l3 2",
        "chevronRight": "M9 6l6 6-6 6",
        "user": "M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M4 21a8 8 0 0 1 16 0"
    })

    // The path is scaled, not the item, so curves are flattened at the final size; multisampling
    // smooths the edges.
    layer.enabled: true
    layer.samples: 4
    layer.smooth: true

    Shape {
        anchors.fill: parent
        ShapePath {
            scale: Qt.size(icon.size / 24, icon.size / 24)
            fillColor: Theme.transparent
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth * icon.size / 24
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] || "" }
        }
    }
}
