import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Laporan Penjualan": the filters, then one card per sale; a card opens its receipt.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    objectName: "ownerSalesReportView"
    title: "Laporan Penjualan"
    Accessible.name: title
    property SessionContext session
    property string apiBase
    property var branches: []
    property int branchId: 0
    readonly property alias report: report
    readonly property alias flow: flow

    OwnerSalesReportScreen {
        id: report
        session: page.session
        apiBase: page.apiBase
        branches: page.branches
        branchId: page.branchId
        onErrorShown: message => page.ApplicationWindow.window.showError(message) // qmllint disable
    }
    OwnerReceiptFlow {
        id: flow
        session: page.session
        apiBase: page.apiBase
        onErrorShown: message => page.ApplicationWindow.window.showError(message) // qmllint disable
        onInvoiceReady: receipt => {
            const sheet = invoiceComponent.createObject(page, { flow: flow, receipt: receipt })
            sheet.open()
        }
    }
    Component {
        id: invoiceComponent
        OwnerInvoiceSheet {
            onSaved: page.ApplicationWindow.window.showSnack("Struk berhasil disimpan.", Theme.accent, 4000) // qmllint disable
        }
    }

    background: Rectangle { color: Theme.pageBackground }

    header: OwnerReportHeader {
        title: "Laporan Penjualan"
        refreshable: false
        onBack: page.ApplicationWindow.window.popPage() // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        OwnerReportFilters { Layout.fillWidth: true; report: report; hint: "Cari no. invoice..." }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                anchors.centerIn: parent
                running: report.loading
                visible: running
                Material.accent: Theme.accent
            }
            ListView {
                id: list
                objectName: "salesList"
                anchors.fill: parent
                visible: !report.loading
                model: report.rows
                spacing: 10
                topMargin: 12
                bottomMargin: 12
                leftMargin: 12
                rightMargin: 12
                boundsBehavior: Flickable.DragOverBounds
                delegate: ElevatedCard {
                    id: card
                    required property int index
                    required property var orderId
                    required property string invoice
                    required property string amount
                    required property string badge
                    required property color badgeColor
                    required property string line
                    objectName: "saleRow_" + index
                    width: ListView.view.width - 24
                    height: 70
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 4
                        RowLayout {
                            spacing: 8
                            Label { text: card.invoice; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight; Layout.fillWidth: true }
                            Rectangle {
                                implicitWidth: badgeText.implicitWidth + 12; implicitHeight: 18; radius: 9
                                color: Theme.withAlpha(card.badgeColor, 0.10)
                                border.color: Theme.withAlpha(card.badgeColor, 0.20)
                                Label { id: badgeText; anchors.centerIn: parent; text: card.badge; color: card.badgeColor; font.pixelSize: 10; font.weight: Font.Bold }
                            }
                            Label { text: card.amount; color: Theme.rising; font.weight: Font.ExtraBold }
                        }
                        RowLayout {
                            Label { Layout.fillWidth: true; text: card.line; color: Theme.subtleText; font.pixelSize: 11; elide: Text.ElideRight }
                            AppIcon { name: "chevronRight"; size: 16; color: Theme.subtleText }
                        }
                    }
                    CardTapArea { accessibleName: card.invoice + ", " + card.amount; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: flow.showOrderDetail(card.orderId) }
                }
                Label {
                    objectName: "salesEmpty"
                    anchors.centerIn: parent
                    visible: list.count === 0 && report.loadError === ""
                    text: "Tidak ada riwayat transaksi."
                    color: Theme.subtleText
                }
                ListUnread {
                    objectName: "salesUnread"
                    anchors.centerIn: parent
                    visible: list.count === 0 && report.loadError !== ""
                    what: "Riwayat transaksi"
                    reason: report.loadError
                    onRetry: report.fetch()
                }
            }
            PullToRefresh { target: list; refreshing: report.loading; onRefresh: report.fetch() }
        }
    }

    // The whole page, bar and filters included, waits while a sale's receipt loads.
    OwnerDetailOverlay { shown: flow.isLoadingDetail }
}
