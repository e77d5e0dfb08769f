import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner screens' print sheet, made afresh for each opening and gone when it closes.
BottomSheet {
    id: sheet
    objectName: "printSetupSheet"
    property alias text: setup.text
    property alias logoBytes: setup.logoBytes
    readonly property alias setup: setup
    fixedHeight: 380

    onClosed: { setup.dismiss(); sheet.destroy() }

    PrintSetupSheet { id: setup }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
        spacing: 12

        Label {
            objectName: "printSetupTitle"
            text: setup.title
            font.pixelSize: 16
            font.weight: Font.Bold
            color: setup.step === 4 ? Theme.error : Theme.text
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }

        BusyIndicator {
            visible: setup.step === 0 || setup.step === 2
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Material.accent: Theme.secondary
            running: visible
        }

        ColumnLayout {
            visible: setup.step === 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                AppIcon { name: "printer"; size: 24; color: Theme.text }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { objectName: "printSetupPrinter"; text: setup.printerTitle; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight; Layout.fillWidth: true }
                    Label { text: "Sentuh Cetak untuk memproses struk"; font.pixelSize: 12; color: Theme.subtleText }
                }
                ToolButton {
                    Accessible.name: "Cetak"
                    visible: setup.hasPrinter
                    onClicked: setup.runPrint()
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "checkCircle"; size: 22; color: Theme.success } }
                }
            }
            Item { Layout.fillHeight: true }
            Button {
                objectName: "printSetupStart"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                text: "Mulai Cetak"
                font.weight: Font.Bold
                enabled: setup.hasPrinter
                highlighted: true
                Material.accent: Theme.secondary
                onClicked: setup.runPrint()
            }
        }

        ColumnLayout {
            visible: setup.step === 3
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            spacing: 10
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "checkCircle"; size: 64; color: Theme.success }
            Label { Layout.alignment: Qt.AlignHCenter; text: "Cetak berhasil!"; font.weight: Font.Bold; color: Theme.text }
            Button { objectName: "printSetupDone"; Layout.alignment: Qt.AlignHCenter; text: "Selesai"; onClicked: sheet.close() }
        }

        ColumnLayout {
            visible: setup.step === 4
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "warning"; size: 48; color: Theme.error }
            Label {
                objectName: "printSetupError"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: setup.errorMessage
                font.pixelSize: 11
                color: Theme.subtleText
            }
            Button {
                objectName: "printSetupRetry"
                Layout.alignment: Qt.AlignHCenter
                text: "Coba Lagi"
                highlighted: true
                Material.accent: Theme.error
                onClicked: setup.runPrint()
            }
        }
    }
}
