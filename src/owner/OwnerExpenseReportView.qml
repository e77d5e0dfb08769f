import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Laporan Pengeluaran": the filters, then one card per expense; a card opens its details.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    objectName: "ownerExpenseReportView"
    title: "Laporan Pengeluaran"
    Accessible.name: title
    property SessionContext session
    property string apiBase
    property var branches: []
    property int branchId: 0
    readonly property alias report: report

    OwnerExpenseReportScreen {
        id: report
        session: page.session
        apiBase: page.apiBase
        branches: page.branches
        branchId: page.branchId
        onErrorShown: message => page.ApplicationWindow.window.showError(message) // qmllint disable
    }

    background: Rectangle { color: Theme.pageBackground }

    component DetailRow: RowLayout {
        id: detailRow
        property string label
        property string value
        property bool isAmount: false
        Layout.fillWidth: true
        Label { text: detailRow.label; color: Theme.subtleText; font.pixelSize: 12 }
        Item { Layout.fillWidth: true }
        Label { text: detailRow.value; font.pixelSize: 12; color: detailRow.isAmount ? Theme.expenseRed : Theme.text; font.weight: detailRow.isAmount ? Font.Bold : Font.Normal }
    }

    header: OwnerReportHeader {
        title: "Laporan Pengeluaran"
        refreshable: false
        onBack: page.ApplicationWindow.window.popPage() // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        OwnerReportFilters { Layout.fillWidth: true; report: report; hint: "Cari no. pengeluaran / catatan..." }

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
                objectName: "expenseList"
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
                    required property string number
                    required property string amount
                    required property string line
                    required property var detail
                    objectName: "expenseRow_" + index
                    width: ListView.view.width - 24
                    height: 70
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 4
                        RowLayout {
                            Label { text: card.number; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight; Layout.fillWidth: true }
                            Label { text: card.amount; color: Theme.expenseRed; font.weight: Font.Bold }
                        }
                        RowLayout {
                            Label { Layout.fillWidth: true; text: card.line; color: Theme.subtleText; font.pixelSize: 11; elide: Text.ElideRight }
                            AppIcon { name: "info"; size: 16; color: Theme.subtleText }
                        }
                    }
                    CardTapArea { accessibleName: card.number + ", " + card.amount; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: { detailDialog.detail = card.detail; detailDialog.open() } }
                }
                Label {
                    objectName: "expenseEmpty"
                    anchors.centerIn: parent
                    visible: list.count === 0 && report.loadError === ""
                    text: "Tidak ada riwayat pengeluaran."
                    color: Theme.subtleText
                }
                ListUnread {
                    objectName: "expenseUnread"
                    anchors.centerIn: parent
                    visible: list.count === 0 && report.loadError !== ""
                    what: "Riwayat pengeluaran"
                    reason: report.loadError
                    onRetry: report.fetch()
                }
            }
            PullToRefresh { target: list; refreshing: report.loading; onRefresh: report.fetch() }
        }
    }

    AppDialog {
        id: detailDialog
        objectName: "expenseDetailDialog"
        property var detail: ({})
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(400, page.width - 32)
        modal: true
        background: Rectangle { radius: 16; color: Theme.surface }
        header: Label {
            text: detailDialog.detail.title || ""
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.text
            padding: 20
            bottomPadding: 4
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 6
            DetailRow { label: "Tanggal:"; value: detailDialog.detail.date || "" }
            DetailRow { label: "Cabang:"; value: detailDialog.detail.branch || "" }
            DetailRow { label: "Kas/Bank:"; value: detailDialog.detail.account || "" }
            DetailRow { label: "Jumlah:"; value: detailDialog.detail.amount || ""; isAmount: true }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
            Label { text: "Keterangan / Catatan:"; color: Theme.subtleText; font.pixelSize: 11 }
            Label {
                objectName: "expenseNotes"
                Layout.fillWidth: true
                Layout.topMargin: -2
                text: detailDialog.detail.notes || ""
                wrapMode: Text.Wrap
                font.pixelSize: 12
                lineHeight: 1.4
                color: Theme.text
            }
        }
        footer: DialogButtonBox {
            Button { objectName: "expenseDetailClose"; text: "Tutup"; flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable type
        }
    }
}
