import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Riwayat Transaksi POS": past sales searched by invoice (on Enter) and by a date range.
Page {
    id: view
    readonly property Flickable scrollTarget: list
    objectName: "orderHistoryView"
    title: "Riwayat Transaksi POS"
    Accessible.name: title
    property SessionContext session
    readonly property alias screen: screen

    OrderHistoryScreen {
        id: screen
        session: view.session
        onErrorShown: message => view.ApplicationWindow.window.showSnack(message, Theme.error, 4000, "", false, true) // qmllint disable type
        onToastShown: (message, isError) => isError ? view.ApplicationWindow.window.showErrorToast(message) // qmllint disable type
                                                    : view.ApplicationWindow.window.showToast(message) // qmllint disable type
        onInvoiceSheetRequested: receiptSheet.open()
        onPageLoaded: fillTimer.restart()
    }
    Timer { id: fillTimer; interval: 0; onTriggered: view.fillView() }
    // A list that does not fill its view asks for the next page (never after a failure).
    function fillView() {
        list.forceLayout()
        if (list.contentHeight <= list.height)
            screen.loadMore()
    }

    background: Rectangle { color: Theme.pageBackground }
    header: ModulePageHeader {
        title: "Riwayat Transaksi POS"
        backTooltip: "Kembali"
        onBack: view.ApplicationWindow.window.popPage() // qmllint disable type
        actions: [
            ToolButton {
                Accessible.name: "Pengaturan Printer"
                objectName: "ordersPrinter"
                onClicked: printerChooser.open()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "printer"; size: 22; color: Theme.accent } }
            }
        ]
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: filters.implicitHeight + 20
            color: Theme.surface
            ColumnLayout {
                id: filters
                x: 12; y: 10
                width: parent.width - 24
                spacing: 8
                TextField {
                    id: searchField
                    objectName: "orderSearchField"
                    Accessible.name: "Cari no. invoice / struk"
                    Layout.fillWidth: true
                    placeholderText: "Cari no. invoice / struk..."
                    leftPadding: 36
                    rightPadding: screen.searchTerm !== "" ? 40 : 12
                    onAccepted: screen.submitSearch(text)
                    AppIcon { x: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 18; color: Theme.hintText }
                    ToolButton {
                        Accessible.name: "Hapus pencarian"
                        objectName: "orderSearchClear"
                        visible: screen.searchTerm !== ""
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: { searchField.text = ""; screen.clearSearch() }
                        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 16; color: Theme.subtleText } }
                    }
                }
                Rectangle {
                    objectName: "orderDateChip"
                    implicitWidth: chipRow.implicitWidth + 24
                    implicitHeight: 34
                    radius: 17
                    color: screen.hasRange ? Theme.withAlpha(Theme.accent, 0.12) : Theme.mutedSurface
                    border.color: screen.hasRange ? Theme.accent : Theme.border
                    CardTapArea {
                        anchors.fill: parent
                        accessibleName: "Pilih Rentang Tanggal"
                        onClicked: rangePicker.openWith(screen.rangeStart, screen.rangeEnd) // qmllint disable type
                    }
                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon { name: "calendar"; size: 16; color: screen.hasRange ? Theme.accent : Theme.subtleText }
                        Label {
                            objectName: "orderDateChipText"
                            text: screen.rangeText
                            font.weight: screen.hasRange ? Font.Bold : Font.Normal
                            color: screen.hasRange ? Theme.accent : Theme.text
                        }
                        ToolButton {
                            Accessible.name: "Hapus rentang tanggal"
                            objectName: "orderDateClear"
                            visible: screen.hasRange
                            implicitWidth: 24; implicitHeight: 24
                            padding: 0
                            onClicked: screen.clearRange()
                            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: Theme.accent } }
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                anchors.centerIn: parent
                visible: screen.loading && list.count === 0
                running: visible
                Material.accent: Theme.accent
            }
            Label {
                objectName: "ordersEmpty"
                anchors.centerIn: parent
                visible: !screen.loading && list.count === 0 && screen.listError === ""
                text: "Tidak ada riwayat transaksi."
                color: Theme.subtleText
            }
            ListView {
                id: list
                objectName: "orderList"
                anchors.fill: parent
                clip: true
                spacing: 8
                topMargin: 12
                bottomMargin: 12
                model: screen.orders
                ScrollBar.vertical: ScrollBar {}
                reuseItems: true // rows keep no state: scrolling back over months reuses them instead of making new ones
                onContentYChanged: if (count > 0 && contentY + height >= contentHeight + originY - 200) screen.loadMore()
                footer: Item {
                    width: list.width
                    height: screen.hasMore && list.count > 0 ? 56 : 0
                    BusyIndicator { objectName: "orderListMore"; anchors.centerIn: parent; visible: parent.height > 0; running: visible; Material.accent: Theme.accent }
                }
                delegate: ItemDelegate {
                    id: row
                    required property int index
                    required property string invoiceNo
                    required property string createdAt
                    required property string totalText
                    objectName: "orderRow" + index
                    Accessible.name: invoiceNo + ", " + totalText
                    x: 16
                    width: list.width - 32
                    onClicked: screen.showOrderDetail(screen.orderIdAt(index))
                    background: Rectangle { radius: 12; color: Theme.surface; border.color: Theme.cardBorder }
                    contentItem: RowLayout {
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; text: row.invoiceNo; font.weight: Font.Bold; color: Theme.accent; elide: Text.ElideRight }
                                Label { text: row.totalText; font.weight: Font.Black; color: Theme.accent }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; text: row.createdAt; font.pixelSize: 12; color: Theme.subtleText }
                                Rectangle {
                                    radius: 6
                                    implicitWidth: ok.implicitWidth + 12
                                    implicitHeight: ok.implicitHeight + 4
                                    color: Theme.withAlpha(Theme.success, 0.15)
                                    Label { id: ok; anchors.centerIn: parent; text: "SUKSES"; font.pixelSize: 10; font.weight: Font.Bold; color: Theme.success }
                                }
                            }
                        }
                        AppIcon { name: "chevronRight"; size: 18; color: Theme.subtleText }
                    }
                }
            }
            // Over the list, which would take its press: an empty list still fills the place.
            ListUnread {
                objectName: "ordersUnread"
                anchors.centerIn: parent
                visible: !screen.loading && list.count === 0 && screen.listError !== ""
                what: "Riwayat transaksi"
                reason: screen.listError
                onRetry: screen.fetchOrders(false)
            }
            PullToRefresh {
                target: list
                refreshing: screen.loading && list.count === 0
                onRefresh: screen.fetchOrders(false)
            }
        }
    }

    DateRangePicker {
        id: rangePicker
        to: new Date(Date.now() + 31536000000)
        onRangeChosen: (start, end) => screen.setRange(start, end)
    }
    StoredReceiptSheet { id: receiptSheet; screen: screen }
    HistoryBusyLayer { parent: Overlay.overlay; visible: screen.detailBusy }
    Item {
        anchors.fill: parent
        PrinterChooserView { id: printerChooser }
    }
}
