import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Pembayaran Kas Bon": a payment on one kasbon. The form holds the input; this only lays out.
BottomSheet {
    id: sheet
    objectName: "repaymentSheet"
    required property KasbonRepaymentForm form

    Connections {
        target: sheet.form
        function onFinished() { sheet.close() }
    }
    onAboutToHide: sheet.form.sheetClosed()

    Flickable {
        id: flick
        width: parent.width
        contentHeight: column.implicitHeight + 24
        height: Math.min(contentHeight, sheet.roomHeight - 36)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            width: flick.width - 40
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; text: "Pembayaran Kas Bon"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }
                ToolButton {
                    objectName: "repaymentClose"
                    Accessible.name: "Tutup"
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.subtleText } }
                    onClicked: sheet.close()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: summary.implicitHeight + 24
                radius: 12
                color: Theme.accentSoft
                RowLayout {
                    id: summary
                    anchors.fill: parent
                    anchors.margins: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { Layout.fillWidth: true; text: sheet.form.customerName; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                        Label { Layout.fillWidth: true; text: sheet.form.invoiceText; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
                    }
                    ColumnLayout {
                        spacing: 2
                        Label { Layout.alignment: Qt.AlignRight; text: "Sisa Kasbon"; font.pixelSize: 12; color: Theme.subtleText }
                        Label { objectName: "repaymentRemaining"; Layout.alignment: Qt.AlignRight; text: sheet.form.remainingText; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.error }
                    }
                }
            }

            Rectangle {
                objectName: "repaymentError"
                Layout.fillWidth: true
                visible: sheet.form.errorText !== ""
                implicitHeight: errorLabel.implicitHeight + 20
                radius: 10
                color: Theme.withAlpha(Theme.error, 0.08)
                border.color: Theme.withAlpha(Theme.error, 0.3)
                Label {
                    id: errorLabel
                    anchors.fill: parent
                    anchors.margins: 10
                    text: sheet.form.errorText
                    wrapMode: Text.Wrap
                    color: Theme.error
                }
            }

            Label { text: "Pilih Quick Nominal Pelunasan:"; font.weight: Font.DemiBold; color: Theme.text }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                // The shares outlined, the full amount filled: none reads as chosen before a press.
                Repeater {
                    model: [
                        { text: "25%", share: 0.25 },
                        { text: "50%", share: 0.5 },
                        { text: "75%", share: 0.75 }
                    ]
                    delegate: Button {
                        id: share
                        required property var modelData
                        required property int index
                        objectName: "quick" + index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: modelData.text
                        flat: true
                        Material.foreground: Theme.keyCap
                        background: Rectangle {
                            implicitHeight: 36
                            radius: 4
                            color: Theme.withAlpha(Theme.keyCap, share.down ? 0.14 : share.hovered ? 0.06 : 0)
                            border.color: Theme.keyCap
                            border.width: 1
                        }
                        onClicked: sheet.form.setQuickAmount(modelData.share)
                    }
                }
                Button {
                    objectName: "quick3"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "100% Lunas"
                    highlighted: true
                    Material.accent: Theme.keyCap
                    onClicked: sheet.form.setQuickAmount(1.0)
                }
            }

            AmountField {
                id: amountField
                objectName: "repaymentAmount"
                Accessible.name: "Nominal Pembayaran (Rp)"
                Layout.fillWidth: true
                placeholderText: "Contoh: 50000"
                text: sheet.form.amountText
                onTextEdited: sheet.form.amountText = text
                Label { x: 12; y: -8; text: "Nominal Pembayaran (Rp)"; font.pixelSize: 11; color: Theme.subtleText; background: Rectangle { color: Theme.surface } }
            }

            Rectangle {
                objectName: "repaymentEstimate"
                Layout.fillWidth: true
                implicitHeight: estimate.implicitHeight + 24
                radius: 12
                color: sheet.form.paysOff ? Theme.withAlpha(Theme.success, 0.1) : Theme.mutedSurface
                border.color: sheet.form.paysOff ? Theme.success : Theme.divider
                RowLayout {
                    id: estimate
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    AppIcon { name: sheet.form.paysOff ? "checkCircle" : "wallet"; size: 22; color: sheet.form.paysOff ? Theme.success : Theme.subtleText }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            text: sheet.form.paysOff ? "Status Setelah Simpan: LUNAS ✨" : "Estimasi Sisa Piutang Real-time:"
                            font.weight: Font.DemiBold
                            color: sheet.form.paysOff ? Theme.success : Theme.text
                        }
                        Label {
                            objectName: "repaymentEstimateText"
                            text: sheet.form.estimateText
                            font.weight: Font.Bold
                            color: sheet.form.paysOff ? Theme.success : Theme.error
                        }
                    }
                }
            }

            Label { text: "Metode Pembayaran:"; font.weight: Font.DemiBold; color: Theme.text }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [
                        { text: "Tunai (Cash)", code: "cash" },
                        { text: "QRIS / Transfer", code: "qris" },
                        { text: "EDC / Debit", code: "edc" }
                    ]
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        readonly property bool chosen: sheet.form.method === modelData.code
                        objectName: "method_" + modelData.code
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        implicitHeight: 40
                        radius: 20
                        color: chosen ? Theme.accent : Theme.surface
                        border.color: chosen ? Theme.accent : Theme.border
                        Label {
                            anchors.centerIn: parent
                            text: chip.modelData.text
                            color: chip.chosen ? Theme.onAccent : Theme.text
                            font.weight: Font.DemiBold
                            font.pixelSize: 13
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: chip.modelData.text
                        Accessible.checkable: true
                        Accessible.checked: chip.chosen
                        Accessible.onPressAction: sheet.form.method = chip.modelData.code
                        TapHandler { onTapped: sheet.form.method = chip.modelData.code }
                    }
                }
            }

            TextField {
                objectName: "repaymentNotes"
                Accessible.name: "Catatan Pembayaran"
                Layout.fillWidth: true
                placeholderText: "Catatan Pembayaran (Opsional) — Misal: Cicilan ke-2, transfer via BCA"
                text: sheet.form.notes
                onTextEdited: sheet.form.notes = text
            }

            KasbonSaveButton {
                objectName: "repaymentSave"
                Layout.fillWidth: true
                saving: sheet.form.saving
                label: "SIMPAN PEMBAYARAN KASBON"
                busyLabel: "Memproses..."
                onTaken: sheet.form.submit()
            }
        }
    }
}
