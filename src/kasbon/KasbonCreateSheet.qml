import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Catat Kas Bon Baru": a new kasbon by hand. The form holds the input; this only lays out.
BottomSheet {
    id: sheet
    objectName: "createKasbonSheet"
    required property KasbonCreateForm form

    Connections {
        target: sheet.form
        function onFinished() { sheet.close() }
    }
    onAboutToHide: sheet.form.sheetClosed()

    component IconField: TextField {
        id: field
        property string icon
        property string caption
        Layout.fillWidth: true
        placeholderText: caption
        Accessible.name: caption
        leftPadding: 40
        AppIcon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: field.icon; size: 18; color: Theme.fieldIcon }
    }

    DatePickerDialog {
        id: picker
        initial: sheet.form.pickerInitial
        first: sheet.form.pickerFirst
        last: sheet.form.pickerLast
        onPicked: (year, month, day) => sheet.form.pickDay(year, month, day)
    }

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
                Label { Layout.fillWidth: true; text: "Catat Kas Bon Baru"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.text }
                ToolButton {
                    objectName: "createClose"
                    Accessible.name: "Tutup"
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.subtleText } }
                    onClicked: sheet.close()
                }
            }

            IconField {
                objectName: "createName"
                icon: "user"
                caption: "Nama Pelanggan *"
                text: sheet.form.customerName
                onTextEdited: sheet.form.customerName = text
            }
            IconField {
                objectName: "createPhone"
                icon: "phone"
                caption: "Nomor HP Pelanggan"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: sheet.form.phone
                onTextEdited: sheet.form.phone = text
            }
            AmountField {
                objectName: "createAmount"
                Accessible.name: "Nominal Kas Bon (Rp)"
                Layout.fillWidth: true
                icon: "wallet"
                placeholderText: "Nominal Kas Bon (Rp) *"
                text: sheet.form.amountText
                onTextEdited: sheet.form.amountText = text
            }

            Rectangle {
                objectName: "createDueDate"
                Layout.fillWidth: true
                implicitHeight: dueRow.implicitHeight + 24
                radius: 10
                color: Theme.surface
                border.color: Theme.fieldBorder
                RowLayout {
                    id: dueRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    AppIcon { name: "calendar"; size: 20; color: Theme.accent }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: "Tanggal Jatuh Tempo"; font.pixelSize: 12; color: Theme.subtleText }
                        Label { objectName: "createDueText"; text: sheet.form.dueDateText; font.weight: Font.Bold; color: Theme.text }
                    }
                    AppIcon { name: "chevronRight"; size: 18; color: Theme.subtleText }
                }
                Accessible.role: Accessible.Button
                Accessible.name: "Tanggal Jatuh Tempo: " + sheet.form.dueDateText
                Accessible.onPressAction: picker.show()
                TapHandler { onTapped: picker.show() }
            }

            IconField {
                objectName: "createNotes"
                icon: "edit"
                caption: "Keterangan / Detail Barang — Misal: Sembako, rokok, snack"
                text: sheet.form.notes
                onTextEdited: sheet.form.notes = text
            }

            KasbonSaveButton {
                objectName: "createSave"
                Layout.fillWidth: true
                saving: sheet.form.saving
                label: "SIMPAN KAS BON BARU"
                busyLabel: "Menyimpan..."
                onTaken: sheet.form.submit()
            }
        }
    }
}
