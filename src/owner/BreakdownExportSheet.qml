import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// "Ekspor / Cetak": the printed summary or the image. Each choice first closes the sheet.
BottomSheet {
    id: sheet
    objectName: "breakdownExportSheet"
    property string title
    property string printTitle
    property string imageSubtitle
    property color tone: Theme.violet
    // A load is running: the summary would print a half-filled list.
    property bool printBlocked: false
    signal printChosen()
    signal imageChosen()
    fixedHeight: 250
    onClosed: sheet.destroy()

    component Choice: ItemDelegate {
        id: choice
        property string iconName
        property color tint
        property string subtitle
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: 14
            AppIcon { Layout.preferredWidth: 24; name: choice.iconName; size: 24; color: choice.enabled ? choice.tint : Theme.subtleText }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                // Filling the width: otherwise the column stops at its longer text and the two
                // choices' texts start at different places.
                Label { Layout.fillWidth: true; text: choice.text; font.weight: Font.Bold; color: choice.enabled ? Theme.text : Theme.subtleText }
                Label { Layout.fillWidth: true; text: choice.subtitle; font.pixelSize: 12; color: Theme.subtleText }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 8
        Label { text: sheet.title; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text }
        Choice {
            objectName: "exportPrint"
            enabled: !sheet.printBlocked
            iconName: "printer"; tint: sheet.tone
            text: sheet.printTitle
            // The print sheet sends to the stored network printer; this build has no Bluetooth.
            subtitle: "Cetak lewat printer POS Wi-Fi"
            onClicked: { sheet.close(); sheet.printChosen() }
        }
        Choice {
            objectName: "exportImage"
            iconName: "image"; tint: Theme.info
            text: "Simpan Laporan Sebagai Gambar"
            subtitle: sheet.imageSubtitle
            onClicked: { sheet.close(); sheet.imageChosen() }
        }
        Item { Layout.fillHeight: true }
    }
}
