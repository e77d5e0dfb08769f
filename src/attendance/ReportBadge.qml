import QtQuick
import Velko
import QtQuick.Controls

// A status badge of the team reports: the label in its text colour on its tone at 12 %.
Rectangle {
    id: badge
    property string label
    property color textColor: Theme.subtleText
    property color tone: Theme.subtleText
    implicitWidth: text.implicitWidth + 20
    implicitHeight: 24
    radius: 12
    color: Theme.withAlpha(badge.tone, 0.12)
    Label {
        id: text
        anchors.centerIn: parent
        text: badge.label
        color: badge.textColor
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
