import QtQuick
import Velko

// The tap area of a card in a page's list that the keyboard reaches too: Tab stops on it (a ring
// shows where), Enter or Space acts as a click, and the window brings it into view.
MouseArea {
    id: area
    property string accessibleName: ""
    // A chip or choice that stays chosen is read as one that can be checked, and whether it is:
    // its colour alone tells a screen reader nothing.
    property bool checkable: false
    property bool checked: false
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.checkable: checkable
    Accessible.checked: checkable && checked
    // A row that takes no press is no button: out of the tree, its texts are read as they are.
    Accessible.ignored: !enabled
    Accessible.onPressAction: area.clicked(null)
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        area.clicked(null)
        event.accepted = true
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.transparent
        border.color: Theme.accent
        border.width: 2
        visible: area.activeFocus
    }
}
