import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The page both sales breakdowns share: app bar, fixed filter header, placeholder or one
// scrolling list (summary, search and sort, extras, caption, cards), back-to-top, and the
// capture boundary saved at ratio 2.
Page {
    id: page
    readonly property Flickable scrollTarget: list
    // Qt reads a page as a tab, unnamed unless it is named itself.
    Accessible.name: title
    property var report
    property string subtitle
    property color tone: Theme.violet
    property string countSuffix
    property string searchHint
    // [{value, caption}]
    property var sortOptions: []
    property string captionLeft
    property string captionRight
    property Component summary
    property Component extras
    property Component card
    property string emptyIcon
    property string emptyTitle
    property string emptyText
    property real skeletonHeight: 90
    property string exportTitle
    property string printTitle
    property string imageSubtitle
    readonly property alias list: list
    readonly property alias capture: capture

    component SortItem: MenuItem {
        property var option: ({})
        property string current
        signal chosen(string value)
        objectName: "sort_" + option.value
        text: option.caption || ""
        checkable: true
        checked: current === option.value
        onTriggered: chosen(option.value)
    }

    function showError(message) { page.ApplicationWindow.window.showError(message) } // qmllint disable
    function saveReportAsImage() {
        capture.grabToImage(function(result) {
            if (page.report.saveImage(result.image) && page.visible)
                page.ApplicationWindow.window.showSnack("Laporan berhasil disimpan sebagai gambar", page.tone, 4000) // qmllint disable
        }, Qt.size(capture.width * 2, capture.height * 2))
    }
    function printThermalReport() {
        printComponent.createObject(page, { text: page.report.thermalText(), logoBytes: page.report.logoBytes }).open()
    }
    function showPrintOrExportOptions() {
        exportComponent.createObject(page, { title: page.exportTitle, printTitle: page.printTitle,
                                             imageSubtitle: page.imageSubtitle, tone: page.tone,
                                             printBlocked: Qt.binding(() => page.report.loading || page.report.loadingMore) }).open() // qmllint disable
    }

    Connections {
        target: page.report
        function onErrorShown(message) { page.showError(message) }
    }
    Component { id: printComponent; PrintSetupSheetView {} }
    Component {
        id: exportComponent
        BreakdownExportSheet {
            onPrintChosen: page.printThermalReport()
            onImageChosen: page.saveReportAsImage()
        }
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ToolBar {
        Material.background: Theme.surface
        Material.elevation: 0
        implicitHeight: 64
        background: Rectangle {
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            ToolButton {
                Accessible.name: "Kembali"
                objectName: "reportBack"
                onClicked: page.ApplicationWindow.window.popPage() // qmllint disable
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.text } }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { text: page.title; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight; Layout.fillWidth: true }
                Label { text: page.subtitle; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight; Layout.fillWidth: true }
            }
            ToolButton {
                Accessible.name: "Cetak / Ekspor"
                objectName: "reportExport"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Cetak / Ekspor"
                onClicked: page.showPrintOrExportOptions()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "printer"; size: 22; color: page.tone } }
            }
            ToolButton {
                Accessible.name: "Muat Ulang"
                objectName: "reportRefresh"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Muat Ulang"
                onClicked: page.report.fetchData()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.text } }
            }
        }
    }

    Rectangle {
        id: capture
        objectName: "reportCapture"
        anchors.fill: parent
        color: Theme.pageBackground
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            BreakdownFilterHeader {
                Layout.fillWidth: true
                report: page.report
                tone: page.tone
                countText: list.count + page.countSuffix
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                Flickable {
                    objectName: "skeletonList"
                    anchors.fill: parent
                    visible: page.report.loading
                    interactive: false
                    contentHeight: skeleton.implicitHeight + 32
                    ColumnLayout {
                        id: skeleton
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        RowLayout { spacing: 12; SkeletonCard { Layout.fillWidth: true; implicitHeight: 75 } SkeletonCard { Layout.fillWidth: true; implicitHeight: 75 } }
                        RowLayout { spacing: 12; SkeletonCard { Layout.fillWidth: true; implicitHeight: 75 } SkeletonCard { Layout.fillWidth: true; implicitHeight: 75 } }
                        SkeletonCard { Layout.fillWidth: true; implicitHeight: 42; borderRadius: 10 }
                        Repeater {
                            model: 5
                            SkeletonCard { required property int index; Layout.fillWidth: true; implicitHeight: page.skeletonHeight }
                        }
                    }
                }
                ListView {
                    id: list
                    objectName: "breakdownList"
                    anchors.fill: parent
                    visible: !page.report.loading
                    model: page.report.rows
                    spacing: 10
                    leftMargin: 16
                    rightMargin: 16
                    topMargin: 16
                    bottomMargin: 16
                    boundsBehavior: Flickable.DragOverBounds
                    onContentYChanged: page.report.onScroll(contentY - originY + topMargin, Math.max(0, contentHeight - height + topMargin + bottomMargin))
                    // Until the user scrolls, the list stays at its top while its header grows
                    // (chips and summary arrive with the data).
                    property bool userMoved: false
                    function keepTop() { if (!userMoved) contentY = originY - topMargin }
                    onMovementStarted: userMoved = true
                    onOriginYChanged: Qt.callLater(keepTop) // qmllint disable
                    onVisibleChanged: if (visible) Qt.callLater(keepTop) // qmllint disable
                    Connections {
                        target: page.report
                        function onLoadingChanged() { if (page.report.loading) list.userMoved = false }
                    }
                    delegate: page.card
                    header: ColumnLayout {
                        width: list.width - 32
                        spacing: 12
                        onHeightChanged: Qt.callLater(list.keepTop) // qmllint disable
                        Loader { Layout.fillWidth: true; sourceComponent: page.summary }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 42
                            spacing: 10
                            TextField {
                                id: search
                                objectName: "breakdownSearch"
                                Accessible.name: "Cari"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                placeholderText: page.searchHint
                                leftPadding: 36
                                rightPadding: clearButton.visible ? 40 : 12
                                onTextEdited: page.report.typeSearch(text)
                                // "Reset Filter" empties the search too.
                                Connections {
                                    target: page.report
                                    function onFiltersChanged() { if (search.text !== page.report.searchQuery) search.text = page.report.searchQuery }
                                }
                                AppIcon { anchors.left: parent.left; anchors.leftMargin: 10; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 18; color: Theme.subtleText }
                                ToolButton {
                                    Accessible.name: "Hapus pencarian"
                                    id: clearButton
                                    objectName: "breakdownSearchClear"
                                    visible: page.report.searchQuery !== ""
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    onClicked: { search.text = ""; page.report.clearSearch() }
                                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 16; color: Theme.subtleText } }
                                }
                            }
                            Button {
                                objectName: "sortButton"
                                Layout.fillHeight: true
                                text: "Urutkan"
                                flat: true
                                onClicked: sortMenu.open()
                                Menu {
                                    id: sortMenu
                                    objectName: "sortMenu"
                                    // As wide as its longest choice, hanging from the button's right edge.
                                    width: {
                                        let widest = 0
                                        for (let i = 0; i < count; ++i)
                                            widest = Math.max(widest, itemAt(i).implicitWidth)
                                        return widest + leftPadding + rightPadding
                                    }
                                    x: parent.width - width
                                    y: parent.height
                                    SortItem { option: page.sortOptions[0]; current: page.report.sortBy; onChosen: value => page.report.sortBy = value }
                                    SortItem { option: page.sortOptions[1]; current: page.report.sortBy; onChosen: value => page.report.sortBy = value }
                                    SortItem { option: page.sortOptions[2]; current: page.report.sortBy; onChosen: value => page.report.sortBy = value }
                                    SortItem { option: page.sortOptions[3]; current: page.report.sortBy; onChosen: value => page.report.sortBy = value }
                                }
                            }
                        }
                        Loader { Layout.fillWidth: true; sourceComponent: page.extras; visible: status === Loader.Ready && implicitHeight > 0 }
                        RowLayout {
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; text: page.captionLeft; font.pixelSize: 11; font.weight: Font.Bold; color: Theme.subtleText }
                            Label { text: page.captionRight; font.pixelSize: 11; font.weight: Font.Bold; color: Theme.subtleText }
                        }
                        Item { implicitHeight: 2 }
                    }
                    footer: ColumnLayout {
                        width: list.width - 32
                        ColumnLayout {
                            objectName: "breakdownEmpty"
                            visible: list.count === 0
                            Layout.fillWidth: true
                            Layout.topMargin: 30
                            spacing: 10
                            AppIcon { Layout.alignment: Qt.AlignHCenter; name: page.emptyIcon; size: 64; color: Theme.placeholderIcon }
                            Label { Layout.alignment: Qt.AlignHCenter; text: page.emptyTitle; font.pixelSize: 16; font.weight: Font.Bold; color: Theme.text }
                            Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: page.emptyText; color: Theme.subtleText }
                            Button {
                                objectName: "resetFilter"
                                Layout.alignment: Qt.AlignHCenter
                                text: "Reset Filter"
                                Material.background: page.tone
                                Material.foreground: Theme.onAccent
                                onClicked: page.report.resetFilter()
                            }
                        }
                        BusyIndicator {
                            Layout.alignment: Qt.AlignHCenter
                            visible: page.report.loadingMore
                            running: visible
                            Material.accent: page.tone
                        }
                    }
                }
                PullToRefresh { target: list; refreshing: page.report.loading; onRefresh: page.report.fetchData() }
            }
        }
    }

    RoundButton {
        Accessible.name: "Ke Atas"
        objectName: "backToTop"
        visible: page.report.showBackToTop
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        Material.background: page.tone
        ToolTip.visible: hovered && visible // not from a page covered since
        ToolTip.text: "Ke Atas"
        onClicked: topAnimation.start()
        contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowUp"; size: 20; color: Theme.onAccent } }
    }
    NumberAnimation { id: topAnimation; target: list; property: "contentY"; to: list.originY - list.topMargin; duration: 400; easing.type: Easing.OutCubic }
}
