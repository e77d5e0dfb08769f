import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The product's variant, add-ons and notes before it goes into the cart.
BottomSheet {
    id: sheet
    objectName: "customizationSheet"
    property PosTerminalScreen terminal
    readonly property var custom: terminal ? terminal.cart.customization : ({})

    fixedHeight: Math.min(roomHeight, content.implicitHeight + 56)
    onAboutToShow: notes.text = ""

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 24
        clip: true
        ColumnLayout {
            id: content
            x: 20
            width: parent.width - 40
            spacing: 8
            Label { text: sheet.custom.name || ""; font.pixelSize: 20; font.weight: Font.Bold; color: Theme.text; Layout.fillWidth: true; wrapMode: Text.Wrap }
            Label { visible: text !== ""; text: sheet.custom.description || ""; color: Theme.subtleText; Layout.fillWidth: true; wrapMode: Text.Wrap }

            Label { visible: (sheet.custom.variants || []).length > 0; text: "Pilih Varian"; font.weight: Font.Bold; color: Theme.text; Layout.topMargin: 6 }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: sheet.custom.variants || []
                    PosChip {
                        required property var modelData
                        required property int index
                        objectName: "variantChip_" + index
                        text: modelData.label
                        selected: modelData.selected
                        onClicked: sheet.terminal.cart.chooseVariant(index)
                    }
                }
            }

            Label { visible: (sheet.custom.addons || []).length > 0; text: "Tambahan (Addons)"; font.weight: Font.Bold; color: Theme.text; Layout.topMargin: 6 }
            Repeater {
                model: sheet.custom.addons || []
                CheckDelegate {
                    required property var modelData
                    required property int index
                    objectName: "addonRow_" + index
                    Accessible.name: modelData.name
                    Layout.fillWidth: true
                    checked: modelData.ticked
                    onToggled: sheet.terminal.cart.toggleAddon(index, checked)
                    contentItem: Column {
                        Label { text: modelData.name; color: Theme.text }
                        Label { text: modelData.priceText; color: Theme.subtleText; font.pixelSize: 12 }
                    }
                }
            }

            Label { text: "Catatan Tambahan"; font.weight: Font.Bold; color: Theme.text; Layout.topMargin: 6 }
            TextField {
                id: notes
                objectName: "customNotes"
                Accessible.name: "Catatan Tambahan"
                Layout.fillWidth: true
                placeholderText: "Contoh: Less sugar, extra ice..."
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                Label { Layout.fillWidth: true; text: "Harga Item"; color: Theme.subtleText }
                Label { objectName: "customPrice"; text: sheet.custom.priceText || ""; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.accent }
            }
            Button {
                objectName: "customConfirm"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                highlighted: true
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                Material.elevation: 0
                text: "Tambah ke Keranjang"
                font.weight: Font.Bold
                onClicked: {
                    const typed = notes.text
                    sheet.close()
                    sheet.terminal.cart.confirmCustomization(typed)
                }
            }
        }
    }
}
