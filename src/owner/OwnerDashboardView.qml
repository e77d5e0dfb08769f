import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The business dashboard: one scrolling page of cards for all branches or the chosen one.
Item {
    id: view
    objectName: "ownerDashboardView"
    property SessionContext session
    signal branchesLoaded(var branches)
    signal branchSelected(int branchId)

    readonly property var cards: screen.cards
    // The page's scrolling list, for the window's keys.
    readonly property alias list: scroller
    readonly property bool loading: screen.isLoading

    // What a pull does, for the monitor's button and F5; none while a load runs.
    function reload() {
        if (!screen.isLoading)
            screen.fetchDashboardData()
    }

    OwnerDashboardScreen {
        id: screen
        session: view.session
        onBranchesLoaded: branches => view.branchesLoaded(branches)
        onBranchSelected: id => view.branchSelected(id)
        onErrorShown: message => { if (view.visible || view.ApplicationWindow.window) view.ApplicationWindow.window.showError(message) }
    }

    // A recent sale opened as its receipt, amounts with "Rp ", in navy.
    OwnerReceiptFlow {
        id: receiptFlow
        objectName: "dashboardReceiptFlow"
        session: view.session
        rupiahPrefix: true
        onErrorShown: message => view.ApplicationWindow.window.showError(message) // qmllint disable
        onInvoiceReady: receipt => invoiceComponent.createObject(view, { flow: receiptFlow, receipt: receipt }).open()
    }
    Component {
        id: invoiceComponent
        OwnerInvoiceSheet {
            tone: Theme.navyFrom
            onSaved: view.ApplicationWindow.window.showSnack("Struk berhasil disimpan.", Theme.hubGreen, 4000) // qmllint disable
        }
    }
    OwnerDetailOverlay { shown: receiptFlow.isLoadingDetail }

    BusyIndicator {
        objectName: "dashboardSpinner"
        anchors.centerIn: parent
        running: screen.isLoading
        visible: running
        Material.accent: Theme.accent
    }

    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.fill: parent
        visible: !screen.isLoading
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.DragOverBounds
        // Can always be pulled, also when the cards are shorter than the window.
        flickableDirection: Flickable.VerticalFlick
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 20
            width: Math.min(scroller.width - 40, 980)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16

            // Branch selector.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 12
                color: Theme.surface
                border.color: Theme.withAlpha(Theme.accent, 0.25)
                AppComboBox {
                    id: branchBox
                    objectName: "dashboardBranch"
                    label: "Cabang"
                    anchors.fill: parent
                    anchors.margins: 4
                    flat: true
                    model: screen.branchOptions
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: screen.selectedBranchIndex
                    displayText: currentIndex >= 0 ? currentText : "Semua Cabang"
                    onActivated: index => screen.selectBranch(model[index].value)
                }
            }

            // Never read for this branch: no card, so no zero stands as an answer.
            ListUnread {
                objectName: "dashboardUnread"
                visible: !screen.hasFigures
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 40
                what: "Dashboard"
                reason: screen.readError
                onRetry: view.reload()
            }
            ReadAgainNote {
                objectName: "dashboardStale"
                visible: screen.staleText !== ""
                Layout.fillWidth: true
                text: screen.staleText
                onRetry: view.reload()
            }

            DashboardPrimaryCard { visible: screen.hasFigures; Layout.fillWidth: true; cards: view.cards }

            ListView {
                objectName: "dashboardAlerts"
                visible: screen.hasFigures && view.cards.alerts.length > 0
                Layout.fillWidth: true
                implicitHeight: 40
                orientation: ListView.Horizontal
                spacing: 10
                model: view.cards.alerts
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: modelData.opensStock ? "lowStockAlert" : "dashboardAlert_" + index
                    height: 40
                    width: alertRow.implicitWidth + 28
                    radius: 20
                    color: modelData.bg
                    border.color: modelData.border
                    Row {
                        id: alertRow
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon { anchors.verticalCenter: parent.verticalCenter; name: modelData.icon; size: 18; color: modelData.fg }
                        Label { anchors.verticalCenter: parent.verticalCenter; text: modelData.message; color: modelData.fg; font.pixelSize: 13; font.weight: Font.DemiBold }
                        AppIcon { visible: modelData.opensStock; anchors.verticalCenter: parent.verticalCenter; name: "chevronRight"; size: 16; color: modelData.fg }
                    }
                    CardTapArea {
                        anchors.fill: parent
                        accessibleName: modelData.message
                        enabled: modelData.opensStock
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: lowStockSheet.open()
                    }
                }
            }

            DashboardDetailCards { visible: screen.hasFigures; Layout.fillWidth: true; cards: view.cards; onShowAllProducts: view.showAllProducts(); onOpenSale: id => receiptFlow.showOrderDetail(id) }
        }
    }
    // Pulling the page down past the top reloads it; the page then gives way to the spinner.
    PullToRefresh {
        objectName: "dashboardPull"
        target: scroller
        refreshing: false
        onRefresh: view.reload()
    }

    function showAllProducts() {
        const values = { session: view.session, apiBase: screen.apiBase, branchId: screen.selectedBranchId,
                         branchCaption: screen.selectedBranchName }
        allProducts.createObject(view.ApplicationWindow.window.contentItem, values).open() // qmllint disable type
    }

    Component {
        id: allProducts
        AllProductSalesSheetView {}
    }

    // As tall as its items up to the sheet's room; the list scrolls beyond that.
    BottomSheet {
        id: lowStockSheet
        objectName: "lowStockSheet"
        maxWidth: 640
        Item {
            width: parent.width
            height: lowStockHead.height + lowStockList.height + 20
            RowLayout {
                id: lowStockHead
                x: 20
                width: parent.width - 32
                height: 48
                Label { Layout.fillWidth: true; text: "Detail Stok Kritis / Menipis"; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                ToolButton {
                    objectName: "lowStockClose"
                    Accessible.name: "Tutup"
                    onClicked: lowStockSheet.close()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 20; color: Theme.text } }
                }
            }
            Label {
                anchors.top: lowStockHead.bottom
                x: 20
                visible: view.cards.lowStock.length === 0
                text: "Semua stok aman."
                color: Theme.subtleText
            }
            ListView {
                id: lowStockList
                objectName: "lowStockList"
                anchors.top: lowStockHead.bottom
                x: 20
                width: parent.width - 40
                height: Math.min(contentHeight, lowStockSheet.roomHeight - lowStockHead.height - 56)
                interactive: contentHeight > height
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: view.cards.lowStock
                ScrollBar.vertical: ScrollBar { policy: lowStockList.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "lowStockItem_" + index
                    width: ListView.view.width
                    height: 58
                    radius: 12
                    color: view.cards.stockBg
                    border.color: view.cards.stockBorder
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { Layout.fillWidth: true; text: modelData.name; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                            Label { visible: modelData.sub !== ""; Layout.fillWidth: true; text: modelData.sub; color: Theme.subtleText; font.pixelSize: 12; elide: Text.ElideRight }
                        }
                        Rectangle {
                            implicitWidth: qtyText.implicitWidth + 16; implicitHeight: 26; radius: 13; color: Theme.falling
                            Label { id: qtyText; anchors.centerIn: parent; text: modelData.qty; color: Theme.surface; font.pixelSize: 12; font.weight: Font.Bold }
                        }
                    }
                }
            }
        }
    }
}
