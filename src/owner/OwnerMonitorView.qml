import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's monitor: "Dashboard", "Laporan Kinerja" (two inner tabs, only the visible one
// exists) and "Stok", all three started together and kept until the monitor closes. The page and
// its dashboard come first; the two hidden destinations are built between frames after it, each
// loading its data once built.
Page {
    id: page
    objectName: "ownerMonitorView"
    title: monitor.title
    Accessible.name: title
    property SessionContext session
    // The list the window's keys move. Named, so that the window never searches the monitor's
    // three destinations for it (a search the window redoes whenever anything in them changes).
    readonly property Flickable scrollTarget: monitor.destination === 0 ? dashboard.list
                                              : monitor.destination === 1 ? reportTabLoader.item as Flickable
                                              : stockLoader.list

    OwnerMonitorScreen { id: monitor }

    Shortcut {
        sequence: "F5"
        enabled: monitor.destination === 0 && page.StackView.status === StackView.Active
        onActivated: dashboard.reload()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ToolBar {
        Material.background: Theme.surface
        Material.elevation: 0
        implicitHeight: 60 + (tabs.visible ? 48 : 0)
        background: Rectangle {
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            RowLayout {
                id: bar
                Layout.fillWidth: true
                Layout.preferredHeight: 60
                Layout.leftMargin: 8
                spacing: 8
                ToolButton {
                    objectName: "monitorBack"
                    Accessible.name: "Kembali ke Beranda"
                    ToolTip.visible: hovered && visible // not from a page covered since
                    ToolTip.text: "Kembali ke Beranda"
                    ToolTip.delay: 500
                    onClicked: page.ApplicationWindow.window.popPage() // qmllint disable type
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.text } }
                }
                Label {
                    objectName: "monitorTitle"
                    Layout.fillWidth: true
                    text: monitor.title
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: Theme.text
                }
                // The dashboard holds what it last read: reloaded here, by F5 or by its pull.
                ToolButton {
                    objectName: "monitorRefresh"
                    visible: monitor.destination === 0
                    enabled: !dashboard.loading
                    Layout.rightMargin: 8
                    Accessible.name: "Muat Ulang"
                    ToolTip.visible: hovered && visible
                    ToolTip.text: "Muat Ulang (F5)"
                    ToolTip.delay: 500
                    onClicked: dashboard.reload()
                    contentItem: Item {
                        implicitWidth: 28
                        implicitHeight: 28
                        AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.accent; visible: !dashboard.loading }
                        BusyIndicator { anchors.centerIn: parent; width: 26; height: 26; running: dashboard.loading; visible: running }
                    }
                }
            }
            TabBar {
                id: tabs
                objectName: "reportTabs"
                visible: monitor.destination === 1
                Layout.fillWidth: true
                currentIndex: monitor.reportTab
                onCurrentIndexChanged: monitor.reportTab = currentIndex
                Material.accent: Theme.accent
                Repeater {
                    model: [
                        { key: "tabLaporan", label: "Laporan Penjualan", icon: "barChart" },
                        { key: "tabKinerja", label: "Kinerja Cabang", icon: "leaderboard" }
                    ]
                    delegate: TabButton {
                        id: tabButton
                        required property var modelData
                        objectName: modelData.key
                        text: modelData.label
                        contentItem: Item {
                            implicitWidth: tabRow.implicitWidth
                            implicitHeight: tabRow.implicitHeight
                            Row {
                                id: tabRow
                                anchors.centerIn: parent
                                spacing: 8
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: tabButton.modelData.icon
                                    size: 20
                                    color: tabButton.checked ? Theme.accent : Theme.subtleText
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: tabButton.text
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: tabButton.checked ? Theme.accent : Theme.subtleText
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    footer: Rectangle {
        implicitHeight: 64
        color: Theme.surface
        Rectangle { width: parent.width; height: 1; color: Theme.divider }
        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 1
            spacing: 0
            Repeater {
                model: [
                    { key: "navDashboard", label: "Dashboard", icon: "dashboard" },
                    { key: "navReports", label: "Laporan Kinerja", icon: "assessment" },
                    { key: "navStock", label: "Stok", icon: "inventory" }
                ]
                delegate: LauncherNavEntry {
                    required property var modelData
                    required property int index
                    objectName: modelData.key
                    label: modelData.label
                    iconName: modelData.icon
                    selected: monitor.destination === index
                    onActivated: monitor.destination = index
                }
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: monitor.destination

        OwnerDashboardView {
            id: dashboard
            session: page.session
            onBranchesLoaded: branches => monitor.onBranchesLoaded(branches)
            onBranchSelected: id => monitor.onBranchSelected(id)
        }

        // A destination built between frames shows only once whole: half made, its cards would
        // be drawn unplaced (over the bars, under the dashboard) and take no press where drawn.
        // The layout shows and hides the wrapper; the loader's own `visible` is its own.
        Item {
            Loader {
                id: reportTabLoader
                objectName: "reportTabLoader"
                anchors.fill: parent
                visible: status === Loader.Ready
                asynchronous: true
                sourceComponent: monitor.reportTab === 0 ? laporanTab : kinerjaTab
            }
        }

        Item {
            Loader {
                id: stockLoader
                objectName: "stockLoader"
                // Its list, found once it is built.
                property Flickable list: null
                anchors.fill: parent
                visible: status === Loader.Ready
                asynchronous: true
                sourceComponent: stockPage
                onLoaded: list = page.findList(item, "stockList")
            }
        }
    }

    function findList(root, name) {
        const queue = [root]
        while (queue.length > 0) {
            const item = queue.shift()
            if (item.objectName === name)
                return item
            const children = item.children
            for (let i = 0; i < children.length; ++i)
                queue.push(children[i])
        }
        return null
    }

    // Built with the monitor, so it opens for all branches; it reads the branch only then and
    // keeps its own choice, while its dropdown follows the dashboard's branch list.
    Component {
        id: stockPage
        StockMonitoringView {
            session: page.session
            branchId: monitor.selectedBranchId > 0 ? monitor.selectedBranchId : undefined
            branches: monitor.branches
            isEmbedded: true
        }
    }

    Component {
        id: laporanTab
        OwnerLaporanView {
            session: page.session
            apiBase: monitor.apiBase
            branches: monitor.branches
            branchId: monitor.selectedBranchId
        }
    }
    Component {
        id: kinerjaTab
        OwnerKinerjaView {
            session: page.session
            apiBase: monitor.apiBase
            branches: monitor.branches
            branchId: monitor.selectedBranchId
        }
    }
}
