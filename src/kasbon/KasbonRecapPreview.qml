import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Struk Rekap Kasbon": the recap as on paper, and its printing.
AppDialog {
    id: dialog
    objectName: "recapPreview"
    required property KasbonHomeScreen screen
    signal chooserWanted()
    // Rows drawn in the subdued colour: the dashed rule and each kasbon's totals line.
    readonly property var mutedStyles: ({ grey: true, owed: true, settled: true })

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 360
    height: Math.min(implicitHeight, parent ? parent.height * 0.85 : 640)
    padding: 12
    Material.accent: Theme.accent

    header: RowLayout {
        spacing: 8
        AppIcon { Layout.leftMargin: 16; name: "receipt"; size: 20; color: Theme.accent }
        Label { Layout.fillWidth: true; text: "Struk Rekap Kasbon"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text }
        ToolButton {
            objectName: "recapClose"
            Accessible.name: "Tutup"
            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.subtleText } }
            onClicked: dialog.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: paper.implicitHeight
            contentHeight: paper.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Rectangle {
                id: paper
                width: parent.width
                implicitHeight: rows.implicitHeight + 24
                color: Theme.withAlpha(Theme.gold, 0.12)
                border.color: Theme.divider
                ColumnLayout {
                    id: rows
                    x: 10; y: 12
                    width: parent.width - 20
                    spacing: 2
                    Repeater {
                        model: dialog.screen.recapRows
                        delegate: RowLayout {
                            id: row
                            required property var modelData
                            readonly property string style: modelData.style
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                text: row.modelData.left
                                font.family: "Courier"
                                font.pixelSize: row.style.indexOf("Small") >= 0 ? 10 : 12
                                font.bold: row.style.indexOf("old") >= 0
                                font.italic: row.style === "italic"
                                horizontalAlignment: row.style.startsWith("center") ? Text.AlignHCenter : Text.AlignLeft
                                color: dialog.mutedStyles[row.style] === true ? Theme.subtleText : Theme.text
                                wrapMode: row.modelData.wrap ? Text.Wrap : Text.NoWrap
                                elide: row.modelData.wrap ? Text.ElideNone : Text.ElideRight
                            }
                            Label {
                                Layout.alignment: Qt.AlignTop
                                visible: row.modelData.right !== ""
                                text: row.modelData.right
                                font.family: "Courier"
                                font.pixelSize: 12
                                font.bold: row.style.indexOf("Bold") >= 0
                                color: row.style.startsWith("owed") ? Theme.error
                                     : (row.style.startsWith("settled") || row.style === "paid" || row.style === "payment") ? Theme.success : Theme.text
                            }
                        }
                    }
                }
            }
        }
        Label {
            objectName: "recapStatus"
            Layout.fillWidth: true
            visible: dialog.screen.recapStatus !== ""
            text: dialog.screen.recapStatus
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: dialog.screen.recapPrinting ? Theme.accent : Theme.strongText
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                objectName: "recapChoosePrinter"
                Layout.fillWidth: true
                text: "Pilih Printer"
                flat: true
                Material.foreground: Theme.accent
                onClicked: dialog.chooserWanted()
            }
            Button {
                objectName: "recapPrint"
                Layout.fillWidth: true
                text: "Cetak Struk"
                highlighted: true
                enabled: !dialog.screen.recapPrinting
                Material.accent: Theme.accent
                onClicked: dialog.screen.printRecap()
            }
        }
    }
}
