import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The month and branch choice of the team reports; every choice fetches again.
Rectangle {
    id: bar
    property TeamReportScreen report
    property string monthIcon: "calendar"
    implicitHeight: 64
    radius: 16
    color: Theme.surface
    border.color: Theme.cardBorder

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 10
        AppIcon { name: bar.monthIcon; size: 20; color: Theme.accent }
        AppComboBox {
            objectName: "reportMonth"
            label: "Bulan"
            Layout.preferredWidth: 200
            model: bar.report ? bar.report.monthOptions : []
            currentIndex: bar.report ? bar.report.month - 1 : 0
            onActivated: function(index) {
                bar.report.chooseMonth(index + 1)
                currentIndex = Qt.binding(() => bar.report ? bar.report.month - 1 : 0) // a choice breaks the binding
            }
        }
        Item { Layout.fillWidth: true }
        AppComboBox {
            objectName: "reportBranch"
            label: "Cabang"
            visible: bar.report ? bar.report.showBranchFilter : false
            Layout.preferredWidth: 220
            model: bar.report ? bar.report.branchOptions : []
            currentIndex: bar.report ? bar.report.branchIndex : 0
            onActivated: function(index) {
                bar.report.chooseBranch(index)
                currentIndex = Qt.binding(() => bar.report ? bar.report.branchIndex : 0)
            }
        }
    }
}
