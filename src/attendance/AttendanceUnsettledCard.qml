import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A clocking whose outcome is unknown: what today's status shows of it, and the way on.
ElevatedCard {
    id: unsettledCard
    objectName: "clockUnsettledCard"
    required property AttendanceHomeScreen attendance
    visible: unsettledCard.attendance.actionArea === "unsettled"
    Layout.fillWidth: true
    implicitHeight: unsettledColumn.implicitHeight + 36
    ColumnLayout {
        id: unsettledColumn
        anchors.fill: parent
        anchors.margins: 18
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            BusyIndicator {
                visible: unsettledCard.attendance.unsettledPhase === "looking" || unsettledCard.attendance.unsettledPhase === "sending"
                running: visible && unsettledCard.visible
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                Material.accent: Theme.accent
            }
            AppIcon {
                visible: unsettledCard.attendance.unsettledPhase !== "looking" && unsettledCard.attendance.unsettledPhase !== "sending"
                name: "warning"
                color: unsettledCard.attendance.unsettledPhase === "notRecorded" ? Theme.alert : Theme.late
                size: 24
            }
            Label {
                objectName: "clockUnsettledTitle"
                Layout.fillWidth: true
                text: unsettledCard.attendance.unsettledTitle
                wrapMode: Text.WordWrap
                font.pixelSize: 16
                font.weight: Font.Bold
                color: unsettledCard.attendance.unsettledPhase === "notRecorded" ? Theme.alert : Theme.text
            }
        }
        Label {
            objectName: "clockUnsettledText"
            Layout.fillWidth: true
            text: unsettledCard.attendance.unsettledText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: Theme.subtleText
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Button {
                objectName: "clockLookAgain"
                visible: unsettledCard.attendance.unsettledPhase === "waiting" || unsettledCard.attendance.unsettledPhase === "lookFailed"
                Layout.fillWidth: true
                text: "Periksa Lagi"
                flat: true
                Material.foreground: Theme.accent
                onClicked: unsettledCard.attendance.lookAgain()
            }
            Button {
                objectName: "clockCancel"
                visible: unsettledCard.attendance.unsettledPhase === "notRecorded"
                Layout.fillWidth: true
                text: "Batalkan"
                flat: true
                Material.foreground: Theme.subtleText
                onClicked: unsettledCard.attendance.pressCancel()
            }
            WriteButton {
                objectName: "clockResend"
                visible: unsettledCard.attendance.unsettledPhase === "notRecorded"
                enabled: unsettledCard.attendance.canResend
                Layout.fillWidth: true
                text: "Kirim Ulang"
                Material.background: Theme.accent
                Material.foreground: Theme.onAccent
                Material.elevation: 0
                onTaken: unsettledCard.attendance.pressResend()
            }
        }
    }
}
