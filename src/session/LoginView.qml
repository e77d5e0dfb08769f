import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

Page {
    id: page
    objectName: "loginView"
    background: Rectangle { color: Theme.pageBackground }
    LoginScreen { id: screen }
    Column {
        anchors.centerIn: parent
        spacing: 12
        Label {
            objectName: "loginTitle"
            text: "Velko Nuv"
            font.pixelSize: 32
            font.weight: Font.ExtraBold
            color: Theme.accent
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Label {
            text: "Sistem Manajemen Bisnis Terintegrasi"
            color: Theme.subtleText
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
