import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The open form: branch, opening cash, POS mode and "Buka Shift Sekarang".
ColumnLayout {
    id: form
    objectName: "shiftOpenForm"
    required property ShiftManagementScreen screen
    spacing: 16

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "shop"; size: 64; color: Theme.accent }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Shift Belum Dibuka"
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.accent
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Silakan masukkan jumlah modal uang kas awal di laci untuk memulai penjualan hari ini."
            color: Theme.subtleText
        }
    }

    ElevatedCard {
        Layout.fillWidth: true
        Layout.preferredHeight: fields.implicitHeight + 40

        ColumnLayout {
            id: fields
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10

            Label {
                visible: form.screen.showsBranchPicker
                text: "Pilih Cabang Toko"
                font.weight: Font.DemiBold
                color: Theme.text
            }
            RowLayout {
                visible: form.screen.showsBranchPicker
                Layout.fillWidth: true
                spacing: 8
                AppIcon { name: "shop"; size: 20; color: Theme.fieldIcon }
                AppComboBox {
                    objectName: "branchPicker"
                    label: "Cabang"
                    Layout.fillWidth: true
                    model: form.screen.branchOptions
                    textRole: "label"
                    valueRole: "value"
                    enabled: count > 0
                    currentIndex: form.screen.selectedBranchIndex
                    displayText: currentIndex < 0 ? "" : currentText
                    onActivated: index => form.screen.chooseBranchAt(index)
                }
            }

            Label { text: "Modal Awal Kasir (Cash)"; font.weight: Font.DemiBold; color: Theme.text }
            AmountField {
                objectName: "openCashField"
                Accessible.name: "Modal Awal Kasir (Cash)"
                Layout.fillWidth: true
                text: form.screen.openCash
                onTextEdited: form.screen.openCash = text
            }

            Label { text: "Mode POS"; font.weight: Font.DemiBold; color: Theme.text }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ShiftModeTile {
                    objectName: "modeWalkIn"
                    Layout.fillWidth: true
                    title: "Walk-in / Retail"
                    line: "Penjualan langsung"
                    iconName: "bag"
                    chosen: form.screen.restoMode === 0
                    onClicked: form.screen.restoMode = 0
                }
                ShiftModeTile {
                    objectName: "modeResto"
                    Layout.fillWidth: true
                    title: "Mode Restoran"
                    line: "Pesan, meja & bayar"
                    iconName: "restaurant"
                    chosen: form.screen.restoMode === 1
                    onClicked: form.screen.restoMode = 1
                }
            }

            // An opening kept from before, whose outcome is not known yet.
            Label {
                objectName: "openPendingNotice"
                Layout.fillWidth: true
                visible: text !== ""
                text: form.screen.pendingNotice
                wrapMode: Text.Wrap
                color: Theme.late
            }

            WriteButton {
                objectName: "openShiftButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.preferredHeight: 52
                text: "Buka Shift Sekarang"
                font.weight: Font.Bold
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                onTaken: form.screen.openShiftNow()
            }
        }
    }
}
