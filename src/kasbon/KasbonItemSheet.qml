import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One goods line of a kasbon.
BottomSheet {
    id: sheet
    objectName: "itemDetailSheet"
    required property KasbonHomeScreen screen
    readonly property var info: screen.itemDetail

    component DetailRow: RowLayout {
        id: detailRow
        property string label
        property string value
        property bool isBold: false
        property color valueColor: Theme.strongText
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: detailRow.label; font.pixelSize: 12; color: Theme.subtleText }
        Label { text: detailRow.value; font.pixelSize: detailRow.isBold ? 17 : 14; font.weight: detailRow.isBold ? Font.Bold : Font.DemiBold; color: detailRow.valueColor }
    }

    ColumnLayout {
        x: 20
        width: parent.width - 40
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                width: 44; height: 44; radius: 22
                color: Theme.accentSoft
                AppIcon { anchors.centerIn: parent; name: "bag"; size: 22; color: Theme.accent }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { Layout.fillWidth: true; text: sheet.info.name || ""; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; wrapMode: Text.Wrap }
                Label { Layout.fillWidth: true; text: sheet.info.noteLine || ""; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
            }
            ToolButton {
                objectName: "itemClose"
                Accessible.name: "Tutup"
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.subtleText } }
                onClicked: sheet.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight + 24
            radius: 12
            color: Theme.mutedSurface
            ColumnLayout {
                id: rows
                x: 12; y: 12
                width: parent.width - 24
                spacing: 8
                DetailRow { label: "Harga Satuan"; value: sheet.info.unitText || "" }
                DetailRow { label: "Jumlah (Qty)"; value: sheet.info.qtyText || "" }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                DetailRow { objectName: "itemSubtotal"; label: "Subtotal Belanja"; value: sheet.info.subtotalText || ""; isBold: true; valueColor: Theme.accent }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider; visible: (sheet.info.notes || "") !== "" }
                DetailRow { visible: (sheet.info.notes || "") !== ""; label: "Catatan Transaksi"; value: sheet.info.notes || "" }
            }
        }
        Button {
            objectName: "itemDone"
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            text: "Tutup Detail"
            highlighted: true
            Material.accent: Theme.accent
            onClicked: sheet.close()
        }
    }
}
