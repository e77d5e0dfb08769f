import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One authorisation PIN: the code (masked unless active), its state, right, maker and validity
// or user, and for an active PIN the revoke button (waiting while its revocation runs). A PIN
// revoked here stays greyed in its place, its button disabled where it was.
Rectangle {
    id: row
    required property var modelData
    required property int index
    property var revokingIds: []
    readonly property bool revoking: revokingIds.indexOf(modelData.id) >= 0
    signal revoke(int id)
    readonly property color tone: modelData.status === "active" ? Theme.success
                                : modelData.status === "used" ? Theme.info : Theme.subtleText
    objectName: "pinRow" + index
    Layout.fillWidth: true
    implicitHeight: rowLayout.implicitHeight + 28
    radius: 14
    color: Theme.surface
    border.color: Theme.cardBorder
    opacity: modelData.revoked ? 0.55 : 1

    RowLayout {
        id: rowLayout
        anchors.fill: parent
        anchors.margins: 14
        spacing: 14
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                spacing: 10
                Label {
                    text: row.modelData.pinText
                    font.family: "monospace"
                    font.pixelSize: 20
                    font.bold: true
                    font.letterSpacing: 3
                    color: Theme.strongText
                }
                Rectangle {
                    radius: 8
                    color: Theme.withAlpha(row.tone, 0.12)
                    implicitWidth: badge.implicitWidth + 16
                    implicitHeight: 22
                    Label { id: badge; anchors.centerIn: parent; text: row.modelData.statusLabel; font.pixelSize: 11; font.bold: true; color: row.tone }
                }
            }
            // Fills, so the column takes the row's width and the revoke button sits at its right edge.
            Label { Layout.fillWidth: true; text: row.modelData.permissionName; font.bold: true; color: Theme.strongText }
            Label { text: row.modelData.creatorLine; font.pixelSize: 12; color: Theme.secondaryText }
            Label {
                visible: row.modelData.detailLine !== ""
                text: row.modelData.detailLine
                font.pixelSize: 12
                color: Theme.secondaryText
            }
        }
        WriteButton {
            objectName: "revokePin" + row.index
            flat: true
            visible: row.modelData.active || row.modelData.revoked
            enabled: row.modelData.active && !row.revoking
            Accessible.name: "Nonaktifkan PIN"
            ToolTip.visible: hovered && visible // not from a page covered since
            ToolTip.text: "Nonaktifkan PIN"
            onTaken: row.revoke(row.modelData.id)
            contentItem: Item {
                implicitWidth: 28
                implicitHeight: 28
                AppIcon { anchors.centerIn: parent; name: "close"; size: 22; color: Theme.danger }
            }
        }
    }
}
