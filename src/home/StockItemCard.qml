import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One item of the stock list; a tap unfolds its quantity per warehouse.
ElevatedCard {
    id: card
    objectName: "stockCard_" + model.name
    signal toggled()
    readonly property color tone: [Theme.stockOut, Theme.stockLow, Theme.positive][model.status]
    readonly property var warehouseRows: model.expanded ? model.warehouses : []
    shadowSize: 6
    radius: 12
    height: column.implicitHeight + 28

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                objectName: "stockIcon_" + model.name
                // Sized through the layout, as the badge: a width set directly is lost on a hidden first layout.
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 22
                color: Theme.withAlpha(card.tone, 0.12)
                AppIcon { anchors.centerIn: parent; name: "inventory"; size: 22; color: card.tone }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label {
                    Layout.fillWidth: true
                    text: model.name
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: Theme.text
                    elide: Text.ElideRight
                }
                Row {
                    spacing: 8
                    Rectangle {
                        width: typeText.implicitWidth + 12
                        height: 20
                        radius: 4
                        color: Theme.pageBackground
                        border.color: Theme.divider
                        Label { id: typeText; anchors.centerIn: parent; text: model.typeLabel; font.pixelSize: 11; color: Theme.subtleText }
                    }
                    Label {
                        visible: model.sku.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "SKU: " + model.sku
                        font.pixelSize: 12
                        color: Theme.subtleText
                    }
                }
            }
            ColumnLayout {
                spacing: 4
                Label {
                    Layout.alignment: Qt.AlignRight
                    text: model.qtyText
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: card.tone
                }
                Rectangle {
                    objectName: "stockStatus_" + model.name
                    Layout.alignment: Qt.AlignRight
                    // Sized through the layout: a card laid out while hidden keeps its badge.
                    Layout.preferredWidth: statusText.implicitWidth + 14
                    Layout.preferredHeight: 22
                    radius: 11
                    color: Theme.withAlpha(card.tone, 0.12)
                    Label {
                        id: statusText
                        anchors.centerIn: parent
                        text: model.statusText
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: card.tone
                    }
                }
            }
        }
        Rectangle { visible: model.expanded; Layout.fillWidth: true; height: 1; color: Theme.divider }
        Label {
            visible: model.expanded
            text: "Sebaran Stok per Gudang:"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.text
        }
        Label {
            visible: model.expanded && model.warehouses.length === 0
            text: "Tidak ada data gudang."
            font.pixelSize: 13
            font.italic: true
            color: Theme.subtleText
        }
        Repeater {
            model: card.warehouseRows
            RowLayout {
                Layout.fillWidth: true
                Label { text: modelData.name; font.pixelSize: 13; color: Theme.subtleText }
                Item { Layout.fillWidth: true }
                Label { text: modelData.qtyText; font.pixelSize: 13; font.weight: Font.DemiBold; color: Theme.text }
            }
        }
    }

    CardTapArea {
        accessibleName: model.name
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.toggled()
    }
}
