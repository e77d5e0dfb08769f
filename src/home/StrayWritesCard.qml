import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Transaksi Belum Pasti" on the hub: unsettled writes to be seen outside the terminal, each with
// what is known of it and who takes it up (the terminal, the kasbon page, or nothing any more).
// The cashier looks for it in the sales history, then may let it go for good after a confirmation.
ElevatedCard {
    id: card
    objectName: "strayWritesCard"
    property HomeScreen screen
    readonly property var writes: screen ? screen.strayWrites : []
    visible: writes.length > 0
    Layout.fillWidth: true
    Layout.preferredHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppIcon { name: "warning"; size: 24; color: Theme.warning }
            Label {
                Layout.fillWidth: true
                text: "Transaksi Belum Pasti"
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.text
            }
        }
        Label {
            Layout.fillWidth: true
            text: "Jawaban server untuk transaksi berikut tidak pernah diterima. Transaksi ini mungkin sudah "
                  + "tersimpan: periksa di riwayat transaksi sebelum mencatatnya lagi."
            wrapMode: Text.Wrap
            color: Theme.subtleText
        }
        Repeater {
            model: card.writes
            ColumnLayout {
                id: row
                objectName: "strayWrite" + index
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 4
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.title
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    color: Theme.text
                }
                Label {
                    Layout.fillWidth: true
                    text: row.modelData.detail
                    wrapMode: Text.WrapAnywhere
                    color: Theme.subtleText
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "strayCheck" + row.index
                        text: "Periksa Riwayat"
                        flat: true
                        onClicked: card.screen.checkStrayWrite()
                    }
                    Button {
                        objectName: "strayLetGo" + row.index
                        text: "Lepaskan"
                        flat: true
                        Material.foreground: Theme.error
                        onClicked: {
                            letGoDialog.storeKey = row.modelData.storeKey
                            letGoDialog.question = row.modelData.letGoQuestion
                            letGoDialog.open()
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: letGoDialog
        objectName: "letGoDialog"
        property string storeKey
        property string question
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(440, (parent ? parent.width : 440) - 32)
        title: "Lepaskan Transaksi"
        Label {
            width: parent.width
            text: letGoDialog.question
            wrapMode: Text.Wrap
            color: Theme.text
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            Button {
                objectName: "letGoYes"
                text: "Ya, Lepaskan"
                flat: true
                Material.foreground: Theme.error
                onClicked: letGoDialog.accept()
            }
            Button { objectName: "letGoNo"; text: "Batal"; flat: true; onClicked: letGoDialog.reject() }
        }
        onAccepted: card.screen.letGoStrayWrite(storeKey)
    }
}
