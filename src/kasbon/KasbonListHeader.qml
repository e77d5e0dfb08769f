import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The top of the kasbon list, scrolling with it: the summary cards, the search box with the
// status chips, and the heading with the counts.
Column {
    id: listHeader
    required property KasbonHomeScreen kasbon
    property alias searchField: search

    // The room left free at each side (the list may keep it itself).
    property real side: 16
    topPadding: 16
    bottomPadding: 12
    spacing: 14

    readonly property real inner: width - 2 * side
    readonly property bool wide: inner >= 600

    Flickable {
        objectName: "summaryStrip"
        x: listHeader.side
        width: listHeader.inner
        height: listHeader.wide ? 110 : 100
        contentWidth: cards.width
        interactive: !listHeader.wide
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        Row {
            id: cards
            spacing: 10
            readonly property real cardWidth: listHeader.wide ? (listHeader.inner - 20) / 3 : 175
            KasbonSummaryCard {
                objectName: "summaryDebt"
                width: cards.cardWidth; height: parent.parent.height
                fromColour: Theme.debtFrom; toColour: Theme.debtTo; iconName: "wallet"
                heading: "Total Sisa Piutang"; value: listHeader.kasbon.totalDebtText; caption: listHeader.kasbon.unpaidCaption
            }
            KasbonSummaryCard {
                objectName: "summaryCustomers"
                width: cards.cardWidth; height: parent.parent.height
                fromColour: Theme.navyFrom; toColour: Theme.navyTo; iconName: "people"
                heading: "Pelanggan Kasbon"; value: listHeader.kasbon.debtorText; caption: "Terdaftar Piutang"
            }
            KasbonSummaryCard {
                objectName: "summaryToday"
                width: cards.cardWidth; height: parent.parent.height
                fromColour: Theme.repaidFrom; toColour: Theme.repaidTo; iconName: "payments"
                heading: "Pelunasan Hari Ini"; value: listHeader.kasbon.todayRepaymentsText; caption: "Pembayaran Masuk"
            }
        }
    }

    Rectangle {
        x: listHeader.side
        width: listHeader.inner
        height: searchBox.implicitHeight + 24
        radius: 14
        color: Theme.surface
        border.color: Theme.cardBorder
        // A wide list: the search and the status chips on one line.
        GridLayout {
            id: searchBox
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            columns: listHeader.inner >= 1000 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 10
            TextField {
                id: search
                objectName: "kasbonSearch"
                Accessible.name: "Cari kas bon"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                placeholderText: "Cari Nama Pelanggan, No. HP, atau No. Invoice..."
                leftPadding: 40
                rightPadding: 40
                onTextChanged: listHeader.kasbon.setSearchText(text)
                AppIcon { x: 12; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 18 }
                ToolButton {
                    objectName: "kasbonSearchClear"
                    visible: search.text.length > 0
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: "Hapus pencarian"
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 16 } }
                    onClicked: search.clear()
                }
            }
            Flickable {
                Layout.fillWidth: searchBox.columns === 1
                Layout.preferredWidth: chips.width
                Layout.maximumWidth: chips.width
                Layout.preferredHeight: 36
                Layout.alignment: Qt.AlignVCenter
                contentWidth: chips.width
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                Row {
                    id: chips
                    spacing: 8
                    Repeater {
                        model: [
                            { value: "all", label: "Semua Status" },
                            { value: "unpaid", label: "Belum Lunas" },
                            { value: "partial", label: "Cicilan / Partial" },
                            { value: "overdue", label: "Jatuh Tempo" },
                            { value: "paid", label: "Lunas" }
                        ]
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            readonly property bool selected: listHeader.kasbon.statusFilter === modelData.value
                            objectName: "chip_" + modelData.value
                            width: chipLabel.implicitWidth + 24
                            height: 34
                            radius: 17
                            color: selected ? Theme.accent : Theme.mutedSurface
                            Label {
                                id: chipLabel
                                anchors.centerIn: parent
                                text: chip.modelData.label
                                color: chip.selected ? Theme.onAccent : Theme.secondaryText
                                font.weight: chip.selected ? Font.Bold : Font.Normal
                                font.pixelSize: 13
                            }
                            CardTapArea { anchors.fill: parent; accessibleName: chip.modelData.label; checkable: true; checked: chip.selected; onClicked: listHeader.kasbon.chooseFilter(chip.modelData.value) }
                        }
                    }
                }
            }
        }
    }

    Item {
        x: listHeader.side
        width: listHeader.inner
        height: heading.implicitHeight
        Column {
            id: heading
            width: parent.width - filterBadge.width - 8
            spacing: 2
            Label { text: "Daftar Pelanggan Kasbon"; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text }
            Label { objectName: "kasbonCountLine"; text: listHeader.kasbon.countLine; font.pixelSize: 12; color: Theme.subtleText }
        }
        Rectangle {
            id: filterBadge
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: filterText.implicitWidth + 14
            height: filterText.implicitHeight + 6
            radius: 8
            color: Theme.accentSoft
            Label { id: filterText; anchors.centerIn: parent; text: "Filter: " + listHeader.kasbon.filterName; color: Theme.accent; font.pixelSize: 11; font.weight: Font.Bold }
        }
    }
}
