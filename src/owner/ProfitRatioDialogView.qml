import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Analisis Margin Keuntungan": today's and this month's figures for one branch or all.
AppDialog {
    id: dialog
    objectName: "profitRatioDialog"
    property alias session: screen.session
    property alias apiBase: screen.apiBase
    property alias branches: screen.branches
    property alias branchId: screen.branchId
    readonly property alias screen: screen

    ProfitRatioDialog { id: screen }

    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Material.theme: Material.Dark
    background: Rectangle { radius: 20; color: Theme.darkPanel }
    onClosed: destroy()

    header: ColumnLayout {
        spacing: 8
        Label {
            Layout.topMargin: 20
            Layout.leftMargin: 20
            text: "Analisis Margin Keuntungan"
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.surface
        }
        AppComboBox {
            objectName: "profitBranch"
            label: "Cabang"
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.fillWidth: true
            model: screen.branchOptions
            textRole: "label"
            valueRole: "value"
            currentIndex: screen.branchIndex
            Material.background: Theme.darkSurface
            Material.foreground: Theme.surface
            onActivated: index => screen.selectBranch(model[index].value)
        }
    }

    contentItem: Item {
        implicitHeight: Math.max(body.implicitHeight, 120)
        BusyIndicator { anchors.centerIn: parent; running: screen.loading; visible: running }
        Label {
            objectName: "profitError"
            anchors.centerIn: parent
            width: parent.width
            visible: !screen.loading && screen.errorMessage !== ""
            text: screen.errorMessage
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.expenseRed
        }
        Column {
            id: body
            width: parent.width
            visible: !screen.loading && screen.errorMessage === ""
            spacing: 8
            Repeater {
                model: screen.rows
                delegate: ColumnLayout {
                    required property var modelData
                    width: body.width
                    spacing: 6
                    Label { visible: modelData.block !== ""; Layout.topMargin: 6; text: modelData.block; font.pixelSize: 11; font.weight: Font.Bold; color: Theme.subtleText }
                    Rectangle { visible: modelData.bold; Layout.fillWidth: true; height: 1; color: Theme.darkSurface }
                    RowLayout {
                        Label { Layout.fillWidth: true; text: modelData.label; color: Theme.surface; font.pixelSize: 13 }
                        Label {
                            objectName: "profitRow_" + modelData.label
                            text: modelData.amount
                            color: modelData.color
                            font.pixelSize: modelData.bold ? 14 : 13
                            font.weight: modelData.bold ? Font.Bold : Font.Normal
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        Button { objectName: "profitClose"; text: "Tutup"; flat: true; onClicked: dialog.close() }
    }
}
