import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Today's status: present, late or not yet, with the clock-in and clock-out times.
ElevatedCard {
    id: statusCard
    objectName: "statusCard"
    required property AttendanceHomeScreen attendance
    Layout.fillWidth: true
    implicitHeight: statusColumn.implicitHeight + 32
    readonly property color tone: statusCard.attendance.statusKind === "late" ? Theme.late
                                  : statusCard.attendance.statusKind === "present" ? Theme.present : Theme.subtleText
    ColumnLayout {
        id: statusColumn
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14
        RowLayout {
            spacing: 10
            AppIcon {
                name: statusCard.attendance.statusKind === "late" ? "warning"
                      : statusCard.attendance.statusKind === "present" ? "checkCircle" : "circle"
                color: statusCard.tone
                size: 26
            }
            Label {
                objectName: "statusTitle"
                text: statusCard.attendance.statusTitle
                font.pixelSize: 18
                font.weight: Font.Bold
                color: statusCard.tone
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: [
                    { label: "Masuk", time: statusCard.attendance.clockInText, tone: Theme.present, name: "chipIn" },
                    { label: "Pulang", time: statusCard.attendance.clockOutText, tone: Theme.accent, name: "chipOut" }
                ]
                delegate: Rectangle {
                    objectName: modelData.name
                    Layout.fillWidth: true
                    implicitHeight: 64
                    radius: 12
                    color: Theme.withAlpha(modelData.tone, 0.08)
                    Column {
                        anchors.centerIn: parent
                        spacing: 2
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.label
                            font.pixelSize: 12
                            color: Theme.subtleText
                        }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.time
                            font.pixelSize: 20
                            font.weight: Font.Bold
                            color: modelData.tone
                        }
                    }
                }
            }
        }
    }
}
