import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Customer credit: the list of customers with their kasbon, and the repayments taken here.
Page {
    id: page
    readonly property Flickable scrollTarget: swipe.currentIndex === 0 ? list : history
    objectName: "kasbonHomeView"
    title: "Modul Kas Bon Kasir"
    Accessible.name: title
    property SessionContext session

    KasbonHomeScreen {
        id: screen
        session: page.session
        onNoticeShown: (message, kind) => page.notice(message, kind)
        onNewKasbonRequested: createSheet.open()
        onRepaymentRequested: repaymentSheet.open()
        onInvoicesRequested: invoicesSheet.open()
        onDetailRequested: detailDialog.open()
        onItemDetailRequested: itemSheet.open()
        onRecapRequested: recapPreview.open()
        onPrinterChooserRequested: printerChooser.open()
    }

    // Snack bars of the forms: "success" green, "navy" for a part payment, "error" red.
    function notice(message, kind) {
        const window = page.ApplicationWindow.window // qmllint disable type
        if (kind === "error")
            window.showError(message) // qmllint disable type
        else if (kind === "navy")
            window.showSnack(message, Theme.keyCap, 4000, "payments") // qmllint disable type
        else
            window.showSnack(message, Theme.success, 4000, "check") // qmllint disable type
    }

    KasbonCreateSheet { id: createSheet; form: screen.creation }
    KasbonRepaymentSheet { id: repaymentSheet; form: screen.repayment }
    readonly property KasbonHomeScreen kasbon: screen
    // A wide window: the cards two by two, and the "Catat Kas Bon" button at the end of the tab
    // row, where it takes none of the list's height and lies on no card.
    readonly property bool wide: width >= 1000
    // The strip at the bottom that the floating button stands in (narrow windows only).
    readonly property real fabClearance: wide ? 0 : fab.height + 2 * 20 - 8
    // At the list's end the last cards' "Bayar Kas Bon" lies at the page's foot: the window's
    // messages keep to a lane below the page, never over a card.
    readonly property bool messageLane: true
    KasbonInvoicesSheet { id: invoicesSheet; screen: page.kasbon }
    KasbonDetailDialog { id: detailDialog; screen: page.kasbon }
    KasbonItemSheet { id: itemSheet; screen: page.kasbon }
    KasbonRecapPreview { id: recapPreview; screen: page.kasbon; onChooserWanted: printerChooser.open() }
    PrinterChooserView { id: printerChooser }

    // The search box lives in the list's header; the header hands it over when built.
    property TextField searchField: null

    background: Rectangle { color: Theme.pageBackground }

    header: ToolBar {
        Material.background: Theme.surface
        Material.elevation: 0
        implicitHeight: 68
        background: Rectangle {
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 4
            ToolButton {
                objectName: "pageBack"
                Accessible.name: "Kembali"
                onClicked: page.ApplicationWindow.window.popPage() // qmllint disable type
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.text } }
            }
            Column {
                Layout.fillWidth: true
                spacing: 2
                Label { width: parent.width; text: "Modul Kas Bon Kasir"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                Label { width: parent.width; text: "Manajemen Piutang & Pelunasan Pelanggan"; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
            }
            Repeater {
                model: [
                    { name: "kasbonShortcuts", icon: "keyboard", tip: "Panduan Shortcut Keyboard" },
                    { name: "kasbonRefresh", icon: "refresh", tip: "Refresh Data" },
                    { name: "kasbonAdd", icon: "addCard", tip: "Catat Kasbon Baru (F1 / Ctrl+N)" }
                ]
                delegate: ToolButton {
                    id: tool
                    required property var modelData
                    objectName: modelData.name
                    Accessible.name: modelData.tip
                    ToolTip.visible: hovered && visible // not from a page covered since
                    ToolTip.text: modelData.tip
                    ToolTip.delay: 500
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: tool.modelData.icon; size: 22; color: Theme.accent } }
                    onClicked: page.headerAction(modelData.name)
                }
            }
        }
    }

    function headerAction(name) {
        if (name === "kasbonShortcuts")
            DesktopKeyboardHelper.showShortcutGuide(page)
        else if (name === "kasbonRefresh")
            screen.loadData()
        else
            screen.requestNewKasbon()
    }

    DesktopKeyboardWrapper {
        id: keys
        anchors.fill: parent
        onKeyEvent: (event, released) => {
            if (released)
                return
            const field = page.searchField
            const action = screen.handleKeyEvent(event.key, event.modifiers, field ? field.activeFocus : false,
                                                 field ? field.text : "")
            if (action === "focusSearch" && field) {
                tabs.currentIndex = 0
                field.forceActiveFocus()
            } else if (action === "blurSearch" && field) {
                // The field leaves its scope's focus: else the scope hands the keyboard back to it.
                field.focus = false
                keys.forceActiveFocus()
            } else if (action === "clearSearch" && field) {
                field.text = ""
            }
        }

        BackgroundOrnaments { anchors.fill: parent }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            TabBar {
                id: tabs
                objectName: "kasbonTabs"
                Layout.fillWidth: true
                Layout.rightMargin: page.wide ? fab.width + 24 : 0
                Material.accent: Theme.accent
                Material.background: Theme.surface
                Repeater {
                    model: [
                        { text: "Daftar Kas Bon", icon: "receipt" },
                        { text: "Riwayat Pelunasan", icon: "history" }
                    ]
                    delegate: TabButton {
                        id: tab
                        required property var modelData
                        required property int index
                        objectName: "kasbonTab" + index
                        text: modelData.text
                        contentItem: Row {
                            spacing: 6
                            anchors.centerIn: parent
                            AppIcon {
                                name: tab.modelData.icon
                                size: 18
                                color: tabs.currentIndex === tab.index ? Theme.accent : Theme.subtleText
                            }
                            Label {
                                text: tab.modelData.text
                                color: tabs.currentIndex === tab.index ? Theme.accent : Theme.subtleText
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            SwipeView {
                id: swipe
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                currentIndex: tabs.currentIndex
                onCurrentIndexChanged: tabs.currentIndex = currentIndex

                // "Daftar Kas Bon"
                Item {
                    // Above the list, never scrolled away: a list not the server's says whose it
                    // is and since when (the samples are no real debts), with "Muat Ulang".
                    ReadAgainNote {
                        id: sampleBanner
                        objectName: "kasbonSourceNote"
                        x: 16
                        y: visible ? 12 : 0
                        width: parent.width - 32
                        height: implicitHeight
                        text: screen.sourceNote
                        retrying: screen.isLoading
                        onRetry: screen.loadData()
                    }
                    // Unsent and refused writes, never scrolled away either.
                    KasbonSyncPanel {
                        id: syncPanel
                        x: 16
                        y: sampleBanner.y + sampleBanner.height + (visible ? 12 : 0)
                        width: parent.width - 32
                        kasbon: screen
                    }
                    GridView {
                        id: list
                        objectName: "kasbonList"
                        readonly property int columns: page.wide ? 2 : 1
                        // Every card is as high as the tallest one made so far.
                        property real cardHeight: 200
                        anchors.left: parent.left
                        anchors.right: parent.right
                        y: syncPanel.visible ? syncPanel.y + syncPanel.height
                                             : (sampleBanner.visible ? sampleBanner.y + sampleBanner.height : 0)
                        // Ends above the floating button: no scroll position puts it over a card's
                        // "Bayar Kas Bon" or badge.
                        height: parent.height - y - page.fabClearance
                        clip: true
                        // 16 from the sides, 12 between two cards: each cell holds a card and the
                        // gap to its right.
                        leftMargin: 16
                        rightMargin: 4
                        cellWidth: (width - 20) / columns
                        cellHeight: cardHeight + 12
                        bottomMargin: 4
                        flickableDirection: Flickable.VerticalFlick
                        boundsBehavior: Flickable.DragOverBounds
                        ScrollBar.vertical: ScrollBar {}
                        model: screen.isLoading ? null : screen.groups
                        // No current card: a view gives its current item the focus of its scope
                        // whenever its rows are made anew (each search letter), which would take
                        // the keyboard from the search field in the header. A new model makes the
                        // first card current again, so it is cleared then too.
                        currentIndex: -1
                        onModelChanged: currentIndex = -1
                        header: KasbonListHeader {
                            // The cards' span: 16 from each side.
                            width: list.width - 32
                            side: 0
                            kasbon: screen
                            Component.onCompleted: page.searchField = searchField
                        }
                        delegate: KasbonGroupCard {
                            width: list.cellWidth - 12
                            height: list.cardHeight
                            onImplicitHeightChanged: list.cardHeight = Math.max(list.cardHeight, implicitHeight)
                            Component.onCompleted: list.cardHeight = Math.max(list.cardHeight, implicitHeight)
                            onOpenInvoices: screen.openGroup(index)
                            onPay: screen.payGroup(index)
                        }
                        footer: Item {
                            width: list.width - 32
                            height: screen.isLoading || list.count === 0 ? 220 : 0
                            BusyIndicator {
                                objectName: "kasbonSpinner"
                                anchors.centerIn: parent
                                running: screen.isLoading
                                visible: screen.isLoading
                            }
                            Column {
                                objectName: "kasbonEmpty"
                                anchors.centerIn: parent
                                width: parent.width - 32
                                spacing: 8
                                visible: !screen.isLoading && list.count === 0
                                AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "receipt"; size: 48; color: Theme.hintText }
                                Label { anchors.horizontalCenter: parent.horizontalCenter; text: screen.emptyTitle; font.weight: Font.Bold; color: Theme.text }
                                Label {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: screen.emptyDetail
                                    color: Theme.subtleText
                                }
                            }
                        }
                    }
                    PullToRefresh {
                        target: list
                        refreshing: screen.isLoading
                        onRefresh: screen.loadData()
                    }
                }

                // "Riwayat Pelunasan"
                Item {
                    Column {
                        objectName: "historyEmpty"
                        anchors.centerIn: parent
                        width: parent.width - 32
                        spacing: 8
                        visible: history.count === 0
                        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "history"; size: 64; color: Theme.hintText }
                        Label { anchors.horizontalCenter: parent.horizontalCenter; text: "Belum ada riwayat pelunasan"; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text }
                        Label {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Riwayat pembayaran kasbon kasir akan tampil di sini."
                            color: Theme.subtleText
                        }
                    }
                    ListView {
                        id: history
                        objectName: "historyList"
                        anchors.fill: parent
                        clip: true
                        spacing: 10
                        topMargin: 16
                        bottomMargin: 96
                        model: screen.repaymentLogs
                        ScrollBar.vertical: ScrollBar {}
                        delegate: KasbonRepaymentCard {
                            x: 16
                            width: history.width - 32
                        }
                    }
                }
            }
        }
    }

    Button {
        id: fab
        objectName: "kasbonFab"
        // Narrow: floating at the bottom right corner; wide: at the end of the tab row.
        x: parent.width - width - (page.wide ? 12 : 20)
        y: page.wide ? (tabs.height - height) / 2 : parent.height - height - 20
        highlighted: true
        Material.accent: Theme.accent
        Material.elevation: page.wide ? 1 : 6
        text: "Catat Kas Bon"
        icon.source: ""
        leftPadding: 44
        contentItem: Label { text: "Catat Kas Bon"; color: Theme.onAccent; font.weight: Font.Bold; verticalAlignment: Text.AlignVCenter }
        AppIcon { x: 16; anchors.verticalCenter: parent.verticalCenter; name: "plus"; size: 20; color: Theme.onAccent }
        onClicked: screen.requestNewKasbon()
    }
}
