import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The open shift: its header card, the blind-close notice and the close. No amount is shown
// but what the cashier types.
ColumnLayout {
    id: view
    objectName: "activeShiftView"
    required property ShiftManagementScreen screen
    spacing: 16

    Rectangle {
        objectName: "activeShiftCard"
        Layout.fillWidth: true
        Layout.preferredHeight: rows.implicitHeight + 40
        radius: 16
        color: Theme.accent

        ColumnLayout {
            id: rows
            anchors.fill: parent
            anchors.margins: 20
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label { text: "SHIFT AKTIF"; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.onAccent }
                Rectangle {
                    objectName: "shiftModeBadge"
                    radius: 6
                    color: view.screen.restoHeader ? Theme.accentWarm : Theme.blueGrey
                    implicitWidth: badge.implicitWidth + 14
                    implicitHeight: badge.implicitHeight + 6
                    Label {
                        id: badge
                        anchors.centerIn: parent
                        text: view.screen.restoHeader ? "RESTO" : "WALK-IN"
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: Theme.onAccent
                    }
                }
                Item { Layout.fillWidth: true }
                Label { text: "ID: " + view.screen.shiftIdText; color: Theme.onAccent }
            }
            Label { objectName: "shiftStart"; text: "Mulai: " + view.screen.startText; color: Theme.onAccent }
            Label { text: "Kasir: " + view.screen.cashierName; color: Theme.onAccent }
            Label {
                text: "Mode POS: " + (view.screen.restoHeader ? "Restoran (Meja)" : "Walk-in (Retail)")
                color: Theme.onAccent
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: notice.implicitHeight + 28
        radius: 12
        color: Theme.withAlpha(Theme.warning, 0.12)
        border.color: Theme.withAlpha(Theme.warning, 0.5)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10
            AppIcon { name: "info"; size: 22; color: Theme.warning; Layout.alignment: Qt.AlignTop }
            Label {
                id: notice
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "Fitur Tutup Buku Blind Close aktif. Harap hitung dan masukkan seluruh uang tunai yang ada di laci kasir secara manual."
                color: Theme.text
            }
        }
    }

    Label { text: "Tutup Shift"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }

    ElevatedCard {
        Layout.fillWidth: true
        Layout.preferredHeight: closeFields.implicitHeight + 40
        ColumnLayout {
            id: closeFields
            anchors.fill: parent
            anchors.margins: 20
            spacing: 10
            Label { text: "Uang Kas Akhir di Laci"; font.weight: Font.DemiBold; color: Theme.text }
            AmountField {
                objectName: "closeCashField"
                Accessible.name: "Total uang tunai di laci"
                Layout.fillWidth: true
                placeholderText: "Masukkan total uang tunai"
                text: view.screen.closeCash
                onTextEdited: view.screen.closeCash = text
            }
            Label {
                objectName: "closePendingNotice"
                Layout.fillWidth: true
                visible: text !== ""
                text: view.screen.pendingNotice
                wrapMode: Text.Wrap
                color: Theme.late
            }
            WriteButton {
                objectName: "closeShiftButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.preferredHeight: 52
                text: "Tutup Shift Sekarang"
                font.weight: Font.Bold
                Material.background: Theme.error
                Material.foreground: Theme.onAccent
                onTaken: view.screen.closeShift()
            }
        }
    }
}
