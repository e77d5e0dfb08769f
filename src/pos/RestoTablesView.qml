import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "POS Restoran (Meja)": the grid of tables, free and occupied, with its own title bar. While a
// table's write is on its way or unsettled, back, the mode switch and the tables wait.
Rectangle {
    id: view
    readonly property Flickable list: grid
    objectName: "restoTablesView"
    property PosTerminalScreen terminal
    property real windowWidth: width
    readonly property bool held: terminal !== null && terminal.tableRoads.busy
    signal printerRequested()
    color: Theme.pageBackground

    // The page lies over the terminal's catalog: every click and wheel inside it stops here.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 60
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                spacing: 6
                ToolButton {
                    Accessible.name: "Kembali"
                    objectName: "tablesPageBack"
                    enabled: !view.held
                    opacity: enabled ? 1 : 0.4
                    onClicked: ApplicationWindow.window.popPage() // qmllint disable type
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.text } }
                }
                Label { text: "POS Restoran (Meja)"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.accent }
                PosModeChip { terminal: view.terminal; enabled: !view.held }
                Item { Layout.fillWidth: true }
                ToolButton {
                    Accessible.name: "Pengaturan Printer"
                    objectName: "tablesPrinter"
                    onClicked: view.printerRequested()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "printer"; size: 22; color: Theme.text } }
                }
                ToolButton {
                    Accessible.name: "Muat Ulang"
                    objectName: "tablesRefresh"
                    onClicked: view.terminal.fetchTables()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.text } }
                }
            }
        }
        // A table write settled while another receipt was open: each message stays until read.
        Repeater {
            model: view.terminal.tables.settled
            delegate: Rectangle {
                id: note
                required property int index
                required property var modelData
                objectName: "tableSettled" + index
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 10
                implicitHeight: noteRow.implicitHeight + 16
                radius: 10
                color: Theme.mutedSurface
                border.color: Theme.warning
                RowLayout {
                    id: noteRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    AppIcon { name: "warning"; size: 20; color: Theme.warning }
                    Label {
                        objectName: "tableSettledText" + note.index
                        Layout.fillWidth: true
                        text: note.modelData.text
                        wrapMode: Text.Wrap
                        color: Theme.text
                    }
                    Button {
                        objectName: "tableSettledReceipt" + note.index
                        visible: note.modelData.hasReceipt
                        text: "Lihat Struk"
                        flat: true
                        Material.foreground: Theme.accent
                        Accessible.name: "Lihat Struk: " + note.modelData.text
                        onClicked: view.terminal.tables.openSettledReceipt(note.index)
                    }
                    Button {
                        objectName: "tableSettledSeen" + note.index
                        text: "Sudah Dibaca"
                        flat: true
                        Accessible.name: "Sudah Dibaca: " + note.modelData.text
                        onClicked: view.terminal.tables.dismissSettled(note.index)
                    }
                }
            }
        }
        // The grid kept from an earlier read while the latest failed: said so, with its time.
        ReadAgainNote {
            objectName: "tablesReadNote"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            text: view.terminal.tables.list.length > 0 ? view.terminal.tables.listReadNote : ""
            retrying: view.terminal.tables.isLoading
            onRetry: view.terminal.fetchTables()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: view.terminal.tables.isLoading; visible: running }
            // No tables known: a failed read is never "Tidak Ada Meja Aktif".
            ListUnread {
                objectName: "tablesUnread"
                anchors.centerIn: parent
                z: 1 // above the empty grid, which would take the press
                visible: !view.terminal.tables.isLoading && view.terminal.tables.list.length === 0
                         && view.terminal.tables.listError !== ""
                what: "Daftar meja"
                reason: view.terminal.tables.listError
                onRetry: view.terminal.fetchTables()
            }
            Column {
                objectName: "tablesEmpty"
                anchors.centerIn: parent
                spacing: 8
                visible: !view.terminal.tables.isLoading && view.terminal.tables.list.length === 0
                         && view.terminal.tables.listError === "" && view.terminal.tables.listAnswered
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "table"; size: 56; color: Theme.subtleText }
                Label { anchors.horizontalCenter: parent.horizontalCenter; text: "Tidak Ada Meja Aktif"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text }
                Label { anchors.horizontalCenter: parent.horizontalCenter; text: "Daftarkan meja di cabang Anda melalui web admin."; color: Theme.subtleText }
            }
            GridView {
                id: grid
                objectName: "tablesGrid"
                visible: !view.terminal.tables.isLoading
                anchors.fill: parent
                anchors.margins: 11
                readonly property int columns: view.terminal.tables.gridColumns(view.windowWidth)
                cellWidth: width / columns
                cellHeight: (cellWidth - 10) / view.terminal.tables.gridAspect(view.windowWidth) + 10
                clip: true
                model: view.terminal.tables.list
                delegate: Item {
                    id: cell
                    required property int index
                    required property var modelData
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Rectangle {
                        id: card
                        objectName: "table_" + cell.modelData.name
                        anchors.fill: parent
                        anchors.margins: 5
                        radius: 14
                        color: cell.modelData.occupied ? Theme.tableBusy : Theme.surface
                        border.color: cell.modelData.occupied ? Theme.tableBusyBorder : Theme.tableFreeBorder
                        readonly property color tone: cell.modelData.occupied ? Theme.resto : Theme.tableFree
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 6
                            RowLayout {
                                Layout.fillWidth: true
                                Rectangle { width: 10; height: 10; radius: 5; color: card.tone }
                                Label { Layout.fillWidth: true; text: cell.modelData.name; font.weight: Font.Bold; font.pixelSize: 15; elide: Text.ElideRight; color: Theme.text }
                                AppIcon { visible: cell.modelData.heldText !== ""; name: "warning"; size: 16; color: Theme.warning }
                            }
                            // A kept write of uncertain outcome holds the table: said before pay is pressed.
                            Label {
                                objectName: "tableHeld_" + cell.modelData.name
                                visible: cell.modelData.heldText !== ""
                                Layout.fillWidth: true
                                text: cell.modelData.heldText
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                                color: Theme.text
                            }
                            Item { Layout.fillHeight: true; Layout.fillWidth: true
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: Math.min(parent.height, 64); height: width; radius: width / 2
                                    color: Theme.withAlpha(card.tone, 0.12)
                                    AppIcon { anchors.centerIn: parent; name: "table"; size: parent.width * 0.55; color: card.tone }
                                }
                            }
                            Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: cell.modelData.firstLine; elide: Text.ElideRight; color: Theme.subtleText }
                            Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: cell.modelData.secondLine; font.weight: Font.Bold
                                    color: cell.modelData.occupied ? Theme.resto : Theme.tableFree }
                        }
                        CardTapArea { anchors.fill: parent; accessibleName: cell.modelData.heldText !== "" ? cell.modelData.name + ", " + cell.modelData.heldText : cell.modelData.name; enabled: !view.held; onClicked: view.terminal.tapTable(cell.index) }
                    }
                }
            }
        }
    }
}
