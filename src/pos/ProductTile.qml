import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One product of the grid: picture (with the "Cabang" badge), category, name, the first
// variants and add-ons, and the price.
Rectangle {
    id: tile
    property string name
    property string category
    property string priceText
    property string basePriceText
    property bool overridden: false
    property var variantChips: []
    property var addonChips: []
    property string picture
    signal tapped()

    radius: 12
    color: Theme.surface
    border.color: Theme.divider
    clip: true

    ProductPicture {
        id: pic
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: parent.height * 0.52
        source: tile.picture
        Rectangle {
            visible: tile.overridden
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            radius: 6
            color: Theme.branchPrice
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 4
            Label { id: badgeText; anchors.centerIn: parent; text: "Cabang"; color: Theme.onAccent; font.pixelSize: 10; font.weight: Font.Bold }
        }
    }

    ColumnLayout {
        anchors.top: pic.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        spacing: 2
        Label {
            Layout.fillWidth: true
            text: tile.category
            color: Theme.subtleText
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            Layout.fillWidth: true
            text: tile.name
            color: Theme.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Flow {
            Layout.fillWidth: true
            spacing: 3
            clip: true
            Layout.maximumHeight: 36
            Repeater {
                model: tile.variantChips.concat(tile.addonChips)
                Rectangle {
                    radius: 4
                    color: Theme.pageBackground
                    border.color: Theme.divider
                    width: chip.implicitWidth + 8
                    height: chip.implicitHeight + 2
                    Label { id: chip; anchors.centerIn: parent; text: modelData; font.pixelSize: 9; color: Theme.subtleText }
                }
            }
        }
        Item { Layout.fillHeight: true }
        Label {
            visible: tile.basePriceText !== ""
            text: tile.basePriceText
            font.pixelSize: 11
            font.strikeout: true
            color: Theme.subtleText
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                objectName: "tilePrice"
                text: tile.priceText
                font.pixelSize: 14
                font.weight: Font.Bold
                color: tile.overridden ? Theme.branchPrice : Theme.accent
                elide: Text.ElideRight
            }
            Rectangle {
                width: 24; height: 24; radius: 12
                color: Theme.accent
                AppIcon { anchors.centerIn: parent; name: "plus"; size: 16; color: Theme.onAccent }
            }
        }
    }

    CardTapArea {
        anchors.fill: parent
        accessibleName: tile.name + ", " + tile.priceText
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
}
