import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Semua Penjualan Produk": a dark sheet over the dashboard, most of the window high, listing
// every product's sales with a search; further pages load as the list nears its end.
Popup {
    id: sheet
    objectName: "allProductSheet"
    property alias session: screen.session
    property alias apiBase: screen.apiBase
    property alias branchId: screen.branchId
    property alias branchCaption: screen.branchCaption
    readonly property alias screen: screen

    AllProductSalesSheet { id: screen }

    parent: Overlay.overlay
    modal: true
    width: Math.min(parent ? parent.width : 720, 720)
    height: (parent ? parent.height : 800) * 0.85
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    padding: 0
    Material.theme: Material.Dark
    Material.accent: Theme.accent
    background: Rectangle {
        radius: 24
        color: Theme.darkPanel
        // Square bottom corners: the sheet stands on the window's edge.
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: Theme.darkPanel }
    }
    onClosed: destroy()

    contentItem: ColumnLayout {
        spacing: 12

        Rectangle { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 10; width: 44; height: 5; radius: 3; color: Theme.withAlpha(Theme.surface, 0.25) }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                // Filling the row puts the close button on the sheet's right edge.
                Label { Layout.fillWidth: true; text: "Semua Penjualan Produk"; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.surface; elide: Text.ElideRight }
                Label { objectName: "allProductCaption"; Layout.fillWidth: true; text: screen.branchCaption; font.pixelSize: 12; color: Theme.withAlpha(Theme.surface, 0.6); elide: Text.ElideRight }
            }
            ToolButton {
                objectName: "allProductClose"
                Accessible.name: "Tutup"
                onClicked: sheet.close()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 22; color: Theme.surface } }
            }
        }

        TextField {
            id: searchField
            objectName: "allProductSearch"
            Accessible.name: "Cari produk"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            placeholderText: "Cari produk berdasarkan nama / SKU..."
            leftPadding: 40
            rightPadding: 40
            color: Theme.surface
            onTextChanged: screen.fieldChanged(text)
            AppIcon { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 18; color: Theme.withAlpha(Theme.surface, 0.6) }
            ToolButton {
                Accessible.name: "Hapus pencarian"
                objectName: "allProductClear"
                visible: searchField.text.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 36; height: 36
                onClicked: searchField.clear()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 16; color: Theme.withAlpha(Theme.surface, 0.7) } }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator { objectName: "allProductBusy"; anchors.centerIn: parent; running: screen.loading; visible: running }
            Label {
                objectName: "allProductNone"
                anchors.centerIn: parent
                visible: !screen.loading && screen.rows.count === 0
                text: "Produk tidak ditemukan."
                color: Theme.withAlpha(Theme.surface, 0.6)
            }

            ListView {
                id: list
                objectName: "allProductList"
                anchors.fill: parent
                visible: !screen.loading && screen.rows.count > 0
                clip: true
                model: screen.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                onContentYChanged: screen.onScroll(contentY - originY, Math.max(0, contentHeight - height))
                footer: Item {
                    width: list.width
                    height: screen.hasMore ? 48 : 12
                    BusyIndicator { objectName: "allProductMore"; anchors.centerIn: parent; visible: screen.hasMore; running: visible; width: 28; height: 28 }
                }
                delegate: Item {
                    id: row
                    required property string badge
                    required property var medal
                    required property string name
                    required property string sku
                    required property string quantity
                    required property string revenue
                    readonly property bool medalled: medal !== undefined && medal.valid
                    width: list.width
                    height: 64
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 20
                        anchors.rightMargin: 20
                        spacing: 12
                        Rectangle {
                            width: 36; height: 36; radius: 18
                            color: row.medalled ? Theme.withAlpha(row.medal, 0.15) : Theme.withAlpha(Theme.surface, 0.05)
                            border.color: row.medalled ? Theme.withAlpha(row.medal, 0.30) : Theme.transparent
                            Label { anchors.centerIn: parent; text: row.badge; font.pixelSize: 11; font.weight: Font.Bold; color: row.medalled ? row.medal : Theme.withAlpha(Theme.surface, 0.6) }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { Layout.fillWidth: true; text: row.name; font.pixelSize: 14; font.weight: Font.Bold; color: Theme.surface; elide: Text.ElideRight; maximumLineCount: 1 }
                            Label { Layout.fillWidth: true; text: row.sku; font.pixelSize: 12; color: Theme.withAlpha(Theme.surface, 0.55); elide: Text.ElideRight }
                        }
                        ColumnLayout {
                            spacing: 2
                            Label { Layout.alignment: Qt.AlignRight; text: row.quantity; font.pixelSize: 14; font.weight: Font.Bold; color: Theme.info }
                            Label { Layout.alignment: Qt.AlignRight; text: row.revenue; font.pixelSize: 12; color: Theme.rising }
                        }
                    }
                    Rectangle { anchors.bottom: parent.bottom; x: 20; width: parent.width - 40; height: 1; color: Theme.withAlpha(Theme.surface, 0.06) }
                }
            }
        }
    }
}
