import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// An earlier day's clocking that was let go: which day's, until read.
ElevatedCard {
    id: letGoCard
    objectName: "clockLetGoCard"
    required property AttendanceHomeScreen attendance
    visible: letGoCard.attendance.letGoNotice !== ""
    Layout.fillWidth: true
    implicitHeight: letGoColumn.implicitHeight + 36
    ColumnLayout {
        id: letGoColumn
        anchors.fill: parent
        anchors.margins: 18
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppIcon { name: "warning"; color: Theme.late; size: 24 }
            Label {
                Layout.fillWidth: true
                text: "Absensi Hari Lain Tidak Dikirim"
                wrapMode: Text.WordWrap
                font.pixelSize: 16
                font.weight: Font.Bold
                color: Theme.text
            }
        }
        Label {
            objectName: "clockLetGoText"
            Layout.fillWidth: true
            text: letGoCard.attendance.letGoNotice
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: Theme.subtleText
        }
        Button {
            objectName: "clockLetGoDismiss"
            Layout.alignment: Qt.AlignRight
            text: "Mengerti"
            flat: true
            Material.foreground: Theme.accent
            onClicked: letGoCard.attendance.dismissLetGoNotice()
        }
    }
}
