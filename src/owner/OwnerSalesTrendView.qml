import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Grafik Tren Penjualan": period chips and the branch chip, then the summary, the growing area
// chart, the best and lowest day and the list of days.
Page {
    id: page
    readonly property Flickable scrollTarget: content
    objectName: "ownerSalesTrendView"
    title: "Grafik Tren Penjualan"
    Accessible.name: title
    property SessionContext session
    property string apiBase
    property var branches: []
    property int branchId: 0

    OwnerSalesTrendScreen {
        id: screen
        session: page.session
        apiBase: page.apiBase
        branches: page.branches
        branchId: page.branchId
        onEntranceRestarted: growth.restart()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: OwnerReportHeader {
        title: "Grafik Tren Penjualan"
        onBack: page.ApplicationWindow.window.popPage() // qmllint disable type
        onRefresh: screen.fetch()
    }

    component Chip: Rectangle {
        id: chip
        property bool active: false
        property string text
        property string iconName
        signal clicked()
        implicitHeight: 36
        implicitWidth: chipRow.implicitWidth + 28
        radius: 18
        color: active ? Theme.accent : Theme.surface
        border.color: active ? Theme.accent : Theme.withAlpha(Theme.accent, 0.35)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 6
            AppIcon { visible: chip.iconName !== ""; anchors.verticalCenter: parent.verticalCenter; name: chip.iconName; size: 16; color: Theme.accent }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.text
                font.pixelSize: 13
                font.weight: chip.active ? Font.Bold : Font.Medium
                color: chip.active ? Theme.onAccent : Theme.text
            }
            AppIcon { visible: chip.iconName !== ""; anchors.verticalCenter: parent.verticalCenter; name: "chevronDown"; size: 16; color: Theme.subtleText }
        }
        CardTapArea { anchors.fill: parent; accessibleName: chip.text; checkable: true; checked: chip.active; cursorShape: Qt.PointingHandCursor; onClicked: chip.clicked() }
    }

    component SummaryCard: ElevatedCard {
        property var card: ({})
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 92
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 14
            spacing: 4
            RowLayout {
                spacing: 6
                AppIcon { name: card.icon || "info"; size: 18; color: card.color || Theme.accent }
                Label { Layout.fillWidth: true; text: card.caption || ""; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
            }
            Label {
                Layout.fillWidth: true
                text: card.value || ""
                font.pixelSize: 18
                font.weight: Font.ExtraBold
                color: card.color || Theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            objectName: "trendFilterRow"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            contentWidth: filters.implicitWidth + 40
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: filters
                x: 20
                y: 12
                spacing: 8
                Repeater {
                    model: [7, 14, 30]
                    delegate: Chip {
                        required property int modelData
                        objectName: "period" + modelData
                        text: modelData + " Hari"
                        active: screen.period === modelData
                        onClicked: screen.choosePeriod(modelData)
                    }
                }
                Chip {
                    objectName: "trendBranchChip"
                    visible: screen.showsBranchChip
                    text: screen.branchChip
                    iconName: "shop"
                    onClicked: branchPicker.open()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "trendBusy"
                anchors.centerIn: parent
                running: screen.state === "loading"
                visible: running
            }
            OwnerErrorView {
                anchors.centerIn: parent
                visible: screen.state === "error"
                message: screen.errorText
                onRetry: screen.fetch()
            }
            OwnerEmptyView {
                objectName: "trendEmpty"
                anchors.centerIn: parent
                visible: screen.state === "empty"
                iconName: "lineChart"
                message: "Belum ada data penjualan."
            }

            Flickable {
                id: content
                objectName: "trendContent"
                anchors.fill: parent
                visible: screen.state === "content"
                contentWidth: width
                contentHeight: column.implicitHeight + 40
                boundsBehavior: Flickable.DragOverBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    x: 20
                    y: 8
                    width: Math.min(content.width - 40, 980)
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: screen.summaryCards
                            delegate: SummaryCard { required property var modelData; card: modelData }
                        }
                    }

                    ElevatedCard {
                        Layout.fillWidth: true
                        implicitHeight: 240 + 32
                        OwnerAreaChart {
                            id: chart
                            objectName: "trendChart"
                            anchors.fill: parent
                            anchors.margins: 16
                            values: screen.chartValues
                            labels: screen.chartLabels
                            labelIndexes: screen.chartLabelIndexes
                            maxX: screen.chartMaxX
                            maxY: screen.chartMaxY
                            highlightValue: screen.bestSales
                            dots: true
                            gradientFill: true
                            lineWidth: 2.5
                            leftReserve: 46
                            leftLabels: screen.leftLabels
                            tooltipColor: Theme.mutedSurface
                            tooltipText: Theme.text
                            tooltipLines: index => screen.tooltipLines(index, chart.growth)
                        }
                        NumberAnimation {
                            id: growth
                            target: chart
                            property: "growth"
                            from: 0
                            to: 1
                            duration: 900 * Theme.motion
                            easing.type: Easing.OutCubic
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: screen.highlights
                            delegate: ElevatedCard {
                                required property var modelData
                                objectName: "trendHighlight"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                implicitHeight: 88
                                borderColor: Theme.withAlpha(modelData.color, 0.35)
                                ColumnLayout {
                                    anchors.fill: parent
                                    anchors.margins: 14
                                    spacing: 2
                                    Label { text: modelData.title; font.pixelSize: 12; font.weight: Font.Bold; color: modelData.color }
                                    Label { text: modelData.label; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
                                    Label { text: modelData.amount; font.pixelSize: 13; color: modelData.color }
                                }
                            }
                        }
                    }

                    ElevatedCard {
                        objectName: "trendDays"
                        Layout.fillWidth: true
                        implicitHeight: dayColumn.implicitHeight + 32
                        ColumnLayout {
                            id: dayColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 16
                            spacing: 0
                            Label { text: "DETAIL PER HARI"; font.pixelSize: 12; font.weight: Font.Bold; color: Theme.subtleText; Layout.bottomMargin: 8 }
                            Repeater {
                                model: screen.dayRows
                                delegate: Item {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    implicitHeight: 48
                                    RowLayout {
                                        anchors.fill: parent
                                        spacing: 12
                                        Label { Layout.preferredWidth: 48; text: modelData.label; font.pixelSize: 13; color: Theme.text; elide: Text.ElideRight }
                                        Rectangle {
                                            Layout.fillWidth: true
                                            implicitHeight: 6
                                            radius: 3
                                            color: Theme.track
                                            Rectangle {
                                                width: parent.width * modelData.fill
                                                height: parent.height
                                                radius: 3
                                                color: modelData.positive ? Theme.accent : Theme.subtleText
                                            }
                                        }
                                        ColumnLayout {
                                            spacing: 0
                                            Layout.preferredWidth: 96
                                            Label { Layout.alignment: Qt.AlignRight; text: modelData.amount; font.pixelSize: 13; font.weight: Font.Bold; color: modelData.positive ? Theme.rising : Theme.subtleText }
                                            Label { Layout.alignment: Qt.AlignRight; text: modelData.transactions; font.pixelSize: 11; color: Theme.subtleText }
                                        }
                                    }
                                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
                                }
                            }
                        }
                    }
                }
            }
            PullToRefresh {
                target: content
                visible: content.visible && (refreshing || pulled > 0)
                refreshing: screen.loading
                onRefresh: screen.fetch()
            }
        }
    }

    // Fits the window whatever the number of branches: the rows scroll below the title.
    BottomSheet {
        id: branchPicker
        objectName: "trendBranchPicker"
        maxWidth: 560
        Item {
            width: parent.width
            height: pickerTitle.height + branchList.height + 12
            Label {
                id: pickerTitle
                x: 16
                height: 44
                verticalAlignment: Text.AlignVCenter
                text: "Pilih Cabang"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
            }
            ListView {
                id: branchList
                objectName: "trendBranchList"
                anchors.top: pickerTitle.bottom
                width: parent.width
                height: Math.min(contentHeight, branchPicker.roomHeight - pickerTitle.height - 48)
                interactive: contentHeight > height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.branchRows
                ScrollBar.vertical: ScrollBar { policy: branchList.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                delegate: ItemDelegate {
                    required property var modelData
                    required property int index
                    objectName: "trendBranchRow" + index
                    text: modelData.label
                    width: ListView.view.width
                    onClicked: {
                        branchPicker.close()
                        screen.chooseBranch(modelData.value)
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        AppIcon { name: "shop"; size: 20; color: modelData.selected ? Theme.accent : Theme.subtleText }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label { Layout.fillWidth: true; text: modelData.label; font.weight: Font.DemiBold; color: Theme.text; elide: Text.ElideRight }
                            Label { visible: index > 0; text: modelData.city; font.pixelSize: 12; color: Theme.subtleText }
                        }
                        AppIcon { visible: modelData.selected; name: "check"; size: 20; color: Theme.accent }
                    }
                }
            }
        }
    }
}
