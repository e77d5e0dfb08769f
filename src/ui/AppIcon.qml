import QtQuick
import Velko

// Line icons drawn on a 24 x 24 grid, so they take any colour and size and stay sharp. Each is
// painted once, antialiased, at its size and colour (Art) and shown as a picture: a shape per
// icon would cost a multisampled layer and pipelines of its own on a software renderer.
Item {
    id: icon
    property string name: "cloud"
    property color color: Theme.subtleText
    property real size: 24
    property real strokeWidth: 2
    implicitWidth: size
    implicitHeight: size
    // Inside a disabled control the icon greys out as the control's text does, whatever colour
    // it was given: a disabled ✕ must not look like one that works.
    opacity: enabled ? 1 : 0.6

    // The icon keeps its size, not the item's, as the path drawing always did. An icon sized from
    // a layout is 0 until the layout has run: nothing is asked for until then (a picture of
    // 0 x 0 is no picture, and the provider would fail it).
    Image {
        width: icon.size
        height: icon.size
        sourceSize.width: Math.ceil(icon.size)
        sourceSize.height: Math.ceil(icon.size)
        source: icon.name && icon.size >= 1 ? Art.icon(icon.name, icon.enabled ? icon.color : Theme.hintText, icon.strokeWidth) : ""
    }
}
