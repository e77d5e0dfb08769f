import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One repayment of the history tab: money received, who paid, how, who took it, when.
Rectangle {
    id: card
    required property string customerName
    required property string methodLine
    required property string cashierName
    required property string amountText
    required property string dateText
    required property string syncLabel

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Theme.surface
    border.color: Theme.cardBorder

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Theme.withAlpha(Theme.success, 0.12)
            AppIcon { anchors.centerIn: parent; name: "arrowDown"; size: 20; color: Theme.success }
        }
        Column {
            Layout.fillWidth: true
            spacing: 3
            Label { width: parent.width; text: card.customerName; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
            Label { width: parent.width; text: card.methodLine; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
            Label { width: parent.width; text: "Diterima oleh: " + card.cashierName; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
        }
        Column {
            spacing: 3
            Label { anchors.right: parent.right; text: card.amountText; font.weight: Font.Bold; color: Theme.success }
            Label { anchors.right: parent.right; text: card.dateText; font.pixelSize: 12; color: Theme.subtleText }
            Rectangle {
                objectName: "repaymentSyncBadge"
                anchors.right: parent.right
                visible: card.syncLabel !== ""
                width: syncText.implicitWidth + 12
                height: syncText.implicitHeight + 4
                radius: 6
                color: card.syncLabel === "DITOLAK" ? Theme.stockOut : Theme.warning
                Label { id: syncText; anchors.centerIn: parent; text: card.syncLabel; color: Theme.onAccent; font.pixelSize: 10; font.weight: Font.Bold }
            }
        }
    }
}
