import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtCharts

// "Laporan Penjualan": the period's sales and margin, the daily chart, the cost split and the
// entries to the detailed reports.
Flickable {
    id: view
    objectName: "ownerLaporanView"
    property alias session: tab.session
    property alias apiBase: tab.apiBase
    property alias branches: tab.branches
    property alias branchId: tab.branchId
    readonly property alias screen: tab

    OwnerLaporanTab { id: tab }

    function openReport(key, title) {
        const win = view.ApplicationWindow.window
        const values = { session: tab.session, apiBase: tab.apiBase, branches: tab.branches, branchId: tab.branchId }
        if (key === "sales")
            win.pushPage(Pages.OwnerSalesReport, values) // qmllint disable type
        else if (key === "expenses")
            win.pushPage(Pages.OwnerExpenseReport, values) // qmllint disable type
        else if (key === "employeeSales")
            win.pushPage(Pages.OwnerEmployeeSalesReport, values) // qmllint disable type
        else if (key === "productSales")
            win.pushPage(Pages.OwnerProductSalesReport, values) // qmllint disable type
        else
            win.pushPage(Pages.OwnerPending, { title: title }) // qmllint disable type
    }

    contentWidth: width
    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    component Kpi: ElevatedCard {
        property string caption
        property string value
        property string sub
        property string icon
        property color tone
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 104
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 4
            RowLayout {
                Label { Layout.fillWidth: true; text: caption; font.pixelSize: 11; font.weight: Font.Bold; color: Theme.subtleText }
                AppIcon { name: icon; size: 18; color: tone }
            }
            Label { objectName: caption === "TOTAL OMZET" ? "kpiSales" : "kpiMargin"; text: value; font.pixelSize: 20; font.weight: Font.ExtraBold; color: tone; elide: Text.ElideRight; Layout.fillWidth: true }
            Label { text: sub; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight; Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: Math.min(view.width - 40, 980)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppIcon { name: "calendar"; size: 20; color: Theme.accent }
            AppComboBox {
                objectName: "periodBox"
                label: "Periode"
                Layout.preferredWidth: 240
                model: tab.periodLabels
                currentIndex: tab.periodIndex
                onActivated: index => tab.choosePeriod(index)
            }
            Item { Layout.fillWidth: true }
            BusyIndicator { objectName: "laporanBusy"; running: tab.loading; visible: running; implicitWidth: 28; implicitHeight: 28 }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Kpi { caption: "TOTAL OMZET"; value: tab.totalSalesText; sub: tab.transactionsText; icon: "trendUp"; tone: Theme.rising }
            Kpi { caption: "MARGIN BERSIH"; value: tab.marginText; sub: tab.netProfitText; icon: "pie"; tone: tab.marginNegative ? Theme.falling : Theme.info }
        }

        ReadAgainNote {
            objectName: "laporanReadProblem"
            Layout.fillWidth: true
            visible: !tab.loading && tab.readProblem !== ""
            text: tab.readProblem
            onRetry: tab.fetchTrendData()
        }

        ElevatedCard {
            Layout.fillWidth: true
            implicitHeight: 240
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 2
                Label { text: "Tren Sales Harian"; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
                Label { text: "Fluktuasi omzet harian periode ini"; font.pixelSize: 12; color: Theme.subtleText }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 160
                    Layout.topMargin: 8
                    BusyIndicator { anchors.centerIn: parent; running: tab.loading; visible: running }
                    Label { anchors.centerIn: parent; visible: !tab.loading && tab.chartValues.length === 0; text: tab.hasFigures ? "Belum ada data grafik" : "Grafik belum terbaca"; color: Theme.subtleText }
                    OwnerAreaChart {
                        objectName: "laporanChart"
                        anchors.fill: parent
                        visible: !tab.loading && tab.chartValues.length > 0
                        values: tab.chartValues
                        labels: tab.chartLabels
                        labelIndexes: tab.chartLabelIndexes
                        maxX: tab.chartMaxX
                        maxY: tab.chartMaxY
                        tooltipLines: index => [tab.chartDates[index] || "", tab.moneyText(index)]
                    }
                }
            }
        }

        ElevatedCard {
            objectName: "costCard"
            Layout.fillWidth: true
            implicitHeight: tab.hasCosts ? 176 : 72
            // Costs not read for this period: neither a split nor "none".
            RowLayout {
                visible: !tab.hasCosts
                anchors.fill: parent
                anchors.margins: 16
                spacing: 10
                AppIcon { name: "pie"; size: 22; color: Theme.subtleText }
                Label {
                    objectName: "costNone"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: tab.hasFigures ? "Komposisi Pengeluaran: Tidak ada pengeluaran/pembelian pada periode ini."
                                         : tab.loading ? "Komposisi Pengeluaran: memuat..." : "Komposisi Pengeluaran: -"
                    color: Theme.subtleText
                }
                BusyIndicator { visible: !tab.hasFigures && tab.loading; running: visible; implicitWidth: 24; implicitHeight: 24 }
            }
            ColumnLayout {
                visible: tab.hasCosts
                anchors.fill: parent
                anchors.margins: 16
                RowLayout {
                    Label { Layout.fillWidth: true; text: "Komposisi Pengeluaran Bisnis"; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
                    Label { objectName: "totalCost"; text: tab.totalCostText; font.weight: Font.Bold; color: Theme.falling }
                }
                RowLayout {
                    spacing: 16
                    ChartView {
                        objectName: "costDonut"
                        Layout.preferredWidth: 120
                        Layout.preferredHeight: 120
                        legend.visible: false
                        antialiasing: true
                        backgroundColor: Theme.transparent
                        margins { left: 0; right: 0; top: 0; bottom: 0 }
                        PieSeries {
                            id: donut
                            size: 1.0
                            holeSize: 0.56
                        }
                        Instantiator {
                            model: tab.costSlices
                            delegate: QtObject {
                                required property var modelData
                                property var slice: modelData.weight > 0
                                    ? donut.append(modelData.label, modelData.weight) : null
                                Component.onCompleted: if (slice) {
                                    slice.color = modelData.color
                                    slice.borderColor = Theme.surface
                                    slice.borderWidth = 2
                                    slice.labelVisible = true
                                    slice.labelPosition = PieSlice.LabelInsideNormal
                                    slice.labelColor = Theme.surface
                                    slice.labelFont = Qt.font({ pixelSize: 10, bold: true })
                                }
                                Component.onDestruction: if (slice) donut.remove(slice)
                            }
                        }
                    }
                    Column {
                        id: legend
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            model: tab.costSlices
                            // A row leaves its column (parent null) before it goes: sized by
                            // the column's id, never by `parent`.
                            delegate: RowLayout {
                                required property var modelData
                                width: legend.width
                                Rectangle { width: 10; height: 10; radius: 5; color: modelData.color }
                                Label { text: modelData.legend; color: Theme.text; Layout.fillWidth: true }
                                Label { text: modelData.amount; font.weight: Font.Bold; color: Theme.text }
                            }
                        }
                    }
                }
            }
        }

        Label { text: "LAPORAN DETAIL & STRUK"; font.pixelSize: 12; font.weight: Font.Bold; color: Theme.subtleText; Layout.topMargin: 6 }
        Repeater {
            model: tab.reportCards
            delegate: OwnerEntryCard {
                required property var modelData
                objectName: "reportCard_" + modelData.key
                Layout.fillWidth: true
                entry: modelData
                onTapped: view.openReport(modelData.key, modelData.title)
            }
        }
    }
}
