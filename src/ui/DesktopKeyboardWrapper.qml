import QtQuick
import Velko

// Wraps a whole screen so its key handler hears the keyboard without any field having focus:
// every press, repeat and release that reaches the wrapper (from itself, or passed up by a
// focused field inside) goes to `keyEvent`, and is never marked as handled here.
//
//   DesktopKeyboardWrapper {
//       onKeyEvent: (event, released) => { if (!released && DesktopKeyboardHelper.isF2(event.key)) ... }
//       ...the screen's content...
//   }
FocusScope {
    id: wrapper
    objectName: "desktopKeyboardWrapper"

    // `event` is QML's KeyEvent (key, modifiers, text, isAutoRepeat); `released` tells a release.
    signal keyEvent(var event, bool released)

    default property alias content: holder.data

    focus: true

    Item {
        id: holder
        anchors.fill: parent
    }

    Keys.onPressed: (event) => {
        wrapper.keyEvent(event, false)
        event.accepted = false
    }
    Keys.onReleased: (event) => {
        wrapper.keyEvent(event, true)
        event.accepted = false
    }

    // Right after the screen is built (the next turn of the event loop), take the keyboard unless
    // something inside already has it.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (wrapper.visible && !wrapper.activeFocus)
                wrapper.forceActiveFocus()
        }
    }
}
