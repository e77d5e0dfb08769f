import QtQuick
import Velko

// Four fifths of an ellipse's outline, turning with `value` (0 to 1): the arc around the face
// frame while a face is in view.
Canvas {
    id: arc
    property color color: Theme.faceScan
    property real value: 0

    onColorChanged: requestPaint()
    onValueChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const w = width - 16, h = height - 16
        if (w <= 0 || h <= 0)
            return
        ctx.lineWidth = 3
        ctx.lineCap = "round"
        ctx.strokeStyle = arc.color
        // An ellipse is a scaled circle; the stroke is drawn after restoring so it stays even.
        ctx.save()
        ctx.translate(8 + w / 2, 8 + h / 2)
        ctx.scale(w / 2, h / 2)
        ctx.beginPath()
        const start = arc.value * 2 * Math.PI
        ctx.arc(0, 0, 1, start, start + 0.8 * 2 * Math.PI, false)
        ctx.restore()
        ctx.stroke()
    }
}
