import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Who performs a service: for a new line, or to change the employee of a line in the cart.
BottomSheet {
    id: sheet
    objectName: "employeePicker"
    property PosTerminalScreen terminal
    property string search: ""
    property var rows: []
    readonly property bool forLine: terminal ? terminal.cart.pickerForLine : false
    function refreshRows() { rows = terminal ? terminal.cart.employeesFor(search) : [] }

    fixedHeight: (parent ? parent.height : 600) * 0.7
    onAboutToShow: { search = ""; searchField.text = ""; refreshRows() }
    onSearchChanged: refreshRows()

    Connections {
        target: sheet.terminal ? sheet.terminal.cart : null
        function onEmployeesChanged() { if (!sheet.terminal.cart.isLoadingEmployees) sheet.refreshRows() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 12
        spacing: 8
        RowLayout {
            spacing: 10
            Rectangle {
                width: 40; height: 40; radius: 10
                color: Theme.withAlpha(Theme.employee, 0.12)
                AppIcon { anchors.centerIn: parent; name: "badge"; size: 22; color: Theme.employee }
            }
            ColumnLayout {
                spacing: 0
                Label { text: sheet.forLine ? "Ubah Pegawai Pengerja" : "Pilih Karyawan / Pegawai Pengerja"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text }
                Label { text: sheet.terminal ? sheet.terminal.cart.pickerTitle : ""; color: Theme.subtleText }
            }
        }
        TextField {
            id: searchField
            objectName: "employeeSearch"
            Accessible.name: "Cari nama pegawai"
            Layout.fillWidth: true
            placeholderText: sheet.forLine ? "Cari nama pegawai..." : "Cari nama pegawai / capster / barber..."
            onTextEdited: sheet.search = text
        }
        ItemDelegate {
            objectName: "employeeNone"
            Layout.fillWidth: true
            text: sheet.forLine ? "Hapus Pegawai (Tanpa Pegawai)" : "Tanpa Karyawan / Skip"
            onClicked: {
                sheet.close()
                if (sheet.forLine)
                    sheet.terminal.cart.setLineEmployee(-1)
                else
                    sheet.terminal.cart.pickEmployee(-1)
            }
        }
        Label { visible: !sheet.forLine; text: "DAFTAR PEGAWAI TERSEDIA"; font.pixelSize: 11; font.weight: Font.Bold; color: Theme.subtleText }
        BusyIndicator { visible: !sheet.forLine && sheet.terminal && sheet.terminal.cart.isLoadingEmployees; Layout.alignment: Qt.AlignHCenter }
        ColumnLayout {
            visible: !sheet.forLine && sheet.terminal && !sheet.terminal.cart.isLoadingEmployees && sheet.rows.length === 0
            Layout.alignment: Qt.AlignHCenter
            Label { text: "Tidak ada pegawai ditemukan."; color: Theme.subtleText; Layout.alignment: Qt.AlignHCenter }
            Button {
                objectName: "employeeReload"
                text: "Muat Ulang"
                Layout.alignment: Qt.AlignHCenter
                onClicked: sheet.terminal.cart.reloadEmployees()
            }
        }
        ListView {
            objectName: "employeeList"
            visible: !(sheet.terminal && sheet.terminal.cart.isLoadingEmployees && !sheet.forLine)
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: sheet.rows
            delegate: Rectangle {
                required property var modelData
                required property int index
                readonly property bool current: sheet.forLine && modelData.id === sheet.terminal.cart.pickerCurrentEmployee
                objectName: "employeeRow_" + index
                width: ListView.view.width
                height: 56
                radius: 10
                color: current ? Theme.withAlpha(Theme.employee, 0.08) : Theme.surface
                border.color: current ? Theme.employee : Theme.divider
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 10
                    Rectangle {
                        width: 38; height: 38; radius: 19
                        color: current ? Theme.employee : Theme.withAlpha(Theme.employee, 0.12)
                        Label { anchors.centerIn: parent; text: modelData.initials; font.weight: Font.Bold; color: current ? Theme.onAccent : Theme.employee }
                    }
                    Label { Layout.fillWidth: true; text: modelData.name; font.weight: Font.DemiBold; color: Theme.text; elide: Text.ElideRight }
                    Rectangle {
                        radius: 6
                        color: Theme.pageBackground
                        implicitWidth: role.implicitWidth + 10
                        implicitHeight: role.implicitHeight + 4
                        Label { id: role; anchors.centerIn: parent; text: modelData.role; font.pixelSize: 11; color: Theme.subtleText }
                    }
                    AppIcon { visible: current; name: "check"; size: 18; color: Theme.employee }
                }
                CardTapArea {
                    anchors.fill: parent
                    accessibleName: modelData.name
                    checkable: sheet.forLine
                    checked: current
                    onClicked: {
                        sheet.close()
                        if (sheet.forLine)
                            sheet.terminal.cart.setLineEmployee(modelData.id)
                        else
                            sheet.terminal.cart.pickEmployee(modelData.id)
                    }
                }
            }
        }
    }
}
