import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One customer's kasbon notes with their goods, amounts and due dates; payments and the recap
// start here.
BottomSheet {
    id: sheet
    objectName: "invoicesSheet"
    required property KasbonHomeScreen screen
    readonly property var info: screen.sheet
    fixedHeight: (parent ? parent.height : 700) * 0.85
    onClosed: screen.closeCustomerInvoices()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                width: 44; height: 44; radius: 22
                color: Theme.accentSoft
                Label { anchors.centerIn: parent; text: sheet.info.initial || ""; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.accent }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { Layout.fillWidth: true; text: sheet.info.customerName || ""; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                Label { Layout.fillWidth: true; text: sheet.info.phoneLine || ""; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
            }
            ToolButton {
                objectName: "invoicesClose"
                Accessible.name: "Tutup"
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.subtleText } }
                onClicked: sheet.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: totals.implicitHeight + 24
            radius: 12
            color: Theme.mutedSurface
            ColumnLayout {
                id: totals
                anchors.fill: parent
                anchors.margins: 12
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: "Total Sisa Piutang Pelanggan Ini:"; color: Theme.secondaryText }
                    Label {
                        objectName: "invoicesRemaining"
                        text: sheet.info.remainingText || ""
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: sheet.info.hasRemaining ? Theme.error : Theme.success
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Button {
                        objectName: "invoicesRecap"
                        Layout.fillWidth: true
                        visible: sheet.info.canPrint === true
                        text: "Cetak Struk Rekap"
                        flat: true
                        Material.foreground: Theme.accent
                        onClicked: sheet.screen.showRecapReceiptModal()
                    }
                    Button {
                        objectName: "invoicesPay"
                        Layout.fillWidth: true
                        visible: sheet.info.hasRemaining === true && sheet.info.canPay === true
                        text: "Bayar Kas Bon"
                        highlighted: true
                        Material.accent: Theme.accent
                        onClicked: {
                            sheet.close()
                            sheet.screen.paySheet()
                        }
                    }
                }
            }
        }

        Label { text: "Daftar Nota Kasbon & Item Belanja:"; font.weight: Font.Bold; color: Theme.text }

        ListView {
            id: panels
            objectName: "invoicePanels"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            bottomMargin: 16
            model: sheet.screen.panels
            // Shown whenever lines lie below the fold, not only while scrolling.
            ScrollBar.vertical: ScrollBar { policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
            delegate: Rectangle {
                id: panel
                required property int index
                required property string invoiceText
                required property string badgeText
                required property bool overdue
                required property bool hasRemaining
                required property string subtitle
                required property string createdText
                required property string dueText
                required property var lines
                required property string noLinesText
                required property bool canPay
                required property string mark
                property bool expanded: index === 0
                objectName: "invoicePanel" + index
                width: panels.width
                height: panelColumn.implicitHeight + 24
                radius: 12
                color: Theme.surface
                border.width: overdue ? 2 : 1
                border.color: overdue ? Theme.error : Theme.withAlpha(Theme.accent, 0.25)

                ColumnLayout {
                    id: panelColumn
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            RowLayout {
                                spacing: 6
                                Label { text: panel.invoiceText; font.weight: Font.Bold; color: Theme.text }
                                Repeater {
                                    model: panel.badgeText === "" ? (panel.mark === "" ? [] : [panel.mark])
                                                                  : (panel.mark === "" ? [panel.badgeText] : [panel.badgeText, panel.mark])
                                    delegate: Rectangle {
                                        id: badgeBox
                                        required property string modelData
                                        implicitWidth: badge.implicitWidth + 12
                                        implicitHeight: badge.implicitHeight + 4
                                        radius: 6
                                        color: modelData === "LUNAS" ? Theme.success : (modelData === "JATUH TEMPO" ? Theme.error : Theme.warning)
                                        Label { id: badge; anchors.centerIn: parent; text: badgeBox.modelData; font.pixelSize: 10; font.weight: Font.Bold; color: Theme.onAccent }
                                    }
                                }
                            }
                            Label { text: panel.subtitle; font.pixelSize: 12; color: panel.hasRemaining ? Theme.error : Theme.success }
                        }
                        AppIcon { name: panel.expanded ? "arrowUp" : "chevronDown"; size: 18; color: Theme.subtleText }
                        Accessible.role: Accessible.Button
                        Accessible.name: panel.invoiceText
                        Accessible.onPressAction: panel.expanded = !panel.expanded
                        TapHandler { onTapped: panel.expanded = !panel.expanded }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        visible: panel.expanded
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; text: panel.createdText; font.pixelSize: 12; color: Theme.subtleText }
                            Label {
                                visible: panel.dueText !== ""
                                text: panel.dueText
                                font.pixelSize: 12
                                font.weight: panel.overdue ? Font.Bold : Font.Normal
                                color: panel.overdue ? Theme.error : Theme.subtleText
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; text: "📦 Detail Item Belanja:"; font.weight: Font.DemiBold; color: Theme.text }
                            Label { text: "(Klik item untuk detail)"; font.pixelSize: 11; color: Theme.hintText }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: linesColumn.implicitHeight + 16
                            radius: 8
                            color: Theme.mutedSurface
                            ColumnLayout {
                                id: linesColumn
                                x: 8; y: 8
                                width: parent.width - 16
                                spacing: 4
                                Repeater {
                                    model: panel.lines
                                    delegate: Rectangle {
                                        id: lineRow
                                        required property var modelData
                                        required property int index
                                        objectName: "invoiceLine" + panel.index + "_" + index
                                        Layout.fillWidth: true
                                        implicitHeight: 30
                                        color: lineTap.hovered ? Theme.tileHover : Theme.transparent
                                        radius: 6
                                        RowLayout {
                                            anchors.fill: parent
                                            anchors.leftMargin: 4
                                            anchors.rightMargin: 4
                                            AppIcon { name: "info"; size: 14; color: Theme.accent }
                                            Label { Layout.fillWidth: true; text: lineRow.modelData.text; color: Theme.text; elide: Text.ElideRight }
                                            Label { text: lineRow.modelData.amountText; font.weight: Font.DemiBold; color: Theme.text }
                                        }
                                        HoverHandler { id: lineTap }
                                        Accessible.role: Accessible.Button
                                        Accessible.name: lineRow.modelData.text
                                        Accessible.onPressAction: sheet.screen.showItemDetailModal(panel.index, lineRow.index)
                                        TapHandler { onTapped: sheet.screen.showItemDetailModal(panel.index, lineRow.index) }
                                    }
                                }
                                Label {
                                    Layout.fillWidth: true
                                    visible: panel.lines.length === 0
                                    text: panel.noLinesText
                                    wrapMode: Text.Wrap
                                    color: Theme.secondaryText
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Button {
                                objectName: "invoiceDetail" + panel.index
                                Layout.fillWidth: true
                                text: "Detail && Riwayat" // "&&": one ampersand, no mnemonic
                                Accessible.name: "Detail & Riwayat"
                                flat: true
                                onClicked: sheet.screen.showDetailModal(panel.index)
                            }
                            Button {
                                objectName: "invoicePay" + panel.index
                                Layout.fillWidth: true
                                visible: panel.canPay
                                text: "Bayar Nota Ini"
                                highlighted: true
                                Material.accent: Theme.accent
                                onClicked: {
                                    const row = panel.index
                                    sheet.close()
                                    sheet.screen.payPanel(row)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
