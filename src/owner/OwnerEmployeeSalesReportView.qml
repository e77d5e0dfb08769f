import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// "Laporan Penjualan Per Sales": one ranked card per employee with the breakdown of what they sold.
SalesBreakdownPage {
    id: view
    objectName: "ownerEmployeeSalesReportView"
    property SessionContext session
    property string apiBase
    property var branches: []
    property int branchId: 0
    readonly property alias screen: screen

    OwnerEmployeeSalesReportScreen {
        id: screen
        session: view.session
        apiBase: view.apiBase
        branches: view.branches
        branchId: view.branchId
    }

    report: screen
    title: "Laporan Penjualan Per Sales"
    subtitle: "Rekap omzet & transaksi per pegawai"
    tone: Theme.violet
    countSuffix: " Pegawai"
    searchHint: "Cari nama sales / kasir..."
    sortOptions: [{ value: "revenue_desc", caption: "Omzet Tertinggi" },
                  { value: "tx_desc", caption: "Transaksi Terbanyak" },
                  { value: "name_asc", caption: "Nama Sales (A-Z)" },
                  { value: "avg_desc", caption: "Rata-rata Struk Tertinggi" }]
    captionLeft: "DAFTAR PEGAWAI / SALES"
    captionRight: "TRANSAKSI / OMZET"
    emptyIcon: "badge"
    emptyTitle: "Tidak Ada Data Penjualan Sales"
    emptyText: "Tidak ditemukan transaksi penjualan pegawai/sales pada filter atau periode tanggal ini."
    skeletonHeight: 90
    exportTitle: "Ekspor / Cetak Laporan Sales"
    printTitle: "Cetak Struk Ringkasan Sales"
    imageSubtitle: "Unduh file PNG laporan omzet sales"

    summary: GridLayout {
        columns: 2
        columnSpacing: 12
        rowSpacing: 12
        OwnerMetricCard { label: "Total Omzet Sales"; value: screen.totalRevenueText; icon: "payments"; tint: Theme.violet }
        OwnerMetricCard { label: "Total Struk Transaksi"; value: screen.totalTransactionsText; icon: "receipt"; tint: Theme.info }
        OwnerMetricCard { label: "Sales Aktif"; value: screen.employeeCount + " Pegawai"; icon: "badge"; tint: Theme.rising }
        OwnerMetricCard { label: "Top Performer #1"; value: screen.topEmployee; icon: "trophy"; tint: Theme.warning; isSmallText: true }
    }

    card: Rectangle {
        id: card
        required property int index
        required property string name
        required property string role
        required property string txText
        required property string revenueText
        required property string avgText
        required property real share
        required property string shareText
        required property int itemCount
        required property var items
        objectName: "employeeCard_" + index
        width: ListView.view.width - 32
        implicitHeight: body.implicitHeight + 28
        radius: 14
        color: Theme.surface
        border.color: Theme.cardBorder
        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 10
            RowLayout {
                spacing: 10
                RankBadge { rank: card.index + 1 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label { Layout.fillWidth: true; text: card.name || "Pegawai"; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                    Rectangle {
                        implicitWidth: roleText.implicitWidth + 12; implicitHeight: 18; radius: 6
                        color: Theme.withAlpha(Theme.violet, 0.1)
                        Label { id: roleText; anchors.centerIn: parent; text: card.role || "Pegawai"; font.pixelSize: 10; color: Theme.violet }
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Rectangle {
                        Layout.alignment: Qt.AlignRight
                        implicitWidth: txLabel.implicitWidth + 12; implicitHeight: 18; radius: 6
                        color: Theme.withAlpha(Theme.info, 0.1)
                        Label { id: txLabel; anchors.centerIn: parent; text: card.txText; font.pixelSize: 10; color: Theme.info }
                    }
                    Label { Layout.alignment: Qt.AlignRight; text: card.revenueText; font.weight: Font.Bold; color: Theme.text }
                    Label { Layout.alignment: Qt.AlignRight; text: card.avgText; font.pixelSize: 11; color: Theme.subtleText }
                }
            }
            RowLayout {
                spacing: 8
                Rectangle {
                    Layout.fillWidth: true
                    height: 5; radius: 3
                    color: Theme.track
                    Rectangle { width: parent.width * card.share; height: parent.height; radius: 3; color: Theme.violet }
                }
                Label { text: card.shareText; font.pixelSize: 11; color: Theme.subtleText }
            }
            ColumnLayout {
                visible: card.itemCount > 0
                Layout.fillWidth: true
                spacing: 6
                Rectangle { Layout.fillWidth: true; Layout.topMargin: 2; Layout.bottomMargin: 2; height: 1; color: Theme.divider }
                RowLayout {
                    Label { Layout.fillWidth: true; text: "RINCIAN PRODUK & JASA:"; font.pixelSize: 10; font.weight: Font.Bold; color: Theme.subtleText }
                    Label { text: card.itemCount + " Item"; font.pixelSize: 10; color: Theme.subtleText }
                }
                Repeater {
                    model: card.items
                    Rectangle {
                        id: entry
                        required property var modelData
                        Layout.fillWidth: true
                        implicitHeight: 30
                        radius: 8
                        color: Theme.listBackground
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 8
                            AppIcon { name: entry.modelData.service ? "scissors" : "bag"; size: 14; color: entry.modelData.service ? Theme.violet : Theme.rising }
                            Label { Layout.fillWidth: true; text: entry.modelData.name; font.pixelSize: 12; color: Theme.text; elide: Text.ElideRight }
                            Rectangle {
                                implicitWidth: qtyText.implicitWidth + 10; implicitHeight: 16; radius: 4
                                color: Theme.transparent; border.color: Theme.divider
                                Label { id: qtyText; anchors.centerIn: parent; text: entry.modelData.qty; font.pixelSize: 10; color: Theme.subtleText }
                            }
                            Label { text: entry.modelData.revenue; font.pixelSize: 12; font.weight: Font.Bold; color: Theme.text }
                        }
                    }
                }
            }
        }
    }
}
