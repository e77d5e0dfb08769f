import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Terapkan Diskon POS": rupiah or percent; the terminal refuses a discount out of bounds.
AppDialog {
    id: dialog
    objectName: "discountDialog"
    property PosTerminalScreen terminal
    property string kind: "fixed"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, (parent ? parent.width : 400) - 32)
    modal: true
    title: "Terapkan Diskon POS"
    defaultButton: applyButton
    Material.accent: Theme.accent
    // An amount in rupiah is no percent: switched over, a value the other kind refuses goes.
    onKindChanged: if (AmountText.refusal(valueField.text, kind === "percent") !== "") valueField.text = ""
    onAboutToShow: {
        kind = terminal.cart.discountType === "percent" ? "percent" : "fixed"
        valueField.text = terminal.cart.discountInitialText()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        RowLayout {
            spacing: 6
            PosChip { objectName: "discountFixed"; text: "Rupiah (Rp)"; selected: dialog.kind === "fixed"; onClicked: dialog.kind = "fixed" }
            PosChip { objectName: "discountPercent"; text: "Persentase (%)"; selected: dialog.kind === "percent"; onClicked: dialog.kind = "percent" }
        }
        Label { text: dialog.kind === "fixed" ? "Diskon (Rupiah)" : "Diskon (%)"; color: Theme.subtleText }
        AmountField {
            id: valueField
            objectName: "discountValueField"
            Accessible.name: dialog.kind === "fixed" ? "Diskon (Rupiah)" : "Diskon (%)"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            percent: dialog.kind === "percent"
            prefixShown: !percent
            // The "%" gives way to what the field says of a refused key.
            readonly property bool suffixShown: percent && refusalShown === ""
            rightPadding: suffixShown ? 30 : echoRoom
            Label { visible: valueField.suffixShown; text: "%"; anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; color: Theme.subtleText }
        }
    }
    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "discountRemove"
            text: "Hapus Diskon"
            flat: true
            Material.foreground: Theme.error
            onClicked: { dialog.terminal.cart.removeDiscount(); dialog.close() }
        }
        Button {
            id: applyButton
            objectName: "discountApply"
            text: "Terapkan"
            highlighted: true
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            Material.background: Theme.accent
            Material.foreground: Theme.onAccent
            Material.elevation: 0
            onClicked: if (dialog.terminal.cart.applyDiscount(valueField.text, dialog.kind)) dialog.close()
        }
    }
}
