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
        "send": "M21 3L10 14 M21 3l-6.5 18-4.5-7-7-4.5z",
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
        "chevronLeft": "M15 6l-6 6 6 6",
        "document": "M6 3h8l4 4v14H6z M14 3v4h4 M9 12h6 M9 16h6",
        "imageOff": "M4 4h16a1 1 0 0 1 1 1v14a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1z M3 16l5-5 5 5 M3 3l18 18",
        "calendarDay": "M4 6h16v14H4z M4 10h16 M8 3v4 M16 3v4 M11 14h3v3h-3z",
        "user": "M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M4 21a8 8 0 0 1 16 0",
        "mapPin": "M12 21s-7-6.2-7-11.5a7 7 0 0 1 14 0C19 14.8 12 21 12 21z M9.5 9.5a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0",
        "mapPinOff": "M12 21s-7-6.2-7-11.5a7 7 0 0 1 14 0C19 14.8 12 21 12 21z M3 3l18 18",
        "camera": "M4 7h3l2-3h6l2 3h3a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1z M8.5 13a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0 -7 0",
        "video": "M3 7h12a1 1 0 0 1 1 1v8a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1z M16 10.5l6-3.5v10l-6-3.5",
        "check": "M5 12.5l4.5 4.5L19 7.5",
        "addCard": "M3 5h18a1 1 0 0 1 1 1v8 M2 10h20 M2 6v12a1 1 0 0 0 1 1h11 M19 15v6 M16 18h6",
        "checkCircle": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M8 12.5l3 3 5-6",
        "warning": "M12 3l10 18H2z M12 10v5 M12 18h.01",
        "circle": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0",
        "face": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M9 10h.01 M15 10h.01 M8.5 15a4.5 4.5 0 0 0 7 0",
        "zap": "M13 2L4 14h7l-1 8 9-12h-7z",
        "close": "M6 6l12 12 M18 6L6 18",
        "refresh": "M20 11a8 8 0 1 0-2.3 5.7 M20 4v7h-7",
        "lockClock": "M5 11h8 M5 11a1 1 0 0 0-1 1v7a1 1 0 0 0 1 1h6 M7 11V7a4 4 0 0 1 7.5-2 M13 17a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M17 15.5V17l1 1",
        // the owner console
        "analytics": "M3 3v18h18 M7 15l4-4 3 3 5-6",
        "key": "M11 9a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M12.2 11.8L4 20 M6 18l2 2 M8.5 15.5l2 2",
        "dashboard": "M4 4h7v9H4z M13 4h7v5h-7z M13 11h7v9h-7z M4 15h7v5H4z",
        "assessment": "M4 4h16v16H4z M8 16v-4 M12 16V8 M16 16v-6",
        "inventory": "M3 7l9-4 9 4v10l-9 4-9-4z M3 7l9 4 9-4 M12 11v10",
        "barChart": "M4 20h16 M7 16v-5 M12 16V6 M17 16v-8",
        "leaderboard": "M4 20v-8h5v8 M9 20V6h6v14 M15 20v-10h5v10 M3 20h18",
        "trendUp": "M3 17l6-6 4 4 8-8 M15 7h6v6",
        "trendDown": "M3 7l6 6 4-4 8 8 M15 17h6v-6",
        "receipt": "M6 3h12v18l-3-2-3 2-3-2-3 2z M9 8h6 M9 12h6",
        "pie": "M12 3a9 9 0 1 0 9 9h-9z M15 3.5A9 9 0 0 1 20.5 9H15z",
        "calendar": "M4 6h16v14H4z M4 10h16 M8 3v4 M16 3v4",
        "search": "M4 11a7 7 0 1 0 14 0a7 7 0 1 0 -14 0 M16 16l5 5",
        "info": "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0 M12 11v5 M12 8h.01",
        "people": "M5 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M2 20a6 6 0 0 1 12 0 M15 5a3 3 0 0 1 0 6 M17 14a5 5 0 0 1 5 6",
        "trophy": "M8 4h8v5a4 4 0 0 1-8 0z M8 6H5a3 3 0 0 0 3 4 M16 6h3a3 3 0 0 1-3 4 M12 13v4 M10 17h4v4h-4z",
        "wifiOff": "M2 8.5a15 15 0 0 1 4-2.5 M10 5.1A15 15 0 0 1 22 8.5 M5 12a10 10 0 0 1 4-2.3 M19 12a10 10 0 0 0-3-1.8 M8.5 15.5a5 5 0 0 1 7 0 M12 19h.01 M3 3l18 18",
        "chevronDown": "M6 9l6 6 6-6",
        "arrowUp": "M12 19V5 M6 11l6-6 6 6",
        "arrowDown": "M12 5v14 M6 13l6 6 6-6",
        "lineChart": "M3 3v18h18 M6 15l4-5 4 3 6-7",
        "bag": "M5 8h14l-1 12H6z M9 8V6a3 3 0 0 1 6 0v2",
        "badge": "M6 3h12v18H6z M9 13a3 3 0 1 0 6 0a3 3 0 1 0 -6 0 M10 6h4",
        "payments": "M3 6h18v12H3z M3 10h18 M7 15h3",
        // the cashier hub, profile and stock
        "image": "M4 4h16a1 1 0 0 1 1 1v14a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1z M3 16l5-5 5 5 3-3 5 5 M14.5 8.5h.01",
        "history": "M3 12a9 9 0 1 0 3-6.7 M3 4v5h5 M12 8v4l3 2",
        "business": "M4 21V5a1 1 0 0 1 1-1h8a1 1 0 0 1 1 1v16 M14 9h5a1 1 0 0 1 1 1v11 M2 21h20 M7 8h4 M7 12h4 M7 16h4",
        "location": "M12 21s-7-6.5-7-12a7 7 0 0 1 14 0c0 5.5-7 12-7 12z M9.5 9a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0",
        "phone": "M5 4h4l2 5-2.5 1.5a11 11 0 0 0 5 5L15 13l5 2v4a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2",
        // the point-of-sale terminal
        "cart": "M3 4h2l2.4 11.2a1 1 0 0 0 1 .8h9.2a1 1 0 0 0 1-.8L20 8H6.2 M9 20a1 1 0 1 0 2 0a1 1 0 1 0 -2 0 M16 20a1 1 0 1 0 2 0a1 1 0 1 0 -2 0",
        "plus": "M12 5v14 M5 12h14",
        "minus": "M5 12h14",
        "printer": "M7 9V3h10v6 M6 18H4a1 1 0 0 1-1-1v-6a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2v6a1 1 0 0 1-1 1h-2 M7 14h10v7H7z",
        "restaurant": "M6 3v8 M4 3v5a2 2 0 0 0 4 0V3 M6 11v10 M17 3c-2 0-3 2-3 6s1 4 3 4V3z M17 13v8",
        "barcode": "M4 6v12 M7 6v12 M10 6v12 M14 6v12 M16 6v12 M20 6v12",
        "dish": "M3 17h18 M5 17a7 7 0 0 1 14 0 M12 8v2 M10 7h4",
        "edit": "M4 20h4L19 9l-4-4L4 16z M13.5 6.5l4 4",
        "table": "M3 8h18 M5 8v11 M19 8v11 M3 8l2-3h14l2 3",
        "coffee": "M4 8h12v6a5 5 0 0 1-5 5H9a5 5 0 0 1-5-5z M16 10h2a2 2 0 0 1 0 4h-2 M8 3v2 M12 3v2",
        "userPlus": "M6 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0 M2 21a8 8 0 0 1 12.5-6.6 M19 14v6 M16 17h6",
        // the sales breakdowns
        "scissors": "M4 6a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0 M4 18a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0 M8.5 7.5L20 18 M8.5 16.5L20 6",
        "category": "M4 4h7v7H4z M13 4h7v7h-7z M4 13h7v7H4z M13 16.5a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0 -7 0"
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
