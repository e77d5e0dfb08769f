import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The fixed header of the employee and product reports: branch, period chip and period line,
// with the preset dialog and the range picker.
Rectangle {
    id: header
    property var report
    property string countText
    property color tone: Theme.violet
    color: Theme.surface
    implicitHeight: col.implicitHeight + 20

    component Preset: ItemDelegate {
        id: preset
        property string preset
        property string current
        property string iconName
        property color tint: Theme.violet
        Layout.fillWidth: true
        highlighted: preset.current === preset.preset
        contentItem: RowLayout {
            spacing: 12
            AppIcon { name: preset.iconName; size: 20; color: preset.tint }
            Label { Layout.fillWidth: true; text: preset.text; color: Theme.text; font.weight: preset.highlighted ? Font.Bold : Font.Normal }
        }
    }

    ColumnLayout {
        id: col
        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppComboBox {
                objectName: "breakdownBranch"
                label: "Cabang"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                model: header.report.branchOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: header.report.branchIndex
                onActivated: index => header.report.chooseBranch(header.report.branchOptions[index].value)
                background: Rectangle { radius: 10; color: Theme.pageBackground; border.color: Theme.divider }
            }
            Rectangle {
                objectName: "periodChip"
                Layout.preferredHeight: 40
                Layout.preferredWidth: chipRow.implicitWidth + 24
                radius: 10
                color: Theme.withAlpha(header.tone, 0.08)
                border.color: Theme.withAlpha(header.tone, 0.3)
                RowLayout {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 6
                    AppIcon { name: "calendar"; size: 16; color: header.tone }
                    Label { text: header.report.selectedPreset; color: header.tone; font.weight: Font.Bold; font.pixelSize: 13 }
                }
                CardTapArea { anchors.fill: parent; accessibleName: "Periode: " + header.report.selectedPreset; cursorShape: Qt.PointingHandCursor; onClicked: dateDialog.open() }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            AppIcon { name: "info"; size: 14; color: Theme.subtleText }
            Label { objectName: "periodLine"; Layout.fillWidth: true; text: header.report.periodText; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
            Label { objectName: "rowCount"; text: header.countText; font.pixelSize: 12; font.weight: Font.Bold; color: Theme.text }
        }
        Label {
            objectName: "partialMark"
            visible: header.report.partial
            text: "Data sebagian (maks 300 trx)"
            font.pixelSize: 12
            font.weight: Font.Bold
            color: Theme.warning
        }
    }

    AppDialog {
        id: dateDialog
        objectName: "breakdownDateDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 340
        title: "Pilih Filter Tanggal"
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Preset { objectName: "presetToday"; text: "Hari Ini"; preset: "Hari Ini"; current: header.report.selectedPreset; tint: header.tone; iconName: "calendarDay"; onClicked: { dateDialog.close(); header.report.choosePreset("Hari Ini") } }
            Preset { objectName: "preset7"; text: "7 Hari Terakhir"; preset: "7 Hari"; current: header.report.selectedPreset; tint: header.tone; iconName: "calendar"; onClicked: { dateDialog.close(); header.report.choosePreset("7 Hari") } }
            Preset { objectName: "preset30"; text: "30 Hari Terakhir"; preset: "30 Hari"; current: header.report.selectedPreset; tint: header.tone; iconName: "calendar"; onClicked: { dateDialog.close(); header.report.choosePreset("30 Hari") } }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
            Preset {
                objectName: "presetCustom"
                text: "Rentang Tanggal Khusus"
                preset: "Custom"
                current: header.report.selectedPreset
                iconName: "edit"
                tint: Theme.accent
                onClicked: { dateDialog.close(); picker.rangeMode = true; picker.openOn(header.report.startDate, header.report.endDate, header.report.today) }
            }
        }
    }

    OwnerDatePicker {
        id: picker
        parent: Overlay.overlay
        onPicked: (from, to) => header.report.chooseRange(from, to)
    }
}
