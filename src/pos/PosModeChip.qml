import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The POS mode chip and its menu: Walk-in, Resto, Retail, the current one marked.
Rectangle {
    id: chip
    objectName: "modeChip"
    property PosTerminalScreen terminal
    readonly property int mode: terminal ? terminal.currentRestoMode : 0
    readonly property color tone: mode === 1 ? Theme.resto : (mode === 2 ? Theme.retail : Theme.accent)
    radius: 8
    color: Theme.withAlpha(tone, 0.1)
    border.color: tone
    implicitWidth: modeRow.implicitWidth + 16
    implicitHeight: 30
    ToolTip.visible: modeMouse.containsMouse
    ToolTip.text: "Ubah Mode POS"
    Row {
        id: modeRow
        anchors.centerIn: parent
        spacing: 4
        AppIcon { name: chip.mode === 1 ? "restaurant" : (chip.mode === 2 ? "barcode" : "bag"); size: 16; color: chip.tone; anchors.verticalCenter: parent.verticalCenter }
        Label { text: chip.terminal ? chip.terminal.modeLabel : ""; font.pixelSize: 12; font.weight: Font.Bold; color: chip.tone; anchors.verticalCenter: parent.verticalCenter }
        AppIcon { name: "chevronDown"; size: 14; color: chip.tone; anchors.verticalCenter: parent.verticalCenter }
    }
    CardTapArea { id: modeMouse; anchors.fill: parent; accessibleName: "Ubah Mode POS"; hoverEnabled: true; onClicked: modeMenu.popup(0, chip.height) }
    Menu {
        id: modeMenu
        objectName: "modeMenu"
        // The style's menu is 200 px whatever its items hold: as wide as the widest item.
        width: {
            let widest = implicitWidth
            for (let i = 0; i < count; ++i)
                widest = Math.max(widest, itemAt(i).implicitWidth + leftPadding + rightPadding)
            return widest
        }
        Repeater {
            model: [{ value: 0, text: "Mode Walk-in", icon: "bag" },
                    { value: 1, text: "Mode Resto", icon: "restaurant" },
                    { value: 2, text: "Mode Retail (Barcode)", icon: "barcode" }]
            MenuItem {
                required property var modelData
                objectName: "modeItem_" + modelData.value
                text: modelData.text
                checkable: true
                checked: chip.mode === modelData.value
                onTriggered: chip.terminal.changePosMode(modelData.value)
            }
        }
    }
}
