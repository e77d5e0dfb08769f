import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The stock of every item with its status and warehouses; bare inside a caller's tab, or a page
// of its own with a title bar.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    objectName: "stockMonitoringView"
    title: "Monitoring Stok Barang"
    Accessible.name: title
    property SessionContext session
    property var branchId
    property var branches: []
    property bool isEmbedded: false

    StockMonitoringScreen {
        id: screen
        session: page.session
        branchId: page.branchId
        branches: page.branches
        isEmbedded: page.isEmbedded
        onErrorShown: message => page.ApplicationWindow.window.showError(message)
    }

    background: Rectangle { color: screen.bare ? Theme.listBackground : Theme.pageBackground }

    header: ModulePageHeader {
        visible: !screen.bare
        height: visible ? implicitHeight : 0
        title: "Terminal POS & Shift Kasir"
        subtitle: "Monitoring Stok Barang"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        AppComboBox {
            objectName: "stockBranchChooser"
            label: "Cabang"
            visible: screen.showsBranchChooser
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            model: screen.branchLabels
            currentIndex: screen.branchIndex
            displayText: currentIndex < 0 ? "Semua Cabang" : currentText
            onActivated: index => screen.chooseBranch(index)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8
            TextField {
                id: search
                objectName: "stockSearch"
                Accessible.name: "Cari produk"
                Layout.fillWidth: true
                placeholderText: "Cari nama produk / SKU..."
                leftPadding: 40
                rightPadding: 40
                onTextChanged: screen.filterStocks(text)
                AppIcon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 18 }
                ToolButton {
                    objectName: "stockSearchClear"
                    visible: screen.searchQuery.length > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Hapus pencarian"
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 16 } }
                    onClicked: search.clear()
                }
            }
            ToolButton {
                objectName: "stockRefresh"
                Accessible.name: "Perbarui Stok"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Perbarui Stok"
                ToolTip.delay: 500
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "refresh"; size: 20; color: Theme.accent } }
                onClicked: screen.fetchStockData()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "stockSpinner"
                anchors.centerIn: parent
                running: screen.isLoading
                visible: screen.isLoading
            }

            Column {
                objectName: "stockEmpty"
                anchors.centerIn: parent
                spacing: 10
                visible: !screen.isLoading && screen.stocks.count === 0 && screen.loadError === "" // qmllint disable type
                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "inventory"; size: 48 }
                Label { text: "Tidak ada barang ditemukan."; color: Theme.subtleText; font.pixelSize: 14 }
            }

            ListUnread {
                objectName: "stockUnread"
                anchors.centerIn: parent
                visible: !screen.isLoading && screen.stocks.count === 0 && screen.loadError !== "" // qmllint disable type
                what: "Data stok"
                reason: screen.loadError
                onRetry: screen.fetchStockData()
            }

            ListView {
                id: list
                objectName: "stockList"
                anchors.fill: parent
                visible: !screen.isLoading && screen.stocks.count > 0 // qmllint disable type
                model: screen.stocks
                spacing: 10
                clip: true
                topMargin: 4
                bottomMargin: 16
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: StockItemCard {
                    width: list.width - 32
                    x: 16
                    onToggled: screen.stocks.toggleExpanded(index)
                }
            }

            PullToRefresh {
                target: list
                visible: list.visible && (refreshing || pulled > 0)
                refreshing: screen.isLoading
                onRefresh: screen.fetchStockData()
            }
        }
    }
}
