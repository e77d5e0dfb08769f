import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects

// The dashboard's cards below the headline: comparison, attendance, branches, kasbon, payment
// methods, best sellers and today's latest sales.
ColumnLayout {
    id: root
    property var cards
    signal showAllProducts()
    // A recent sale's id, as sent.
    signal openSale(var id)
    spacing: 16

    component Title: RowLayout {
        property string text
        property string icon
        spacing: 8
        AppIcon { visible: icon !== ""; name: icon; size: 18; color: Theme.accent }
        Label { text: parent.text; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text; Layout.fillWidth: true }
    }
    // A card's padded column; the card sizes itself to it (its first child).
    component CardBody: Column { x: 16; y: 16; width: parent.width - 32; spacing: 12 }
    component Card: ElevatedCard { Layout.fillWidth: true }

    Card {
        objectName: "comparisonCard"
        implicitHeight: cardBody1.implicitHeight + 32
        CardBody {
            id: cardBody1
            Title { width: parent.width; text: "Perbandingan Performa"; icon: "analytics" }
            Row {
                id: compareRow
                width: parent.width
                spacing: 16
                Repeater {
                    model: root.cards.comparison
                    delegate: ColumnLayout {
                        required property var modelData
                        width: (compareRow.width - compareRow.spacing) / 2
                        spacing: 4
                        Label { text: modelData.caption; color: Theme.subtleText; font.pixelSize: 12 }
                        RowLayout {
                            Label { text: modelData.amount; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight; Layout.fillWidth: true }
                            Rectangle {
                                readonly property color tone: modelData.up ? Theme.rising : Theme.falling
                                implicitWidth: badgeRow.implicitWidth + 10; implicitHeight: 22; radius: 11
                                color: Theme.withAlpha(tone, 0.12)
                                Row {
                                    id: badgeRow
                                    anchors.centerIn: parent
                                    spacing: 2
                                    AppIcon { anchors.verticalCenter: parent.verticalCenter; name: modelData.up ? "arrowUp" : "arrowDown"; size: 12; color: parent.parent.tone } // qmllint disable type
                                    Label { anchors.verticalCenter: parent.verticalCenter; text: modelData.badge; font.pixelSize: 11; font.weight: Font.Bold; color: parent.parent.tone } // qmllint disable type
                                }
                            }
                        }
                        Label { text: modelData.sub; color: Theme.subtleText; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
                    }
                }
            }
        }
    }

    Card {
        objectName: "attendanceCard"
        visible: root.cards.showAttendance
        implicitHeight: cardBody2.implicitHeight + 32
        CardBody {
            id: cardBody2
            RowLayout {
                width: parent.width
                Title { text: "Kehadiran Karyawan Hari Ini"; icon: "people" }
                Label { text: root.cards.attendanceTotal; color: Theme.subtleText; font.pixelSize: 12 }
            }
            Row {
                id: chipRow
                width: parent.width
                spacing: 10
                Repeater {
                    model: root.cards.attendance
                    delegate: Rectangle {
                        required property var modelData
                        width: (chipRow.width - chipRow.spacing * 3) / 4
                        height: 64
                        radius: 12
                        color: Theme.withAlpha(modelData.color, 0.10)
                        Column {
                            anchors.centerIn: parent
                            Label { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.count; font.pixelSize: 20; font.weight: Font.ExtraBold; color: modelData.color }
                            Label { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.label; font.pixelSize: 11; color: modelData.color }
                        }
                    }
                }
            }
        }
    }

    Card {
        objectName: "branchStatusCard"
        visible: root.cards.showBranchStatus
        implicitHeight: cardBody3.implicitHeight + 32
        CardBody {
            id: cardBody3
            Title { width: parent.width; text: "Status & Omzet Per Cabang"; icon: "shop" }
            Repeater {
                model: root.cards.branchStatus
                delegate: RowLayout {
                    required property var modelData
                    width: cardBody3.width
                    Rectangle { width: 8; height: 8; radius: 4; color: modelData.active ? Theme.rising : Theme.divider }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { text: modelData.name; font.weight: Font.DemiBold; color: Theme.text }
                        Label { visible: modelData.lowStock !== ""; text: modelData.lowStock; color: Theme.falling; font.pixelSize: 11 }
                    }
                    Label { text: modelData.amount; font.weight: Font.Bold; color: modelData.active ? Theme.accent : Theme.subtleText }
                }
            }
        }
    }

    Rectangle {
        objectName: "kasbonCard"
        visible: root.cards.showKasbon
        Layout.fillWidth: true
        implicitHeight: 76
        radius: 16
        color: Theme.withAlpha(Theme.info, 0.08)
        border.color: Theme.withAlpha(Theme.info, 0.3)
        RowLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            AppIcon { name: "wallet"; size: 26; color: Theme.info }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { text: root.cards.kasbonTitle; color: Theme.info; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
                Label { text: root.cards.kasbonAmount; color: Theme.text; font.pixelSize: 17; font.weight: Font.Bold }
            }
            Rectangle {
                visible: root.cards.kasbonOverdue !== ""
                implicitWidth: overdue.implicitWidth + 16; implicitHeight: 26; radius: 13; color: Theme.falling
                Label { id: overdue; anchors.centerIn: parent; text: root.cards.kasbonOverdue; color: Theme.surface; font.pixelSize: 11; font.weight: Font.Bold }
            }
        }
    }

    Card {
        objectName: "paymentCard"
        implicitHeight: cardBody4.implicitHeight + 32
        CardBody {
            id: cardBody4
            Title { width: parent.width; text: "Metode Pembayaran Hari Ini" }
            Item {
                width: parent.width
                height: 8
                Rectangle { anchors.fill: parent; radius: 4; color: Theme.divider; visible: root.cards.paymentSegments.length === 0 }
                Row {
                    id: bar
                    anchors.fill: parent
                    visible: root.cards.paymentSegments.length > 0
                    readonly property real total: root.cards.paymentSegments.reduce((s, p) => s + p.weight, 0)
                    // Only the bar's outer ends are round; the joins stay square.
                    layer.enabled: true
                    layer.effect: OpacityMask { maskSource: Rectangle { width: bar.width; height: bar.height; radius: 4 } }
                    Repeater {
                        model: root.cards.paymentSegments
                        delegate: Rectangle {
                            required property var modelData
                            height: 8
                            width: bar.width * modelData.weight / Math.max(1, bar.total)
                            color: modelData.color
                        }
                    }
                }
            }
            Flow {
                objectName: "paymentLegend"
                width: parent.width
                spacing: 16
                Repeater {
                    model: root.cards.paymentLegend
                    delegate: Row {
                        required property var modelData
                        spacing: 6
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; radius: 5; color: modelData.color }
                        Label { text: modelData.text; font.pixelSize: 12; color: Theme.text }
                    }
                }
            }
        }
    }

    ColumnLayout {
        visible: root.cards.topProducts.length > 0
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Title { text: "Produk Terlaris Bulan Ini" }
            Button {
                objectName: "showAllProducts"
                flat: true
                text: "Lihat Semua ›"
                onClicked: root.showAllProducts()
            }
        }
        Card {
            implicitHeight: cardBody5.implicitHeight + 32
            CardBody {
                id: cardBody5
                Repeater {
                    model: root.cards.topProducts
                    delegate: ColumnLayout {
                        required property var modelData
                        width: cardBody5.width
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label { text: modelData.name; font.weight: Font.DemiBold; color: Theme.text; elide: Text.ElideRight; Layout.fillWidth: true }
                                Label { visible: modelData.sku !== ""; text: modelData.sku; color: Theme.subtleText; font.pixelSize: 11 }
                            }
                            ColumnLayout {
                                spacing: 0
                                Label { Layout.alignment: Qt.AlignRight; text: modelData.qty; font.weight: Font.Bold; color: Theme.text }
                                Label { Layout.alignment: Qt.AlignRight; text: modelData.revenue; color: Theme.subtleText; font.pixelSize: 11 }
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 5
                            radius: 3
                            color: Theme.track
                            Rectangle { width: parent.width * modelData.fill; height: parent.height; radius: 3; color: Theme.accent }
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        Title { text: "Transaksi Terbaru" }
        AppIcon { name: "chevronRight"; size: 18; color: Theme.subtleText }
    }
    Rectangle {
        visible: root.cards.recent.length === 0
        Layout.fillWidth: true
        implicitHeight: 64
        radius: 12
        color: Theme.surface
        border.color: Theme.divider
        Label { anchors.centerIn: parent; text: "Tidak ada transaksi hari ini."; color: Theme.subtleText }
    }
    Column {
        id: recentList
        Layout.fillWidth: true
        spacing: 10
        Repeater {
        model: root.cards.recent
        delegate: ElevatedCard {
            required property var modelData
            required property int index
            objectName: "recentSale_" + index
            width: recentList.width
            height: 76
            RowLayout {
                anchors.fill: parent
                anchors.margins: 14
                spacing: 12
                Rectangle {
                    width: 40; height: 40; radius: 20
                    color: Theme.withAlpha(Theme.accent, 0.10)
                    AppIcon { anchors.centerIn: parent; name: "arrowUp"; size: 18; color: Theme.accent }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        Label { text: modelData.invoice; font.weight: Font.Bold; color: Theme.text }
                        Rectangle {
                            implicitWidth: method.implicitWidth + 12; implicitHeight: 18; radius: 9
                            color: Theme.withAlpha(modelData.methodColor, 0.12)
                            Label { id: method; anchors.centerIn: parent; text: modelData.method; color: modelData.methodColor; font.pixelSize: 10; font.weight: Font.Bold }
                        }
                    }
                    Label { text: modelData.line; color: Theme.text; font.pixelSize: 12; elide: Text.ElideRight; Layout.fillWidth: true }
                    Label { text: modelData.time; color: Theme.subtleText; font.pixelSize: 11 }
                }
                Label { text: modelData.amount; font.weight: Font.Bold; color: Theme.accent }
            }
            CardTapArea { accessibleName: modelData.invoice + ", " + modelData.amount; anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.openSale(modelData.id) }
        }
    }
    }
}
