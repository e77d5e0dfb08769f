import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

Page {
    id: page
    objectName: "nuvHomeView"
    property string token
    property var user: ({})
    property var assignments: []
    NuvHomeScreen { id: screen; token: page.token; user: page.user; assignments: page.assignments }
    background: Rectangle { color: Theme.pageBackground }
    Label { anchors.centerIn: parent; text: "Velko Nuv"; color: Theme.text }
}
