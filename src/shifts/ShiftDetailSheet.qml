import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One shift in full: its cash summary with the server's verdict and the sales made in it.
BottomSheet {
    id: sheet
    objectName: "shiftDetailSheet"
    property ShiftHistoryScreen screen
    readonly property var detail: screen ? screen.detail : ({})
    signal reportRequested()
    fixedHeight: (parent ? parent.height : 700) * 0.85
    // Opens at its top, title and badge whole, also when the header grows as the detail fills
    // in after the sheet opened (a ListView keeps its old position then).
    property bool userScrolled: false
    onAboutToShow: { userScrolled = false; list.positionViewAtBeginning() }
    Connections {
        target: list.headerItem
        function onHeightChanged() { if (!sheet.userScrolled) list.positionViewAtBeginning() }
    }

    component SectionTitle: Label { font.pixelSize: 14; font.weight: Font.Bold; color: Theme.text; topPadding: 12; bottomPadding: 4 }
    component MetaRow: RowLayout {
        id: meta
        property string label
        property string value
        property color valueColor: Theme.accent
        width: parent ? parent.width : 0
        Label { Layout.fillWidth: true; text: meta.label; color: Theme.subtleText; topPadding: 4; bottomPadding: 4 }
        Label { text: meta.value; font.weight: Font.Bold; color: meta.valueColor }
    }

    ListView {
        id: list
        objectName: "shiftDetailList"
        anchors.fill: parent
        clip: true
        model: sheet.screen ? sheet.screen.detailOrders : null
        onMovementStarted: sheet.userScrolled = true
        onCountChanged: if (!sheet.userScrolled) positionViewAtBeginning()
        // Shown whenever lines lie below the fold, not only while scrolling.
        ScrollBar.vertical: ScrollBar { policy: size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        header: Column {
            width: list.width
            leftPadding: 20
            rightPadding: 20
            spacing: 2
            RowLayout {
                width: parent.width - 40
                Label { objectName: "detailTitle"; Layout.fillWidth: true; text: sheet.detail.title || ""; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.accent }
                Rectangle {
                    radius: 10
                    implicitWidth: badge.implicitWidth + 16
                    implicitHeight: badge.implicitHeight + 6
                    color: Theme.withAlpha(sheet.detail.open ? Theme.success : Theme.error, 0.12)
                    Label { id: badge; objectName: "detailStatus"; anchors.centerIn: parent; text: sheet.detail.statusText || ""; font.pixelSize: 11; font.weight: Font.Bold; color: sheet.detail.open ? Theme.success : Theme.error }
                }
            }
            Rectangle { width: parent.width - 40; height: 1; color: Theme.divider }
            Column {
                width: parent.width - 40
                SectionTitle { text: "Informasi Shift" }
                MetaRow { label: "Mulai Shift"; value: sheet.detail.openedAt || "-" }
                MetaRow { label: "Tutup Shift"; value: sheet.detail.closedAt || "-" }
                MetaRow { label: "Kasir"; value: sheet.detail.username || "-" }
                SectionTitle { text: "Ringkasan Uang Laci" }
                MetaRow { label: "Modal Awal"; value: sheet.detail.openCash || "" }
                MetaRow { label: "Total Omzet POS"; value: sheet.detail.revenue || "" }
                MetaRow { label: "Ekspektasi Uang Tunai"; value: sheet.detail.expected || "" }
                MetaRow { visible: !!sheet.detail.closed; label: "Uang Kas Akhir Aktual"; value: sheet.detail.closeCash || "" }
                MetaRow {
                    objectName: "detailDifference"
                    visible: !!sheet.detail.closed
                    label: "Selisih (Kelebihan/Kurang)"
                    value: sheet.detail.difference || ""
                    valueColor: sheet.detail.differenceShort ? Theme.error : Theme.success
                }
                Item { width: 1; height: 12 }
                Button {
                    objectName: "detailReport"
                    width: parent.width
                    text: "Cetak Laporan Shift"
                    highlighted: true
                    Material.background: Theme.accent
                    Material.foreground: Theme.onAccent
                    Material.elevation: 0
                    onClicked: sheet.reportRequested()
                    contentItem: HistoryButtonContent { iconName: "printer"; text: "Cetak Laporan Shift"; color: Theme.onAccent }
                }
                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                RowLayout {
                    width: parent.width
                    Label { Layout.fillWidth: true; text: "Transaksi Selama Shift"; font.weight: Font.Bold; color: Theme.text; topPadding: 12; bottomPadding: 8 }
                    Label { text: sheet.detail.ordersText || ""; color: Theme.subtleText }
                }
                Label {
                    visible: list.count === 0
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Tidak ada transaksi selama shift ini."
                    color: Theme.subtleText
                    topPadding: 16
                }
            }
        }
        delegate: ItemDelegate {
            id: orderCard
            required property int index
            required property string invoiceNo
            required property string createdAt
            required property string totalText
            objectName: "detailOrder" + index
            Accessible.name: invoiceNo + ", " + totalText
            width: list.width - 40
            x: 20
            onClicked: sheet.screen.showOrderDetail(sheet.screen.detailOrderIdAt(index))
            background: Rectangle { radius: 10; color: Theme.surface; border.color: Theme.cardBorder }
            contentItem: RowLayout {
                Column {
                    Layout.fillWidth: true
                    Label { text: orderCard.invoiceNo; font.weight: Font.Bold; color: Theme.text }
                    Label { text: orderCard.createdAt; font.pixelSize: 12; color: Theme.subtleText }
                }
                Label { text: orderCard.totalText; font.weight: Font.Bold; color: Theme.accent }
                AppIcon { name: "printer"; size: 16; color: Theme.subtleText }
            }
        }
        spacing: 8
        footer: Item { width: 1; height: 24 }
    }
}
