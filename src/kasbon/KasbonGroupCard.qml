import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One customer's kasbon: who, how much is left of how much, the status badge, and the buttons
// for the invoices and the repayment.
Rectangle {
    id: card
    required property int index
    required property string customerName
    required property string customerPhone
    required property string initial
    required property string countText
    required property string detailText
    required property string remainingText
    required property string waitingText
    required property bool hasRemaining
    required property string totalDebtText
    required property string totalPaidText
    required property real paidFraction
    required property string badgeText
    required property color badgeColor
    required property bool hasOverdue
    required property bool isSample
    required property bool hasPending
    required property string pendingText
    required property bool canPay

    signal openInvoices()
    signal pay()

    implicitHeight: body.implicitHeight + 28
    radius: 14
    color: Theme.surface
    border.color: card.hasOverdue ? Theme.stockOut : Theme.withAlpha(Theme.accent, 0.25)
    border.width: card.hasOverdue ? 2 : 1

    Column {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 12

        // Header: opens the invoices.
        Item {
            width: parent.width
            height: 48
            CardTapArea { objectName: "groupHeader"; anchors.fill: parent; accessibleName: card.customerName; onClicked: card.openInvoices() }
            Rectangle {
                id: avatar
                width: 44
                height: 44
                radius: 22
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.accentSoft
                Label { anchors.centerIn: parent; text: card.initial; color: Theme.accent; font.pixelSize: 18; font.weight: Font.Bold }
            }
            Column {
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: badges.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Label { width: parent.width; text: card.customerName; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                Row {
                    spacing: 6
                    AppIcon { name: "phone"; size: 13; anchors.verticalCenter: parent.verticalCenter }
                    Label { text: card.customerPhone; font.pixelSize: 12; color: Theme.subtleText; anchors.verticalCenter: parent.verticalCenter }
                    Rectangle {
                        width: countLabel.implicitWidth + 10
                        height: countLabel.implicitHeight + 4
                        radius: 6
                        color: Theme.mutedSurface
                        Label { id: countLabel; anchors.centerIn: parent; text: card.countText; font.pixelSize: 10; color: Theme.secondaryText }
                    }
                }
            }
            Column {
                id: badges
                objectName: "groupBadges"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: [
                        { text: card.badgeText, tone: card.badgeColor, shown: true },
                        { text: "CONTOH", tone: Theme.blueGrey, shown: card.isSample },
                        { text: card.pendingText, tone: Theme.warning, shown: card.hasPending }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        anchors.right: parent ? parent.right : undefined
                        visible: modelData.shown
                        width: badgeLabel.implicitWidth + 14
                        height: badgeLabel.implicitHeight + 6
                        radius: 8
                        color: Theme.withAlpha(modelData.tone, 0.12)
                        border.color: modelData.tone
                        Label { id: badgeLabel; anchors.centerIn: parent; text: parent.modelData.text; color: parent.modelData.tone; font.pixelSize: 10; font.weight: Font.Bold }
                    }
                }
            }
        }

        // Totals.
        Item {
            width: parent.width
            height: Math.max(leftTotals.implicitHeight, rightTotals.implicitHeight)
            Column {
                id: leftTotals
                spacing: 2
                Label { text: "Total Sisa Piutang Pelanggan"; font.pixelSize: 11; color: Theme.subtleText }
                Label {
                    objectName: "groupRemaining"
                    text: card.remainingText
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: card.hasRemaining ? Theme.stockOut : Theme.success
                }
                Label {
                    objectName: "groupWaiting"
                    visible: card.waitingText.length > 0
                    text: card.waitingText
                    font.pixelSize: 11
                    color: Theme.warning
                }
            }
            Column {
                id: rightTotals
                anchors.right: parent.right
                spacing: 2
                Label { anchors.right: parent.right; text: card.totalDebtText; font.pixelSize: 12; color: Theme.secondaryText }
                Label { anchors.right: parent.right; text: card.totalPaidText; font.pixelSize: 12; color: Theme.success }
            }
        }
        ProgressBar {
            width: parent.width
            value: card.paidFraction
            Material.accent: card.hasRemaining ? Theme.accent : Theme.success
        }

        // Buttons.
        Item {
            width: parent.width
            height: 40
            Button {
                objectName: "groupDetails"
                anchors.left: parent.left
                flat: true
                text: card.detailText
                // A Label: a Button would read the "&" of the text as a shortcut mark.
                contentItem: Label { text: card.detailText; color: Theme.accent; font.weight: Font.DemiBold; verticalAlignment: Text.AlignVCenter }
                onClicked: card.openInvoices()
            }
            Button {
                objectName: "groupPay"
                anchors.right: parent.right
                visible: card.hasRemaining && !card.isSample
                enabled: card.canPay
                text: "Bayar Kas Bon"
                highlighted: true
                Material.accent: Theme.accent
                onClicked: card.pay()
            }
            Button {
                objectName: "groupPaid"
                anchors.right: parent.right
                visible: !card.hasRemaining
                flat: true
                text: "✓ Lunas"
                Material.foreground: Theme.success
                background: Rectangle { radius: 8; color: Theme.transparent; border.color: Theme.success }
                onClicked: card.openInvoices()
            }
        }
    }
}
