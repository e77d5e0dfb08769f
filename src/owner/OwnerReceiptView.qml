import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// The owner's receipt of a stored sale as drawn on screen; this block is what "Simpan PNG"
// captures.
Rectangle {
    id: view
    objectName: "ownerReceiptView"
    property var receipt: ({})
    property string logoSource
    color: Theme.surface
    implicitHeight: col.implicitHeight + 32

    component Rule: Label { Layout.alignment: Qt.AlignHCenter; text: "-".repeat(32); font.family: "Courier"; font.pixelSize: 11; color: Theme.ink }

    ColumnLayout {
        id: col
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 0

        Image {
            visible: view.logoSource !== ""
            source: view.logoSource
            Layout.preferredWidth: 50
            Layout.preferredHeight: 50
            Layout.bottomMargin: 8
            Layout.alignment: Qt.AlignHCenter
            fillMode: Image.PreserveAspectFit
        }
        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: view.receipt.businessName || ""; font.family: "Courier"; font.pixelSize: 15; font.bold: true; color: Theme.ink; wrapMode: Text.Wrap }
        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: view.receipt.branchName || ""; font.family: "Courier"; font.pixelSize: 11; color: Theme.ink }
        Label {
            visible: (view.receipt.branchAddress || "") !== ""
            Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
            text: view.receipt.branchAddress || ""; font.family: "Courier"; font.pixelSize: 10; color: Theme.withAlpha(Theme.ink, 0.54)
        }
        Rule {}
        Repeater {
            model: view.receipt.rows || []
            delegate: OwnerReceiptRow { required property var modelData; label: modelData.label; value: modelData.value }
        }
        Rule {}
        Repeater {
            model: view.receipt.lines || []
            delegate: ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 0
                Label { text: modelData.name; font.family: "Courier"; font.pixelSize: 11; color: Theme.ink; Layout.fillWidth: true; wrapMode: Text.Wrap }
                RowLayout {
                    Layout.fillWidth: true
                    Label { text: modelData.detail; font.family: "Courier"; font.pixelSize: 11; color: Theme.ink }
                    Item { Layout.fillWidth: true }
                    Label { text: modelData.amount; font.family: "Courier"; font.pixelSize: 11; color: Theme.ink }
                }
            }
        }
        Rule {}
        Repeater {
            model: view.receipt.totals || []
            delegate: OwnerReceiptRow { required property var modelData; label: modelData.label; value: modelData.value; isBold: modelData.bold }
        }
        Label { Layout.topMargin: 16; Layout.alignment: Qt.AlignHCenter; text: "TERIMA KASIH"; font.family: "Courier"; font.pixelSize: 12; font.bold: true; color: Theme.ink }
        Label { Layout.alignment: Qt.AlignHCenter; text: "Atas Kunjungan Anda"; font.family: "Courier"; font.pixelSize: 10; color: Theme.withAlpha(Theme.ink, 0.54) }
    }
}
