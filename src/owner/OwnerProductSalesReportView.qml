import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Laporan Penjualan Per Produk": one ranked card per product, category chips and a detail sheet.
SalesBreakdownPage {
    id: view
    objectName: "ownerProductSalesReportView"
    property SessionContext session
    property string apiBase
    property var branches: []
    property int branchId: 0
    readonly property alias screen: screen

    OwnerProductSalesReportScreen {
        id: screen
        session: view.session
        apiBase: view.apiBase
        branches: view.branches
        branchId: view.branchId
    }

    function showProductDetailModal(index) {
        detailComponent.createObject(view, { detail: screen.productDetail(index) }).open() // qmllint disable
    }

    report: screen
    title: "Laporan Penjualan Per Produk"
    subtitle: "Performa kuantitas & omzet produk"
    countSuffix: " Item"
    searchHint: "Cari produk / SKU..."
    sortOptions: [{ value: "qty_desc", caption: "Qty Terbanyak (Best Seller)" },
                  { value: "revenue_desc", caption: "Omzet Tertinggi" },
                  { value: "name_asc", caption: "Nama Produk (A-Z)" },
                  { value: "price_desc", caption: "Harga Satuan Tertinggi" }]
    captionLeft: "DAFTAR NAMA PRODUK"
    captionRight: "QTY / OMZET"
    emptyIcon: "inventory"
    emptyTitle: "Tidak Ada Data Penjualan Produk"
    emptyText: "Tidak ditemukan transaksi penjualan produk pada filter atau periode tanggal ini."
    skeletonHeight: 88
    exportTitle: "Ekspor / Cetak Laporan Produk"
    printTitle: "Cetak Struk Ringkasan Laporan"
    imageSubtitle: "Unduh file PNG laporan penjualan produk"

    summary: GridLayout {
        columns: 2
        columnSpacing: 12
        rowSpacing: 12
        OwnerMetricCard { label: "Total Qty Terjual"; value: screen.totalQtyText; icon: "bag"; tint: Theme.rising }
        OwnerMetricCard { label: "Total Omzet Produk"; value: screen.totalRevenueText; icon: "wallet"; tint: Theme.info }
        OwnerMetricCard { label: "Produk Terjual"; value: screen.productCount + " Jenis"; icon: "category"; tint: Theme.violet }
        OwnerMetricCard { label: "Produk Terlaris #1"; value: screen.topProduct; icon: "trophy"; tint: Theme.warning; isSmallText: true }
    }

    // No row at all below two categories.
    extras: ListView {
        objectName: "categoryChips"
        orientation: ListView.Horizontal
        implicitHeight: screen.categories.length < 2 ? 0 : 32
        visible: implicitHeight > 0
        spacing: 8
        model: screen.categories
        delegate: Rectangle {
            id: chip
            required property string modelData
            readonly property bool selected: screen.selectedCategory === modelData
            objectName: "chip_" + modelData
            height: 32
            width: chipText.implicitWidth + 24
            radius: 16
            color: selected ? Theme.rising : Theme.surface
            border.color: selected ? Theme.rising : Theme.divider
            Label { id: chipText; anchors.centerIn: parent; text: chip.modelData; color: chip.selected ? Theme.onAccent : Theme.subtleText; font.weight: chip.selected ? Font.Bold : Font.Normal; font.pixelSize: 12 }
            CardTapArea { anchors.fill: parent; accessibleName: chip.modelData; checkable: true; checked: chip.selected; cursorShape: Qt.PointingHandCursor; onClicked: screen.chooseCategory(chip.modelData) }
        }
    }

    card: Rectangle {
        id: card
        required property int index
        required property string name
        required property string category
        required property string sku
        required property string qtyText
        required property string revenueText
        required property string avgText
        required property real share
        required property string shareText
        objectName: "productCard_" + index
        width: ListView.view.width - 32
        implicitHeight: body.implicitHeight + 28
        radius: 14
        color: Theme.surface
        border.color: Theme.cardBorder
        CardTapArea { accessibleName: card.name; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: view.showProductDetailModal(card.index) }
        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 10
            RowLayout {
                spacing: 10
                RankBadge { Layout.alignment: Qt.AlignTop; rank: card.index + 1 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label { Layout.fillWidth: true; text: card.name; font.weight: Font.Bold; color: Theme.text; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                    RowLayout {
                        spacing: 6
                        Rectangle {
                            implicitWidth: catText.implicitWidth + 12; implicitHeight: 18; radius: 6
                            color: Theme.mutedSurface
                            Label { id: catText; anchors.centerIn: parent; text: card.category; font.pixelSize: 10; color: Theme.subtleText }
                        }
                        Label { visible: card.sku !== "-"; text: "SKU: " + card.sku; font.pixelSize: 10; color: Theme.subtleText }
                    }
                }
                ColumnLayout {
                    spacing: 2
                    Rectangle {
                        Layout.alignment: Qt.AlignRight
                        implicitWidth: qtyLabel.implicitWidth + 12; implicitHeight: 18; radius: 6
                        color: Theme.withAlpha(Theme.rising, 0.1)
                        Label { id: qtyLabel; anchors.centerIn: parent; text: card.qtyText; font.pixelSize: 10; font.weight: Font.Bold; color: Theme.rising }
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
                    Rectangle { width: parent.width * card.share; height: parent.height; radius: 3; color: Theme.rising }
                }
                Label { text: card.shareText; font.pixelSize: 11; color: Theme.subtleText }
            }
        }
    }

    component DetailRow: RowLayout {
        id: detailRow
        property string label
        property string value
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        Label { Layout.fillWidth: true; text: detailRow.label; color: Theme.subtleText }
        Label { text: detailRow.value; font.weight: Font.Bold; color: Theme.text }
    }

    Component {
        id: detailComponent
        BottomSheet {
            id: sheet
            objectName: "productDetailSheet"
            property var detail: ({})
            fixedHeight: 400
            onClosed: sheet.destroy()
            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                anchors.bottomMargin: 20
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    Label { objectName: "detailName"; Layout.fillWidth: true; text: sheet.detail.name || ""; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text; wrapMode: Text.Wrap }
                    ToolButton {
                        Accessible.name: "Tutup"
                        onClicked: sheet.close()
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 18; color: Theme.text } }
                    }
                }
                Label { text: sheet.detail.meta || ""; color: Theme.subtleText }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    implicitHeight: 48
                    radius: 12
                    color: Theme.withAlpha(Theme.rising, 0.08)
                    border.color: Theme.rising
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        Label { Layout.fillWidth: true; text: "Total Omzet Bersih"; color: Theme.text }
                        Label { text: sheet.detail.revenue || ""; font.weight: Font.Bold; color: Theme.rising }
                    }
                }
                Item { implicitHeight: 8 }
                DetailRow { label: "Total Qty Terjual"; value: sheet.detail.qty || "" }
                DetailRow { label: "Rata-rata Harga Jual"; value: sheet.detail.avg || "" }
                DetailRow { label: "Kontribusi Terhadap Total Omzet"; value: sheet.detail.share || "" }
                Item { Layout.fillHeight: true }
                Button {
                    objectName: "detailClose"
                    Layout.fillWidth: true
                    text: "Tutup Rincian"
                    Material.background: Theme.rising
                    Material.foreground: Theme.onAccent
                    font.weight: Font.Bold
                    onClicked: sheet.close()
                }
            }
        }
    }
}
