import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Kinerja Antar Cabang": the month's totals over an orange header, then one card per branch in
// the server's order; a tap opens a card's eight figures.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    objectName: "ownerBranchPerformanceView"
    title: "Kinerja Antar Cabang"
    Accessible.name: title
    property SessionContext session
    property string apiBase
    // 0..1 over the cards' 1200 ms entrance.
    property real progress: 1

    OwnerBranchPerformanceScreen {
        id: screen
        session: page.session
        apiBase: page.apiBase
        onEntranceRestarted: entrance.restart()
    }

    NumberAnimation {
        id: entrance
        target: page
        property: "progress"
        from: 0
        to: 1
        duration: 1200 * Theme.motion
    }

    background: Rectangle { color: Theme.pageBackground }

    header: OwnerReportHeader {
        title: "Kinerja Antar Cabang"
        onBack: page.ApplicationWindow.window.popPage() // qmllint disable type
        onRefresh: screen.fetch()
    }

    BusyIndicator {
        objectName: "rankingBusy"
        anchors.centerIn: parent
        running: screen.state === "loading"
        visible: running
    }
    OwnerErrorView {
        anchors.centerIn: parent
        visible: screen.state === "error"
        message: screen.errorText
        onRetry: screen.fetch()
    }
    OwnerEmptyView {
        objectName: "rankingEmpty"
        anchors.centerIn: parent
        visible: screen.state === "empty"
        iconName: "barChart"
        message: "Belum ada data cabang."
    }

    ListView {
        id: list
        objectName: "rankingList"
        anchors.fill: parent
        visible: screen.state === "content"
        model: screen.state === "content" ? screen.cards : []
        spacing: 12
        topMargin: 16
        bottomMargin: 24
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        readonly property real cardWidth: Math.min(width - 40, 980)

        header: Item {
            width: list.width
            height: head.height + 12
            Rectangle {
                id: head
                objectName: "rankingHeader"
                x: (list.width - width) / 2
                width: list.cardWidth
                height: headColumn.implicitHeight + 36
                radius: Theme.cardRadius
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.accentWarm }
                }
                ColumnLayout {
                    id: headColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 18
                    spacing: 14
                    RowLayout {
                        spacing: 8
                        AppIcon { name: "trophy"; size: 22; color: Theme.onAccent }
                        Label { text: screen.headerTitle; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.onAccent }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: screen.headerStats
                            delegate: ColumnLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                spacing: 2
                                Label { text: modelData.caption; font.pixelSize: 12; color: Theme.withAlpha(Theme.onAccent, 0.85) }
                                Label { Layout.fillWidth: true; text: modelData.value; font.pixelSize: 17; font.weight: Font.ExtraBold; color: Theme.onAccent; elide: Text.ElideRight }
                            }
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            property bool expanded: false
            readonly property real enter: screen.entrance(index, page.progress)
            width: list.width
            height: card.height
            opacity: enter
            transform: Translate { y: (1 - slot.enter) * 30 }

            ElevatedCard {
                id: card
                objectName: "branchCard" + slot.index
                x: (list.width - width) / 2
                width: list.cardWidth
                height: body.implicitHeight + 32
                shadowSize: slot.modelData.first ? 18 : 0
                shadowColor: slot.modelData.first ? Theme.withAlpha(Theme.gold, 0.30) : Theme.transparent
                borderColor: slot.modelData.first ? Theme.withAlpha(Theme.gold, 0.40) : Theme.withAlpha(Theme.accent, 0.12)

                CardTapArea {
                    accessibleName: slot.modelData.name
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: slot.expanded = !slot.expanded
                }

                ColumnLayout {
                    id: body
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    spacing: 10

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Rectangle {
                            width: 32; height: 32; radius: 8
                            color: Theme.withAlpha(slot.modelData.color, 0.15)
                            border.color: Theme.withAlpha(slot.modelData.color, 0.50)
                            Label { anchors.centerIn: parent; text: slot.modelData.badge; font.pixelSize: 12; font.weight: Font.Bold; color: slot.modelData.color }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label { Layout.fillWidth: true; text: slot.modelData.name; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                            Label { Layout.fillWidth: true; text: slot.modelData.city; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
                        }
                        ColumnLayout {
                            spacing: 0
                            Label { Layout.alignment: Qt.AlignRight; text: slot.modelData.sales; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.rising }
                            Label { Layout.alignment: Qt.AlignRight; text: slot.modelData.transactions; font.pixelSize: 12; color: Theme.subtleText }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 5
                            radius: 3
                            color: Theme.track
                            Rectangle {
                                width: parent.width * Math.min(1, slot.modelData.share * slot.enter)
                                height: parent.height
                                radius: 3
                                color: Theme.withAlpha(slot.modelData.color, 0.85)
                            }
                        }
                        Label { objectName: "branchShare"; text: slot.modelData.shareText; font.pixelSize: 12; font.weight: Font.Bold; color: slot.modelData.color }
                    }

                    Rectangle { visible: slot.expanded; Layout.fillWidth: true; implicitHeight: 1; color: Theme.divider }
                    GridLayout {
                        id: grid
                        objectName: "branchDetail"
                        visible: slot.expanded
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 10
                        rowSpacing: 10
                        // 2.6 times as wide as high on a narrow window; no taller than 64 on a wide one.
                        readonly property real cellHeight: Math.min(64, (body.width - columnSpacing) / 2 / 2.6)
                        Repeater {
                            model: slot.modelData.cells
                            delegate: Rectangle {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                Layout.preferredHeight: grid.cellHeight
                                radius: 10
                                color: Theme.withAlpha(modelData.color, 0.07)
                                ColumnLayout {
                                    anchors.fill: parent
                                    anchors.margins: 10
                                    spacing: 2
                                    Label { text: modelData.caption; font.pixelSize: 11; color: Theme.subtleText }
                                    Label { Layout.fillWidth: true; text: modelData.value; font.pixelSize: 14; font.weight: Font.Bold; color: modelData.color; elide: Text.ElideRight }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    PullToRefresh {
        target: list
        visible: list.visible && (refreshing || pulled > 0)
        refreshing: screen.loading
        onRefresh: screen.fetch()
    }
}
