import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Pratinjau Laporan Shift": the report of the shown shift, saved as an image or printed.
BottomSheet {
    id: sheet
    objectName: "shiftReportSheet"
    property ShiftHistoryScreen screen
    readonly property alias reportView: reportView
    fixedHeight: (parent ? parent.height : 700) * 0.85

    function exportImage() {
        reportView.grabToImage(function(result) { sheet.screen.saveReportImage(result.image) },
                               Qt.size(reportView.width * 3, reportView.height * 3))
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 8
            Label { Layout.fillWidth: true; text: "Pratinjau Laporan Shift"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }
            ToolButton {
                objectName: "reportSheetClose"
                Accessible.name: "Tutup"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Tutup"
                onClicked: sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: column.implicitHeight + 32
            // Shown whenever lines lie below the fold, not only while scrolling.
            ScrollBar.vertical: ScrollBar { policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            Column {
                id: column
                x: 20; y: 16
                width: flick.width - 40
                spacing: 16
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(400, parent.width)
                    height: reportView.implicitHeight + 16
                    radius: 8
                    color: Theme.accentLight
                    border.color: Theme.border
                    ShiftReportView {
                        id: reportView
                        x: 8; y: 8
                        width: parent.width - 16
                        height: implicitHeight
                        report: sheet.visible && sheet.screen ? sheet.screen.report : ({})
                    }
                }
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Button {
                        objectName: "reportDownload"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Unduh Gambar"
                        flat: true
                        Material.foreground: Theme.accent
                        background: Rectangle { radius: 8; color: Theme.surface; border.color: Theme.accent }
                        onClicked: sheet.exportImage()
                        contentItem: HistoryButtonContent { iconName: "download"; text: "Unduh Gambar" }
                    }
                    Button {
                        objectName: "reportPrint"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: "Cetak Laporan"
                        highlighted: true
                        Material.background: Theme.accent
                        Material.foreground: Theme.onAccent
                        Material.elevation: 0
                        contentItem: HistoryButtonContent { iconName: "printer"; text: "Cetak Laporan"; color: Theme.onAccent }
                        onClicked: {
                            printSheet.text = sheet.screen.reportText()
                            printSheet.logoBytes = sheet.screen.logoBytes
                            printSheet.open()
                        }
                    }
                }
            }
        }
    }
    PrintWorkflowSheetView { id: printSheet; historyStyle: true }
}
