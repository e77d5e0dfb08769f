import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Velko

// A phone-sized window holding the print sheet (point-of-sale and history styles) and the
// printer chooser, as a screen would place them.
ApplicationWindow {
    id: window
    width: 420
    height: 760
    visible: true
    color: Theme.pageBackground
    Material.accent: Theme.accent
    font.family: "Inter"

    Label {
        anchors.centerIn: parent
        text: "Transaksi Berhasil"
        font.pixelSize: 20
        color: Theme.text
    }
    // The buttons a screen opens them from.
    Column {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 16
        spacing: 8
        Button { objectName: "openPosSheet"; text: "Cetak Struk"; onClicked: posSheet.open() }
        Button { objectName: "openHistorySheet"; text: "Cetak Ulang Struk"; onClicked: historySheet.open() }
        Button { objectName: "openChooser"; text: "Pengaturan Printer"; onClicked: chooser.open() }
    }

    PrintWorkflowSheetView {
        id: posSheet
        objectName: "posSheetView"
        text: "Struk\n"
    }
    PrintWorkflowSheetView {
        id: historySheet
        objectName: "historySheetView"
        text: "Struk\n"
        historyStyle: true
    }
    Item {
        anchors.fill: parent
        PrinterChooserView {
            id: chooser
            objectName: "chooserView"
        }
    }
}
