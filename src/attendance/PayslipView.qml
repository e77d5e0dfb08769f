import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The employee's own payslip, opened from the launcher's "Slip Gaji" card.
Page {
    id: page
    readonly property Flickable scrollTarget: content
    objectName: "payslipView"
    title: "Slip Gaji Saya"
    Accessible.name: title
    // The print button stands at its foot: the window's messages keep a lane below it.
    readonly property bool messageLane: true

    property SessionContext session

    PayslipScreen { id: screen; session: page.session }
    // Another month's slip opens at its top.
    function changeMonth(step) {
        screen.changeMonth(step)
        content.contentY = content.originY
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Slip Gaji Saya"
        backTooltip: "Kembali ke Beranda"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Month bar: both arrows stay enabled, also while a month loads.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
            RowLayout {
                anchors.centerIn: parent
                spacing: 24
                ToolButton {
                    objectName: "payslipPrevMonth"
                    Accessible.name: "Bulan sebelumnya"
                    onClicked: page.changeMonth(-1)
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "chevronLeft"; size: 24; color: Theme.text } }
                }
                Label {
                    objectName: "payslipMonthCaption"
                    Layout.preferredWidth: 200
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.monthCaption
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: Theme.text
                }
                ToolButton {
                    objectName: "payslipNextMonth"
                    Accessible.name: "Bulan berikutnya"
                    onClicked: page.changeMonth(1)
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "chevronRight"; size: 24; color: Theme.text } }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "payslipLoading"
                anchors.centerIn: parent
                visible: screen.loading
                running: visible
                Material.accent: Theme.accent
            }

            Flickable {
                id: content
                objectName: "payslipContent"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: printBar.top
                visible: !screen.loading && screen.hasContent
                contentHeight: column.implicitHeight + 20
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    width: Math.min(560, content.width - 32)
                    x: (content.width - width) / 2
                    y: 10
                    // Tight enough that a paid slip (its "Dibayar" line and the attendance figures
                    // with their names) opens whole above the print button at 1280x720.
                    spacing: 8

                    Rectangle {
                        objectName: "payslipStatus"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: statusText.implicitWidth + 32
                        implicitHeight: 28
                        radius: 14
                        color: Theme.withAlpha(screen.statusColor, 0.08)
                        border.color: Theme.withAlpha(screen.statusColor, 0.2)
                        Label {
                            id: statusText
                            anchors.centerIn: parent
                            text: screen.statusLabel
                            color: screen.statusColor
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                    }

                    ElevatedCard {
                        Layout.fillWidth: true
                        // Kept low so the slip with its "Dibayar" line opens whole at 1280x720.
                        Layout.preferredHeight: netColumn.implicitHeight + 28
                        ColumnLayout {
                            id: netColumn
                            anchors.centerIn: parent
                            spacing: 6
                            Label { Layout.alignment: Qt.AlignHCenter; text: "Gaji Bersih"; color: Theme.subtleText; font.pixelSize: 14 }
                            Label {
                                objectName: "payslipNetSalary"
                                Layout.alignment: Qt.AlignHCenter
                                text: screen.netSalaryText
                                color: Theme.accent
                                font.pixelSize: 32
                                font.weight: Font.Bold
                            }
                            Label {
                                objectName: "payslipPaidAt"
                                Layout.alignment: Qt.AlignHCenter
                                visible: screen.paidAtText.length > 0
                                text: screen.paidAtText
                                color: Theme.hintText
                                font.pixelSize: 12
                            }
                        }
                    }

                    ElevatedCard {
                        Layout.fillWidth: true
                        Layout.preferredHeight: breakdown.implicitHeight + 32
                        Column {
                            id: breakdown
                            x: 20
                            y: 16
                            width: parent.width - 40
                            spacing: 8
                            Label { text: "Rincian Gaji"; color: Theme.text; font.pixelSize: 15; font.weight: Font.Bold }
                            Rectangle { width: parent.width; height: 1; color: Theme.divider }
                            Repeater {
                                model: screen.salaryRows
                                delegate: Item {
                                    id: salaryRow
                                    required property var modelData
                                    objectName: "payslipRow_" + modelData.label
                                    width: breakdown.width
                                    height: 28
                                    Label {
                                        anchors.left: parent.left
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: salaryRow.modelData.label
                                        color: Theme.subtleText
                                        font.pixelSize: 14
                                    }
                                    Label {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: salaryRow.modelData.amount
                                        color: salaryRow.modelData.color
                                        font.pixelSize: 15
                                        font.weight: Font.DemiBold
                                    }
                                }
                            }
                        }
                    }

                    ElevatedCard {
                        objectName: "payslipAttendanceCard"
                        visible: screen.hasAttendanceStats
                        Layout.fillWidth: true
                        Layout.preferredHeight: 104
                        Label {
                            x: 20
                            y: 14
                            text: "Rekap Kehadiran Bulan Ini"
                            color: Theme.text
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                        Row {
                            id: dots
                            x: 20
                            y: 40
                            width: parent.width - 40
                            Repeater {
                                model: screen.statDots
                                delegate: Column {
                                    id: dot
                                    required property var modelData
                                    objectName: "payslipStat_" + modelData.label
                                    width: dots.width / 5
                                    spacing: 4
                                    Label {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: dot.modelData.count
                                        color: dot.modelData.color
                                        font.pixelSize: 22
                                        font.weight: Font.Bold
                                    }
                                    Label {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: dot.modelData.label
                                        color: Theme.withAlpha(dot.modelData.color, 0.8)
                                        font.pixelSize: 12
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Pinned under the slip: in the window as the page opens, whatever the month holds.
            Item {
                id: printBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                // The same height while a month loads: the slip's list keeps its height, and so its
                // place (a list whose height changes at its end is kept at its end).
                visible: content.visible
                height: 68
                Button {
                    id: printButton
                    objectName: "payslipPrint"
                    text: "Cetak / Bagikan Slip Gaji (PDF/PNG)"
                    width: Math.min(560, parent.width - 32)
                    height: 52
                    x: (parent.width - width) / 2
                    y: 4
                    Material.background: Theme.accent
                    Material.foreground: Theme.onAccent
                    onClicked: ApplicationWindow.window.showSnack(screen.printMessage, Theme.accent, 0, "") // qmllint disable type
                    contentItem: RowLayout {
                        spacing: 8
                        Item { Layout.fillWidth: true }
                        AppIcon { name: "document"; size: 20; color: Theme.onAccent }
                        Label { text: printButton.text; color: Theme.onAccent; font.pixelSize: 14; font.weight: Font.Bold }
                        Item { Layout.fillWidth: true }
                    }
                }
            }

            ListUnread {
                objectName: "payslipUnread"
                anchors.centerIn: parent
                visible: !screen.loading && screen.loadError !== ""
                what: "Slip gaji"
                reason: screen.loadError
                onRetry: screen.reload()
            }

            Column {
                objectName: "payslipEmpty"
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 48)
                visible: !screen.loading && !screen.hasContent && screen.loadError === ""
                spacing: 12
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "receipt"; size: 80; color: Theme.border }
                Label {
                    objectName: "payslipEmptyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: screen.emptyText
                    color: Theme.subtleText
                    font.pixelSize: 16
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Hubungi admin jika ada pertanyaan"
                    color: Theme.hintText
                    font.pixelSize: 13
                }
            }
        }
    }
}
