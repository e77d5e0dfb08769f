import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One kasbon: its goods, its three totals and its repayments.
AppDialog {
    id: dialog
    objectName: "kasbonDetailDialog"
    required property KasbonHomeScreen screen
    readonly property var info: screen.detail

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(implicitHeight, parent ? parent.height * 0.85 : 600)
    padding: 16
    Material.accent: Theme.accent

    header: RowLayout {
        spacing: 8
        Label {
            Layout.fillWidth: true
            Layout.margins: 16
            text: dialog.info.title || ""
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Rectangle {
            Layout.rightMargin: 16
            visible: (dialog.info.mark || "") !== ""
            implicitWidth: markLabel.implicitWidth + 12
            implicitHeight: markLabel.implicitHeight + 4
            radius: 6
            color: Theme.warning
            Label { id: markLabel; anchors.centerIn: parent; text: dialog.info.mark || ""; font.pixelSize: 10; font.weight: Font.Bold; color: Theme.onAccent }
        }
    }

    contentItem: Flickable {
        implicitHeight: content.implicitHeight
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 6
            Label { text: dialog.info.customerLine || ""; color: Theme.text }
            Label { text: dialog.info.phoneLine || ""; color: Theme.text }
            Label { text: dialog.info.dateLine || ""; color: Theme.text }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
            Label { text: "Detail Item / Barang:"; font.weight: Font.Bold; color: Theme.text }
            Repeater {
                model: dialog.info.lines || []
                delegate: RowLayout {
                    id: goodsRow
                    required property var modelData
                    Layout.fillWidth: true
                    Label { Layout.fillWidth: true; text: goodsRow.modelData.text; color: Theme.text; elide: Text.ElideRight }
                    Label { text: goodsRow.modelData.amountText; color: Theme.text }
                }
            }
            Label {
                visible: (dialog.info.lines || []).length === 0
                text: "Detail item tidak tersedia"
                color: Theme.subtleText
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; text: "Total Transaksi:"; color: Theme.text }
                Label { text: dialog.info.totalText || ""; color: Theme.text }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; text: "Total Terbayar:"; color: Theme.text }
                Label { text: dialog.info.paidText || ""; color: Theme.success }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; text: "Sisa Kasbon:"; font.weight: Font.Bold; color: Theme.text }
                Label { objectName: "detailRemaining"; text: dialog.info.remainingText || ""; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.error }
            }
            Label {
                objectName: "detailWaiting"
                Layout.alignment: Qt.AlignRight
                visible: (dialog.info.waitingText || "").length > 0
                text: dialog.info.waitingText || ""
                font.pixelSize: 12
                color: Theme.warning
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider; visible: (dialog.info.payments || []).length > 0 }
            Label { visible: (dialog.info.payments || []).length > 0; text: "Riwayat Pembayaran:"; font.weight: Font.Bold; color: Theme.text }
            Repeater {
                model: dialog.info.payments || []
                delegate: Rectangle {
                    id: payment
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: payRow.implicitHeight + 16
                    radius: 8
                    color: Theme.mutedSurface
                    RowLayout {
                        id: payRow
                        anchors.fill: parent
                        anchors.margins: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { text: payment.modelData.dateText; font.weight: Font.Bold; color: Theme.text }
                            Label { Layout.fillWidth: true; text: payment.modelData.viaText; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
                            Label { visible: payment.modelData.mark !== ""; text: payment.modelData.mark; font.pixelSize: 10; font.weight: Font.Bold; color: Theme.warning }
                        }
                        Label { text: payment.modelData.amountText; font.weight: Font.Bold; color: Theme.success }
                    }
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            objectName: "detailClose"
            text: "Tutup"
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "detailPay"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: "Bayar Kas Bon"
            visible: dialog.info.canPay === true
            highlighted: true
            onClicked: {
                dialog.close()
                dialog.screen.payDetail()
            }
        }
    }
}
