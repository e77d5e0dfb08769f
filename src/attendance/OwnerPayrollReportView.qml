import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's team payroll report, opened from the home menu's "Payroll Tim" tile.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    objectName: "ownerPayrollReportView"
    title: "Laporan Payroll Pegawai"
    Accessible.name: title
    // Its rows' amounts reach its foot: the window's messages keep a lane below it.
    readonly property bool messageLane: true

    property alias assignments: screen.assignments

    OwnerPayrollReportScreen {
        id: screen
        onFailed: function(message) { page.ApplicationWindow.window.showError(message) } // qmllint disable type
        onSheetChanged: payslipSheet.open()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Laporan Payroll Pegawai"
        subtitle: "Rekap gaji & pengeluaran tim"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    BusyIndicator {
        objectName: "reportLoading"
        anchors.centerIn: parent
        visible: screen.loading
        running: visible
        Material.accent: Theme.accent
    }

    ListView {
        id: list
        objectName: "reportList"
        anchors.fill: parent
        visible: !screen.loading
        clip: true
        model: screen.lines
        spacing: 10
        topMargin: 16
        bottomMargin: 24
        readonly property real contentColumn: Math.min(760, width - 32)
        ScrollBar.vertical: ScrollBar {}

        header: Column {
            x: (list.width - width) / 2
            width: list.contentColumn
            spacing: 16
            bottomPadding: 16
            TeamReportFilterBar { width: parent.width; report: screen; monthIcon: "wallet" }

            Rectangle {
                objectName: "payrollHero"
                width: parent.width
                height: 196
                radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.darkPanel }
                    GradientStop { position: 1; color: Theme.darkestPanel }
                }
                Column {
                    x: 24
                    y: 20
                    width: parent.width - 48
                    spacing: 10
                    Item {
                        width: parent.width
                        height: 26
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "TOTAL PAYROLL BULAN INI"
                            color: Theme.fieldIcon
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            font.letterSpacing: 1
                        }
                        Rectangle {
                            anchors.right: parent.right
                            width: monthPill.implicitWidth + 20
                            height: 24
                            radius: 12
                            color: Theme.withAlpha(Theme.onAccent, 0.12)
                            Label { id: monthPill; anchors.centerIn: parent; text: screen.monthCaption; color: Theme.onAccent; font.pixelSize: 11 }
                        }
                    }
                    Label {
                        objectName: "payrollTotal"
                        text: screen.totalPayrollText
                        color: Theme.onAccent
                        font.pixelSize: 30
                        font.weight: Font.Bold
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.withAlpha(Theme.onAccent, 0.15) }
                    Row {
                        id: heroColumns
                        width: parent.width
                        Repeater {
                            model: screen.heroColumns
                            delegate: Column {
                                id: heroColumn
                                required property var modelData
                                width: heroColumns.width / 3
                                spacing: 4
                                Label { text: heroColumn.modelData.label; color: Theme.fieldIcon; font.pixelSize: 11 }
                                Label {
                                    width: parent.width - 8
                                    text: heroColumn.modelData.amount
                                    color: heroColumn.modelData.color
                                    font.pixelSize: 14
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }

            Row {
                id: statusChips
                width: parent.width
                spacing: 10
                Repeater {
                    model: screen.statusChips
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        objectName: "statusChip_" + modelData.label
                        width: (statusChips.width - 20) / 3
                        height: 72
                        radius: 14
                        color: Theme.surface
                        border.color: Theme.withAlpha(modelData.color, 0.2)
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: chip.modelData.value
                                color: chip.modelData.color
                                font.pixelSize: 22
                                font.weight: Font.Bold
                            }
                            Label { anchors.horizontalCenter: parent.horizontalCenter; text: chip.modelData.label; color: Theme.subtleText; font.pixelSize: 12 }
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: line
            required property string kind
            required property string title
            required property string subtitle
            required property string amount
            required property string badgeLabel
            required property color badgeText
            required property color badgeTone
            required property string letter
            required property int source
            x: (list.width - width) / 2
            width: list.contentColumn
            height: kind === "caption" ? 30 : kind === "empty" ? 36 : 84

            Label {
                visible: line.kind === "caption" || line.kind === "empty"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: line.title
                elide: Text.ElideRight
                color: line.kind === "caption" ? Theme.text : Theme.subtleText
                font.pixelSize: line.kind === "caption" ? 15 : 13
                font.weight: line.kind === "caption" ? Font.Bold : Font.Normal
            }

            Rectangle {
                objectName: "payrollRow_" + line.source
                visible: line.kind === "payroll"
                anchors.fill: parent
                radius: 14
                color: Theme.surface
                border.color: Theme.cardBorder
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12
                    spacing: 12
                    Rectangle {
                        Layout.preferredWidth: 42
                        Layout.preferredHeight: 42
                        radius: 21
                        color: Theme.withAlpha(Theme.payrollTone, 0.12)
                        Label { anchors.centerIn: parent; text: line.letter; color: Theme.payrollTone; font.pixelSize: 17; font.weight: Font.Bold }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { Layout.fillWidth: true; text: line.title; elide: Text.ElideRight; color: Theme.text; font.pixelSize: 15; font.weight: Font.Bold }
                        Label { Layout.fillWidth: true; text: line.subtitle; elide: Text.ElideRight; color: Theme.subtleText; font.pixelSize: 12 }
                        Label { text: line.amount; color: Theme.accent; font.pixelSize: 15; font.weight: Font.Bold }
                    }
                    ReportBadge { label: line.badgeLabel; textColor: line.badgeText; tone: line.badgeTone }
                    AppIcon { name: "chevronRight"; size: 18; color: Theme.hintText }
                }
                CardTapArea {
                    accessibleName: line.title + ", " + line.amount
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screen.showPayslipDetailModal(line.source)
                }
            }
        }
    }

    PullToRefresh {
        target: list
        refreshing: screen.loading
        onRefresh: screen.refresh()
    }

    BottomSheet {
        id: payslipSheet
        objectName: "payslipSheet"
        Column {
            x: 24
            width: parent.width - 48
            topPadding: 8
            bottomPadding: 24
            spacing: 14
            RowLayout {
                width: parent.width
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label { text: "SLIP GAJI PEGAWAI"; color: Theme.subtleText; font.pixelSize: 12; font.weight: Font.Bold; font.letterSpacing: 1 }
                    Label {
                        objectName: "payslipSheetTitle"
                        Layout.fillWidth: true
                        text: screen.sheet.title || ""
                        elide: Text.ElideRight
                        color: Theme.text
                        font.pixelSize: 18
                        font.weight: Font.Bold
                    }
                    Label { Layout.fillWidth: true; text: screen.sheet.subtitle || ""; elide: Text.ElideRight; color: Theme.subtleText; font.pixelSize: 13 }
                }
                ReportBadge {
                    label: screen.sheet.badgeLabel || ""
                    textColor: screen.sheet.badgeText || Theme.subtleText
                    tone: screen.sheet.badgeTone || Theme.subtleText
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            Repeater {
                model: screen.sheet.rows || []
                delegate: Item {
                    id: detail
                    required property var modelData
                    width: parent ? parent.width : 0
                    height: 28
                    Label { anchors.verticalCenter: parent.verticalCenter; text: detail.modelData.label; color: Theme.subtleText; font.pixelSize: 14 }
                    Label {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.modelData.amount
                        color: detail.modelData.color
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            Item {
                width: parent.width
                height: 36
                Label { anchors.verticalCenter: parent.verticalCenter; text: "GAJI BERSIH (TAKE HOME PAY)"; color: Theme.strongText; font.pixelSize: 13; font.weight: Font.Bold }
                Label {
                    objectName: "payslipSheetNet"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: screen.sheet.net || ""
                    color: Theme.accent
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
            }
            Button {
                objectName: "payslipExport"
                text: "Export / Cetak Slip Gaji (PDF/PNG)"
                width: parent.width
                height: 52
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                onClicked: {
                    payslipSheet.close()
                    page.ApplicationWindow.window.showSnack(screen.sheet.exportMessage, Theme.accent, 0, "") // qmllint disable type
                }
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    AppIcon { name: "document"; size: 20; color: Theme.onAccent }
                    Label { text: "Export / Cetak Slip Gaji (PDF/PNG)"; color: Theme.onAccent; font.pixelSize: 14; font.weight: Font.Bold }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }
}
