import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// The dashboard's orange headline card: today's sales and its change, today's count and
// average, then the month's sales, costs and margin.
Rectangle {
    id: card
    property var cards
    implicitHeight: content.implicitHeight + 40
    radius: 20
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: Theme.accent }
        GradientStop { position: 1; color: Theme.secondary }
    }

    component Caption: Label { font.pixelSize: 11; font.weight: Font.DemiBold; color: Theme.surface; opacity: 0.85 }
    component Figure: Label { font.pixelSize: 17; font.weight: Font.Bold; color: Theme.surface; elide: Text.ElideRight; Layout.fillWidth: true }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Caption { text: "OMZET HARI INI" }
                Label { objectName: "salesToday"; text: card.cards.salesToday; font.pixelSize: 30; font.weight: Font.ExtraBold; color: Theme.surface }
                Rectangle {
                    objectName: "changeChip"
                    visible: card.cards.showChange
                    readonly property color tone: card.cards.changeUp ? Theme.rising : Theme.expenseRed
                    implicitWidth: chipRow.implicitWidth + 16
                    implicitHeight: 26
                    radius: 13
                    color: Theme.withAlpha(tone, 0.30)
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        AppIcon { anchors.verticalCenter: parent.verticalCenter; name: card.cards.changeUp ? "trendUp" : "trendDown"; size: 14; color: Theme.surface }
                        Label { objectName: "changeText"; anchors.verticalCenter: parent.verticalCenter; text: card.cards.changeText; color: Theme.surface; font.pixelSize: 12; font.weight: Font.Bold }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                spacing: 6
                Rectangle {
                    Layout.alignment: Qt.AlignRight
                    implicitWidth: txRow.implicitWidth + 20
                    implicitHeight: 30
                    radius: 15
                    color: Theme.withAlpha(Theme.onAccent, 0.2)
                    Row {
                        id: txRow
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon { anchors.verticalCenter: parent.verticalCenter; name: "receipt"; size: 16; color: Theme.surface }
                        Label { objectName: "transactionsToday"; anchors.verticalCenter: parent.verticalCenter; text: card.cards.transactions; color: Theme.surface; font.weight: Font.Bold }
                    }
                }
                Label { Layout.alignment: Qt.AlignRight; visible: card.cards.showAverage; text: card.cards.average; color: Theme.surface; font.pixelSize: 12 }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.withAlpha(Theme.onAccent, 0.3) }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Caption { text: "OMZET BULAN INI" }
                Figure { text: card.cards.totalSales }
            }
            Rectangle { width: 1; Layout.fillHeight: true; color: Theme.withAlpha(Theme.onAccent, 0.3) }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Caption { text: "TOTAL BEBAN & BIAYA" }
                // Light red on the orange card is hard to read: the amount sits on a dark band.
                Rectangle {
                    objectName: "costsBand"
                    Layout.fillWidth: true
                    implicitHeight: costs.implicitHeight + 4
                    radius: 6
                    color: Theme.withAlpha(Theme.text, 0.55)
                    Figure {
                        id: costs
                        objectName: "totalPurchases"
                        anchors.fill: parent
                        anchors.leftMargin: 6
                        anchors.rightMargin: 6
                        verticalAlignment: Text.AlignVCenter
                        text: card.cards.totalPurchases
                        color: Theme.lightRed
                    }
                }
                Label { visible: card.cards.showOps; text: card.cards.ops; color: Theme.surface; font.pixelSize: 11; elide: Text.ElideRight; Layout.fillWidth: true }
            }
            Rectangle { width: 1; Layout.fillHeight: true; color: Theme.withAlpha(Theme.onAccent, 0.3) }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Caption { text: "MARGIN BERSIH" }
                Figure { objectName: "netProfit"; text: card.cards.netProfit }
            }
        }
    }
}
