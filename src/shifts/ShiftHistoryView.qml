import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The cashier's shift history: the hub's "Transaksi" tab (no title bar of its own), or a page of
// its own with a title bar when the shift page opens it.
Page {
    id: view
    readonly property Flickable scrollTarget: list
    objectName: "shiftHistoryView"
    title: "Riwayat Shift"
    Accessible.name: title
    property SessionContext session
    property bool asPage: false
    readonly property alias screen: screen

    ShiftHistoryScreen {
        id: screen
        session: view.session
        onErrorShown: message => view.ApplicationWindow.window.showSnack(message, Theme.error, 4000, "", false, true) // qmllint disable type
        onToastShown: (message, isError) => isError ? view.ApplicationWindow.window.showErrorToast(message) // qmllint disable type
                                                    : view.ApplicationWindow.window.showToast(message) // qmllint disable type
        onDetailSheetRequested: detailSheet.open()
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

    background: null
    header: ModulePageHeader {
        visible: view.asPage
        height: visible ? implicitHeight : 0
        title: "Riwayat Shift"
        backTooltip: "Kembali"
        onBack: view.ApplicationWindow.window.popPage() // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // The search box leads to the order history; the printer button to the printer choice.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64
            color: Theme.surface
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                ItemDelegate {
                    objectName: "orderSearchBox"
                    text: "Cari Transaksi / Nota..."
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    onClicked: view.ApplicationWindow.window.pushPage(Pages.OrderHistory, { session: view.session }) // qmllint disable type
                    background: Rectangle { radius: 10; color: Theme.pageBackground; border.color: Theme.fieldBorder }
                    contentItem: RowLayout {
                        spacing: 8
                        AppIcon { name: "search"; size: 18; color: Theme.hintText }
                        Label { Layout.fillWidth: true; text: "Cari Transaksi / Nota..."; color: Theme.hintText }
                    }
                }
                ToolButton {
                    Accessible.name: "Pengaturan Printer"
                    objectName: "historyPrinter"
                    ToolTip.visible: hovered && visible // not from a page covered since
                    ToolTip.text: "Pengaturan Printer"
                    onClicked: printerChooser.open()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "printer"; size: 22; color: Theme.accent } }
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
            ListView {
                id: list
                objectName: "shiftList"
                anchors.fill: parent
                visible: !(screen.loading && count === 0)
                clip: true
                spacing: 10
                topMargin: 12
                bottomMargin: 12
                model: screen.shifts
                ScrollBar.vertical: ScrollBar {}
                onAtYEndChanged: if (atYEnd && count > 0) screen.loadMore()
                footer: Item {
                    width: list.width
                    height: screen.hasMore ? 56 : 0
                    BusyIndicator { objectName: "shiftListMore"; anchors.centerIn: parent; visible: screen.hasMore; running: visible; Material.accent: Theme.accent }
                }
                delegate: ShiftCard {}
            }
            ListUnread {
                objectName: "shiftsUnread"
                anchors.centerIn: parent
                visible: !screen.loading && list.count === 0 && screen.listError !== ""
                what: "Riwayat shift"
                reason: screen.listError
                onRetry: screen.fetchShifts(false)
            }
            PullToRefresh {
                target: list
                refreshing: screen.loading && list.count === 0
                onRefresh: screen.fetchShifts(false)
            }
        }
    }

    component DetailRow: RowLayout {
        id: row
        property string label
        property string value
        width: parent ? parent.width : 0
        Label { Layout.fillWidth: true; text: row.label; color: Theme.subtleText }
        Label { text: row.value; font.weight: Font.Bold; color: Theme.strongText }
    }
    component ShiftCard: Rectangle {
        id: card
        required property int index
        required property string idText
        required property bool open
        required property string openedAt
        required property string openCashText
        required property string closeText
        required property string ordersText
        required property string salesText
        property bool unfolded: false
        objectName: "shiftCard" + index
        x: 16
        width: list.width - 32
        height: cardColumn.implicitHeight + 24
        radius: 12
        color: Theme.surface
        border.color: Theme.cardBorder

        Column {
            id: cardColumn
            x: 12; y: 12
            width: card.width - 24
            spacing: 6
            CardTapArea {
                objectName: "shiftCardHeader" + card.index
                accessibleName: "Shift #" + card.idText
                width: parent.width
                height: headerColumn.implicitHeight
                onClicked: card.unfolded = !card.unfolded
                Column {
                    id: headerColumn
                    width: parent.width
                    RowLayout {
                        width: parent.width
                        spacing: 8
                        Rectangle { width: 10; height: 10; radius: 5; color: card.open ? Theme.success : Theme.placeholderIcon }
                        Label { Layout.fillWidth: true; text: "Shift #" + card.idText; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
                        Rectangle {
                            radius: 8
                            implicitWidth: badgeText.implicitWidth + 14
                            implicitHeight: badgeText.implicitHeight + 4
                            color: card.open ? Theme.withAlpha(Theme.success, 0.15) : Theme.mutedSurface
                            Label { id: badgeText; anchors.centerIn: parent; text: card.open ? "AKTIF" : "SELESAI"; font.pixelSize: 10; font.weight: Font.Bold; color: card.open ? Theme.success : Theme.secondaryText }
                        }
                        AppIcon { name: "chevronDown"; size: 18; color: Theme.subtleText; rotation: card.unfolded ? 180 : 0 }
                    }
                    Label { text: "Buka: " + card.openedAt; font.pixelSize: 12; color: Theme.subtleText; leftPadding: 18 }
                }
            }
            Column {
                visible: card.unfolded
                width: parent.width
                spacing: 6
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                DetailRow { label: "Kas Awal Laci"; value: card.openCashText }
                DetailRow { label: "Kas Akhir / Tutup"; value: card.closeText }
                DetailRow { label: "Total Transaksi"; value: card.ordersText }
                DetailRow { label: "Total Omzet Shift"; value: card.salesText }
                Button {
                    objectName: "shiftDetailButton" + card.index
                    width: parent.width
                    text: "Lihat Detail Rincian Shift"
                    flat: true
                    Material.foreground: Theme.accent
                    background: Rectangle { radius: 8; color: Theme.surface; border.color: Theme.accent }
                    contentItem: HistoryButtonContent { iconName: "receipt"; text: "Lihat Detail Rincian Shift" }
                    onClicked: screen.showShiftDetail(screen.shiftIdAt(card.index))
                }
            }
        }
    }

    // The detail spinner: cannot be dismissed, closed when the answer came.
    Popup {
        objectName: "shiftDetailSpinner"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        visible: screen.detailLoading
        background: Rectangle { radius: 12; color: Theme.surface }
        BusyIndicator { running: true; Material.accent: Theme.accent }
    }

    ShiftDetailSheet { id: detailSheet; screen: screen; onReportRequested: reportSheet.open() }
    ShiftReportSheet { id: reportSheet; screen: screen }
    StoredReceiptSheet { id: receiptSheet; screen: screen }
    HistoryBusyLayer { parent: Overlay.overlay; visible: screen.detailBusy }
    Item {
        anchors.fill: parent
        PrinterChooserView { id: printerChooser }
    }
}
