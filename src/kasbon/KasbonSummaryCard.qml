import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One summary card of the kasbon list: a two-colour gradient, icon and title, the value in large
// type shrunk to fit, and a caption.
Rectangle {
    id: card
    property color fromColour
    property color toColour
    property string iconName
    property string heading
    property string value
    property string caption

    radius: 14
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: card.fromColour }
        GradientStop { position: 1; color: card.toColour }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4
        Row {
            spacing: 6
            AppIcon { name: card.iconName; size: 16; color: Theme.onAccent }
            Label { text: card.heading; color: Theme.onAccent; font.pixelSize: 12; font.weight: Font.DemiBold }
        }
        Label {
            objectName: "summaryValue"
            width: parent.width
            text: card.value
            color: Theme.onAccent
            font.pixelSize: 22
            font.weight: Font.Bold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
        }
        Label {
            width: parent.width
            text: card.caption
            color: Theme.withAlpha(Theme.onAccent, 0.85)
            font.pixelSize: 11
            elide: Text.ElideRight
        }
    }
}
