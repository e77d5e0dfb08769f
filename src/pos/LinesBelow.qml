import QtQuick
import Velko
import QtQuick.Controls

// Over the foot of a list of rows of one height: a fade and how many rows are not whole above its
// lower edge ("▼ 2 item lagi di bawah"), gone once the last row shows. Anchored by its user over
// the list's lower edge.
Rectangle {
    id: sign
    property ListView view
    property real rowHeight: 56
    property color background: Theme.pageBackground
    // The rows not whole above the list's lower edge (every row is as high).
    readonly property int below: !view || view.contentHeight <= view.height ? 0
        : Math.max(0, view.count - Math.floor((view.contentY - view.originY + view.height + view.spacing)
                                              / (rowHeight + view.spacing)))
    readonly property alias text: said.text
    visible: below > 0
    height: 40
    gradient: Gradient {
        GradientStop { position: 0; color: Theme.withAlpha(sign.background, 0) }
        GradientStop { position: 0.6; color: sign.background }
    }
    Label {
        id: said
        objectName: sign.objectName + "Text"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        text: "▼ " + sign.below + " item lagi di bawah"
        color: Theme.accent
        font.pixelSize: 12
        font.weight: Font.Bold
    }
}
