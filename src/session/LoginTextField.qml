import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A rounded form field with a leading icon; red edge while `hasError`.
TextField {
    id: field
    property string iconName
    property bool hasError: false

    leftPadding: 46
    rightPadding: 14
    topPadding: 14
    bottomPadding: 14
    font.pixelSize: 14
    color: Theme.text
    placeholderTextColor: Theme.hintText
    selectByMouse: true
    Material.accent: Theme.accent

    background: Rectangle {
        implicitHeight: 48
        radius: 12
        color: field.activeFocus ? Theme.surface : Theme.pageBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.hasError ? Theme.error : field.activeFocus ? Theme.accent : Theme.fieldBorder
        Behavior on border.color { ColorAnimation { duration: 120 * Theme.motion } }
    }

    AppIcon {
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        size: 19
        name: field.iconName
        color: field.hasError ? Theme.error : field.activeFocus ? Theme.accent : Theme.fieldIcon
    }
}
