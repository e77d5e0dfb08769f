import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The filter panel of the sales and expense lists: the search applied on Enter, the branch
// dropdown and the date button with its "one day or a range" dialog.
Rectangle {
    id: panel
    property var report
    property string hint
    color: Theme.surface
    implicitHeight: col.implicitHeight + 24

    function showDateFilterOptions() { kindDialog.open() }

    component Choice: ItemDelegate {
        id: choice
        property string subtitle
        Layout.fillWidth: true
        contentItem: ColumnLayout {
            spacing: 2
            Label { text: choice.text; font.weight: Font.Bold; color: Theme.text }
            Label { text: choice.subtitle; font.pixelSize: 12; color: Theme.subtleText; wrapMode: Text.Wrap; Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        id: col
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        TextField {
            id: search
            objectName: "reportSearch"
            Accessible.name: "Cari"
            Layout.fillWidth: true
            placeholderText: panel.hint
            onAccepted: panel.report.submitSearch(text)
            rightPadding: clear.visible ? 40 : 12
            ToolButton {
                Accessible.name: "Hapus pencarian"
                id: clear
                objectName: "reportSearchClear"
                visible: panel.report.appliedSearch !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                onClicked: { search.text = ""; panel.report.submitSearch("") }
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 18; color: Theme.subtleText } }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppComboBox {
                objectName: "reportBranch"
                label: "Cabang"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 40
                model: panel.report.branchOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: panel.report.branchIndex
                onActivated: index => panel.report.chooseBranch(panel.report.branchOptions[index].value)
                background: Rectangle { radius: 10; color: Theme.pageBackground; border.color: Theme.divider }
            }
            Rectangle {
                objectName: "reportDateButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 40
                radius: 10
                color: Theme.pageBackground
                border.color: panel.report.hasDates ? Theme.accent : Theme.divider
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 4
                    spacing: 6
                    AppIcon { name: "calendar"; size: 16; color: panel.report.hasDates ? Theme.accent : Theme.subtleText }
                    Label {
                        objectName: "reportDateText"
                        Layout.fillWidth: true
                        text: panel.report.dateText
                        elide: Text.ElideRight
                        color: panel.report.hasDates ? Theme.accent : Theme.subtleText
                        font.weight: panel.report.hasDates ? Font.Bold : Font.Normal
                        font.pixelSize: 13
                    }
                }
                CardTapArea { anchors.fill: parent; accessibleName: "Filter Tanggal: " + panel.report.dateText; cursorShape: Qt.PointingHandCursor; onClicked: panel.showDateFilterOptions() }
                ToolButton {
                    Accessible.name: "Hapus rentang tanggal"
                    objectName: "reportDateClear"
                    visible: panel.report.hasDates
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32; height: 32
                    onClicked: panel.report.clearDates()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: Theme.accent } }
                }
            }
        }
    }

    AppDialog {
        id: kindDialog
        objectName: "dateKindDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 360
        title: "Pilih Jenis Filter Tanggal"
        ColumnLayout {
            anchors.fill: parent
            Choice {
                objectName: "dateKindSingle"
                text: "Tanggal Tunggal (1 Hari)"
                subtitle: "Tampilkan transaksi pada satu hari tertentu"
                onClicked: { kindDialog.close(); picker.rangeMode = false; const days = panel.report.pickerDays(false); picker.openOn(days[0], days[1], panel.report.today) }
            }
            Choice {
                objectName: "dateKindRange"
                text: "Rentang Tanggal (Ranges)"
                subtitle: "Tampilkan transaksi di antara dua tanggal"
                onClicked: { kindDialog.close(); picker.rangeMode = true; picker.openOn(panel.report.startDate, panel.report.endDate, panel.report.today) }
            }
            Button { objectName: "dateKindCancel"; Layout.alignment: Qt.AlignRight; text: "Batal"; flat: true; onClicked: kindDialog.close() }
        }
    }

    OwnerDatePicker {
        id: picker
        parent: Overlay.overlay
        onPicked: (from, to) => panel.report.setRange(from, to)
    }
}
