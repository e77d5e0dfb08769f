import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The cashier hub, opened above the launcher from its "POS" card.
Page {
    id: page
    // The chosen tab's list: the home tab's own, or the one the history or stock page names.
    readonly property Flickable scrollTarget: screen.selectedTab === 1 ? (historyTab.item ? historyTab.item.scrollTarget : null) // qmllint disable
                                              : screen.selectedTab === 2 ? (stockTab.item ? stockTab.item.scrollTarget : null) // qmllint disable
                                              : homeScroll
    objectName: "homeView"
    title: "Terminal POS & Shift Kasir"
    Accessible.name: title
    property SessionContext session

    HomeScreen {
        id: screen
        objectName: "homeScreen"
        session: page.session
        onPageRequested: (target, properties) => {
            properties.session = page.session
            const opened = page.ApplicationWindow.window.pushPage(target, properties)
            if (target === Pages.ShiftManagement && opened) {
                // Reload after the shift page's own call, and again once it is gone.
                opened.shiftDone.connect(screen.loadDashboardData)
                opened.StackView.removed.connect(screen.loadDashboardData)
            }
            // Back from the terminal: what was set aside there is listed at once.
            if (target === Pages.PosTerminal && opened)
                opened.StackView.removed.connect(screen.reloadStrayWrites)
        }
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Terminal POS & Shift Kasir"
        subtitle: "Status Shift, POS & Ringkasan Hari Ini"
        backTooltip: "Kembali ke Beranda"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    footer: Rectangle {
        implicitHeight: 68
        color: Theme.surface
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 1
            spacing: 0
            Repeater {
                model: [{ label: "Beranda", icon: "home" }, { label: "Transaksi", icon: "history" },
                        { label: "Stok", icon: "inventory" }]
                LauncherNavEntry {
                    objectName: "hubTab" + index
                    label: modelData.label
                    iconName: modelData.icon
                    selected: screen.selectedTab === index
                    onActivated: screen.selectTab(index)
                }
            }
        }
    }

    BackgroundOrnaments {}

    Flickable {
        id: homeScroll
        objectName: "hubHomeScroll"
        visible: screen.selectedTab === 0
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            x: Math.max(24, (homeScroll.width - 760) / 2)
            y: 16
            width: Math.min(760, homeScroll.width - 48)
            spacing: 14

            ProgressBar {
                objectName: "hubProgress"
                Layout.fillWidth: true
                Layout.preferredHeight: 4
                indeterminate: true
                visible: screen.isLoading
            }

            Label { text: "Status Shift Kasir"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text }

            ElevatedCard {
                objectName: "shiftCard"
                Layout.fillWidth: true
                Layout.preferredHeight: shiftColumn.implicitHeight + 40
                ColumnLayout {
                    id: shiftColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        AppIcon {
                            name: screen.hasShift ? "checkCircle" : (screen.shiftState === "unread" ? "wifiOff" : "warning")
                            size: 24
                            color: screen.hasShift ? Theme.positive : Theme.warning
                        }
                        Label {
                            objectName: "shiftTitle"
                            Layout.fillWidth: !modeBadge.visible
                            text: screen.shiftTitle
                            wrapMode: Text.Wrap
                            font.pixelSize: 16
                            font.weight: Font.Bold
                            color: Theme.text
                        }
                        Rectangle {
                            id: modeBadge
                            objectName: "modeBadge"
                            visible: screen.hasShift
                            readonly property color tone: screen.isRestoShift ? Theme.accent : Theme.blueGrey
                            implicitWidth: badgeText.implicitWidth + 16
                            implicitHeight: 24
                            radius: 6
                            color: Theme.withAlpha(tone, 0.12)
                            border.color: Theme.withAlpha(tone, 0.4)
                            Label {
                                id: badgeText
                                anchors.centerIn: parent
                                text: screen.isRestoShift ? "RESTO" : "WALK-IN"
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: parent.tone
                            }
                        }
                        Item { Layout.fillWidth: modeBadge.visible }
                        // Never "Buka Shift" on a failed read: a shift may be open.
                        Button {
                            objectName: "shiftButton"
                            visible: screen.shiftState === "open" || screen.shiftState === "none"
                            text: screen.hasShift ? "Kelola Shift" : "Buka Shift"
                            Material.background: screen.hasShift ? Theme.blueGrey : Theme.hubGreen
                            Material.foreground: Theme.surface
                            onClicked: screen.openShiftPage()
                        }
                    }
                    ReadAgainNote {
                        objectName: "shiftReadNote"
                        Layout.fillWidth: true
                        text: screen.shiftReadNote
                        retrying: screen.isLoadingShift
                        onRetry: screen.loadDashboardData()
                    }
                    Rectangle { visible: screen.hasShift; Layout.fillWidth: true; height: 1; color: Theme.divider }
                    HubInfoRow { visible: screen.hasShift; iconName: "clock"; label: "Mulai Shift"; value: screen.shiftStartedAt }
                    HubInfoRow {
                        visible: screen.hasShift
                        iconName: "cashRegister"
                        label: "Mode POS"
                        value: screen.isRestoShift ? "Restoran (Resto)" : "Walk-in / Retail"
                    }
                    HubInfoRow { visible: screen.hasShift; iconName: "wallet"; label: "Kas Awal Laci"; value: screen.shiftOpeningCash }
                    Rectangle { visible: screen.hasShift; Layout.fillWidth: true; height: 1; color: Theme.divider }
                    HubInfoRow { visible: screen.hasShift; iconName: "history"; label: "Transaksi Shift"; value: screen.shiftOrders }
                    HubInfoRow {
                        visible: screen.hasShift
                        iconName: "shop"
                        label: "Omzet Shift"
                        value: screen.shiftSales
                        valueColor: Theme.hubGreen
                    }
                }
            }

            // Right under the shift card: the writes listed below must never push it under the
            // bottom bar of a 1280x720 window.
            HubWideButton {
                objectName: "openTerminalButton"
                visible: screen.hasShift
                text: "BUKA TERMINAL KASIR (POS)"
                iconName: "cashRegister"
                tone: Theme.hubGreen
                onClicked: screen.openTerminal()
            }

            LetGoNoticesCard {
                notices: screen.letGoNotices
                onSeen: key => screen.acknowledgeLetGo(key)
                onHistoryRequested: screen.selectTab(1)
            }

            StrayWritesCard { screen: screen }

            HubWideButton {
                objectName: "kasbonButton"
                visible: screen.showsKasbon
                text: "MODUL KAS BON & PIUTANG"
                iconName: "wallet"
                tone: Theme.accent
                onClicked: screen.openKasbon()
            }

            Label {
                Layout.topMargin: 8
                text: "Ringkasan Hari Ini"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
            }
            ElevatedCard {
                objectName: "summaryCard"
                Layout.fillWidth: true
                Layout.preferredHeight: summaryColumn.implicitHeight + 40
                ColumnLayout {
                    id: summaryColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    ReadAgainNote {
                        objectName: "summaryReadNote"
                        Layout.fillWidth: true
                        text: screen.summaryReadNote
                        retrying: screen.isLoadingSummary
                        onRetry: screen.loadDashboardData()
                    }
                    HubInfoRow { iconName: "shop"; label: "Total Omzet"; value: screen.summarySales; valueColor: Theme.hubGreen }
                    Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }
                    HubInfoRow { iconName: "history"; label: "Jumlah Transaksi"; value: screen.summaryOrders }
                    Rectangle { visible: screen.hasSummary; Layout.fillWidth: true; height: 1; color: Theme.divider }
                    HubInfoRow { visible: screen.hasSummary; iconName: "wallet"; label: "Pembayaran Tunai"; value: screen.summaryCashIn }
                    Rectangle { visible: screen.hasSummary; Layout.fillWidth: true; height: 1; color: Theme.divider }
                    HubInfoRow {
                        visible: screen.hasSummary
                        iconName: "network"
                        label: "Pembayaran QRIS / Digital"
                        value: screen.summaryQrisIn
                    }
                }
            }
        }
    }

    PullToRefresh {
        target: homeScroll
        visible: screen.selectedTab === 0 && (refreshing || pulled > 0)
        refreshing: screen.isLoading
        onRefresh: screen.loadDashboardData()
    }

    // The other tabs are made afresh each time they are chosen and dropped when left.
    Loader {
        id: historyTab
        objectName: "historyTab"
        anchors.fill: parent
        active: screen.selectedTab === 1
        sourceComponent: ShiftHistoryView { session: page.session }
    }
    Loader {
        id: stockTab
        objectName: "stockTab"
        anchors.fill: parent
        active: screen.selectedTab === 2
        sourceComponent: StockMonitoringView { session: page.session }
    }
}
