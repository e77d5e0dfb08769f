import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's team attendance report, opened from the home menu's "Absensi Tim" tile.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    objectName: "ownerAttendanceReportView"
    title: "Laporan Kehadiran Pegawai"
    Accessible.name: title

    property alias apiBaseUrl: screen.apiBaseUrl
    property alias assignments: screen.assignments

    OwnerAttendanceReportScreen {
        id: screen
        onFailed: function(message) { page.ApplicationWindow.window.showError(message) } // qmllint disable type
        onSheetChanged: selfieSheet.open()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Laporan Kehadiran Pegawai"
        subtitle: "Rekap & log absensi tim"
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
            TeamReportFilterBar { width: parent.width; report: screen; monthIcon: "calendar" }
            ElevatedCard {
                objectName: "todayCard"
                width: parent.width
                height: 136
                RowLayout {
                    x: 20
                    y: 18
                    spacing: 8
                    AppIcon { name: "calendarDay"; size: 18; color: Theme.accent }
                    Label { text: "Kehadiran Hari Ini"; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
                }
                Row {
                    id: chips
                    x: 20
                    y: 52
                    width: parent.width - 40
                    spacing: 10
                    Repeater {
                        model: screen.todayChips
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            objectName: "todayChip_" + modelData.label
                            width: (chips.width - 30) / 4
                            height: 66
                            radius: 12
                            color: Theme.withAlpha(modelData.color, 0.08)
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
                                Label {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: chip.modelData.label
                                    color: chip.modelData.color
                                    font.pixelSize: 12
                                }
                            }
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
            height: kind === "caption" ? 30 : kind === "empty" ? 36 : kind === "recap" ? 64 : 72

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
                objectName: line.kind === "log" ? "logRow_" + line.source : "recapRow"
                visible: line.kind === "recap" || line.kind === "log"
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
                        visible: line.kind === "log"
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        radius: 20
                        color: Theme.withAlpha(Theme.accent, 0.12)
                        Label { anchors.centerIn: parent; text: line.letter; color: Theme.accent; font.pixelSize: 17; font.weight: Font.Bold }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Label {
                            Layout.fillWidth: true
                            text: line.title
                            elide: Text.ElideRight
                            color: Theme.text
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                        Label {
                            Layout.fillWidth: true
                            text: line.subtitle
                            elide: Text.ElideRight
                            color: Theme.subtleText
                            font.pixelSize: 12
                        }
                    }
                    ReportBadge {
                        visible: line.kind === "recap" && line.amount.length > 0
                        label: line.amount
                        textColor: Theme.info
                        tone: Theme.info
                    }
                    ReportBadge {
                        visible: line.kind === "log"
                        label: line.badgeLabel
                        textColor: line.badgeText
                        tone: line.badgeTone
                    }
                    AppIcon { visible: line.kind === "log"; name: "chevronRight"; size: 18; color: Theme.hintText }
                }
                CardTapArea {
                    accessibleName: line.title + ", " + line.subtitle
                    anchors.fill: parent
                    enabled: line.kind === "log"
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: screen.showSelfieDetailModal(line.source)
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
        id: selfieSheet
        objectName: "selfieSheet"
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
                    Label {
                        objectName: "selfieSheetTitle"
                        Layout.fillWidth: true
                        text: screen.sheet.title || ""
                        elide: Text.ElideRight
                        color: Theme.text
                        font.pixelSize: 18
                        font.weight: Font.Bold
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.sheet.subtitle || ""
                        elide: Text.ElideRight
                        color: Theme.subtleText
                        font.pixelSize: 13
                    }
                }
                ReportBadge {
                    label: screen.sheet.badgeLabel || ""
                    textColor: screen.sheet.badgeText || Theme.subtleText
                    tone: screen.sheet.badgeTone || Theme.subtleText
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.divider }
            Label { text: "FOTO ACUAN SCAN WAJAH"; color: Theme.subtleText; font.pixelSize: 12; font.weight: Font.Bold; font.letterSpacing: 1 }
            Row {
                id: boxes
                width: parent.width
                spacing: 12
                Repeater {
                    model: [
                        { caption: "Selfie Masuk", url: screen.sheet.selfieIn || "", missing: "Tidak ada foto", key: "in" },
                        { caption: "Selfie Pulang", url: screen.sheet.selfieOut || "", missing: "Belum Pulang", key: "out" }
                    ]
                    delegate: Column {
                        id: box
                        required property var modelData
                        width: (boxes.width - 12) / 2
                        spacing: 6
                        Label { text: box.modelData.caption; color: Theme.strongText; font.pixelSize: 13; font.weight: Font.DemiBold }
                        Rectangle {
                            objectName: "selfieBox_" + box.modelData.key
                            width: parent.width
                            height: 140
                            radius: 12
                            color: Theme.mutedSurface
                            clip: true
                            Image {
                                id: photo
                                objectName: "selfieImage_" + box.modelData.key
                                anchors.fill: parent
                                visible: box.modelData.url.length > 0 && status === Image.Ready
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                cache: false
                                source: Pictures.plainSource(box.modelData.url)
                            }
                            AppIcon {
                                objectName: "selfieBroken_" + box.modelData.key
                                anchors.centerIn: parent
                                visible: box.modelData.url.length > 0 && photo.status === Image.Error
                                name: "imageOff"
                                size: 36
                                color: Theme.hintText
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: photo.status === Image.Loading
                                running: visible
                                Material.accent: Theme.accent
                            }
                            Label {
                                anchors.centerIn: parent
                                visible: box.modelData.url.length === 0
                                text: box.modelData.missing
                                color: Theme.hintText
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
            Rectangle {
                objectName: "selfieGps"
                visible: (screen.sheet.gps || "").length > 0
                width: parent.width
                height: 44
                radius: 10
                color: Theme.withAlpha(Theme.info, 0.08)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    spacing: 8
                    AppIcon { name: "mapPin"; size: 18; color: Theme.info }
                    Label { Layout.fillWidth: true; text: screen.sheet.gps || ""; color: Theme.info; font.pixelSize: 13; elide: Text.ElideRight }
                }
            }
        }
    }
}
