import QtQuick
import Velko
import QtQuick.Controls

// The shift report as on paper: what "Unduh Gambar" captures.
Rectangle {
    id: view
    objectName: "shiftReportView"
    property var report: ({})
    readonly property string fontFamily: "Courier"
    implicitHeight: column.implicitHeight + 40
    color: Theme.surface

    component ReportText: Label {
        font.family: view.fontFamily
        font.pixelSize: 12
        color: Theme.strongText
        width: column.width
        wrapMode: Text.Wrap
    }
    component Centered: ReportText { horizontalAlignment: Text.AlignHCenter }
    component ReportRow: Item {
        id: row
        property string label
        property string value
        property bool isBold: false
        property color valueColor: Theme.strongText
        width: column.width
        implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 2
        Label { id: left; width: row.width - right.implicitWidth - 8; elide: Text.ElideRight; text: row.label; font.family: view.fontFamily; font.pixelSize: 12; font.bold: row.isBold; color: Theme.strongText }
        Label { id: right; anchors.right: parent.right; text: row.value; font.family: view.fontFamily; font.pixelSize: 12; font.bold: row.isBold; color: row.valueColor }
    }

    Column {
        id: column
        x: 20; y: 20
        width: view.width - 40
        spacing: 2
        Image {
            readonly property string logoSource: view.report.logoData ? view.report.logoData
                                                : (view.report.logoUrl ? Pictures.source(view.report.logoUrl) : "")
            visible: logoSource !== "" && status !== Image.Error
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: visible ? 68 : 0
            sourceSize.width: 120
            fillMode: Image.PreserveAspectFit
            verticalAlignment: Image.AlignTop
            source: logoSource
        }
        Centered { text: view.report.businessName || ""; font.pixelSize: 15; font.bold: true }
        Centered { text: view.report.branchName || "" }
        Centered { visible: text !== ""; text: view.report.branchAddress || ""; font.pixelSize: 10; color: Theme.subtleText }
        Centered { visible: text !== ""; text: view.report.branchPhone || ""; font.pixelSize: 10; color: Theme.subtleText }
        Centered { text: "========================"; font.bold: true }
        Centered { text: "LAPORAN SHIFT KASIR"; font.bold: true }
        Centered { text: "========================"; font.bold: true }
        ReportText { text: view.report.shift || ""; font.pixelSize: 11 }
        ReportText { text: view.report.cashier || ""; font.pixelSize: 11 }
        ReportText { text: view.report.opened || ""; font.pixelSize: 11 }
        ReportText { text: view.report.closed || ""; font.pixelSize: 11 }
        ReportText { text: view.report.status || ""; font.pixelSize: 11; font.bold: true }
        Centered { text: "------------------------"; color: Theme.subtleText }
        ReportRow { label: "Modal Awal"; value: view.report.openCash || "" }
        ReportRow { label: "Total Omzet"; value: view.report.revenue || "" }
        ReportText { visible: (view.report.payments || []).length > 0; text: "Rincian Pembayaran:"; font.bold: true }
        Repeater {
            model: view.report.payments || []
            ReportRow { required property var modelData; label: modelData.label; value: modelData.value }
        }
        Centered { text: "------------------------"; color: Theme.subtleText }
        ReportRow { label: "Uang Seharusnya"; value: view.report.expected || "" }
        ReportRow { visible: !!view.report.isClosed; label: "Uang Aktual"; value: view.report.closeCash || "" }
        ReportRow { objectName: "reportDifference"; visible: !!view.report.isClosed; label: "Selisih"; value: view.report.difference || ""; isBold: true }
        Label {
            objectName: "reportVerdict"
            visible: !!view.report.isClosed
            anchors.right: parent.right
            text: view.report.verdict || ""
            font.family: view.fontFamily; font.pixelSize: 10; font.bold: true
            color: view.report.verdictKind === 1 ? Theme.success : view.report.verdictKind === 2 ? Theme.error : Theme.subtleText
        }
        Column {
            visible: (view.report.products || []).length > 0
            width: column.width
            Centered { text: "========================" }
            Centered { text: "PENJUALAN PRODUK"; font.bold: true }
            Centered { text: "========================" }
            Repeater {
                model: view.report.products || []
                ReportRow { required property var modelData; label: modelData.label; value: modelData.value; isBold: false }
            }
        }
        Column {
            visible: !!view.report.notes
            width: column.width
            Centered { text: "------------------------"; color: Theme.subtleText }
            ReportText { text: "Catatan:" }
            ReportText { text: view.report.notes || "" }
        }
        Centered { text: "========================" }
        Centered { text: "Laporan Shift Ekspor" }
        Centered { text: view.report.printedAt || ""; font.pixelSize: 9; color: Theme.subtleText }
        Centered { text: "Generated by VELKO POS"; font.bold: true; color: Theme.subtleText }
    }
}
