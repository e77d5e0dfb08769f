import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// "Kinerja Cabang": this month's branch ranking as bars, then the three analyses.
Flickable {
    id: view
    objectName: "ownerKinerjaView"
    property alias session: tab.session
    property alias apiBase: tab.apiBase
    property alias branches: tab.branches
    property alias branchId: tab.branchId
    readonly property alias screen: tab

    OwnerKinerjaTab { id: tab }

    contentWidth: width
    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    function openAnalysis(key) {
        const win = view.ApplicationWindow.window
        const values = { session: tab.session, apiBase: tab.apiBase, branches: tab.branches, branchId: tab.branchId }
        if (key === "profitRatio")
            profitDialog.createObject(win.contentItem, values).open() // qmllint disable type
        else if (key === "salesTrend")
            win.pushPage(Pages.OwnerSalesTrend, values) // qmllint disable type
        else
            win.pushPage(Pages.OwnerBranchPerformance, { session: tab.session, apiBase: tab.apiBase }) // qmllint disable type
    }

    Component {
        id: profitDialog
        ProfitRatioDialogView {}
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: Math.min(view.width - 40, 980)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16

        ElevatedCard {
            objectName: "rankingCard"
            Layout.fillWidth: true
            implicitHeight: rankBody.implicitHeight + 32
            ColumnLayout {
                id: rankBody
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { Layout.fillWidth: true; text: "Kinerja & Omzet Cabang"; font.pixelSize: 15; font.weight: Font.Bold; color: Theme.text }
                        Label { text: "Perbandingan omzet antar cabang bulan ini"; font.pixelSize: 12; color: Theme.subtleText }
                    }
                    AppIcon { name: "leaderboard"; size: 24; color: Theme.gold }
                }
                BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: tab.loading; visible: running }
                Label {
                    objectName: "kinerjaEmpty"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    visible: !tab.loading && (tab.rows.length === 0 || tab.readFailed)
                    text: !tab.readFailed ? "Belum ada data kinerja cabang"
                          : tab.rows.length === 0 ? "Data kinerja cabang tidak dapat dimuat, jadi belum diketahui omzet tiap cabang."
                          : "Data kinerja cabang tidak dapat dimuat ulang; di bawah ini data yang terakhir terbaca."
                    color: tab.readFailed ? Theme.error : Theme.subtleText
                }
                Column {
                    id: ranking
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                    model: tab.loading ? [] : tab.rows
                    delegate: ColumnLayout {
                        required property var modelData
                        width: ranking.width
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Label { objectName: "rankName"; Layout.fillWidth: true; text: modelData.rank + "  " + modelData.name; font.weight: Font.DemiBold; color: Theme.text; elide: Text.ElideRight }
                            Label { text: modelData.amount; font.weight: Font.Bold; color: Theme.accent }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 10
                            radius: 6
                            color: Theme.withAlpha(Theme.accent, 0.10)
                            Rectangle { width: parent.width * modelData.fill; height: parent.height; radius: 6; color: modelData.color }
                        }
                    }
                    }
                }
            }
        }

        Label { text: "DETAIL ANALITIK BISNIS"; font.pixelSize: 12; font.weight: Font.Bold; color: Theme.subtleText; Layout.topMargin: 6 }
        Repeater {
            model: tab.analysisCards
            delegate: OwnerEntryCard {
                required property var modelData
                objectName: "analysisCard_" + modelData.key
                Layout.fillWidth: true
                entry: modelData
                onTapped: view.openAnalysis(modelData.key)
            }
        }
    }
}
