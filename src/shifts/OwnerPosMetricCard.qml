import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One of today's figures: a tinted card with an icon, a title and the value on one line each.
Rectangle {
    id: card
    property color tone
    property string icon
    property string title
    property string value
    Layout.fillWidth: true
    implicitHeight: 92
    radius: 14
    color: Theme.withAlpha(card.tone, 0.08)
    border.color: Theme.withAlpha(card.tone, 0.25)
    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 10
            color: Theme.withAlpha(card.tone, 0.15)
            AppIcon { anchors.centerIn: parent; name: card.icon; size: 22; color: card.tone }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; text: card.title; color: Theme.secondaryText; elide: Text.ElideRight }
            Label { Layout.fillWidth: true; text: card.value; font.pixelSize: 18; font.bold: true; color: Theme.strongText; elide: Text.ElideRight }
        }
    }
}
