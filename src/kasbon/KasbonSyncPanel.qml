import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Writes the server has not confirmed: each waiting one with what is known of it and its "Kirim
// Ulang" ("Periksa Lagi" while the server may still be storing it; "Sudah Tercatat" too when the
// server lists look-alikes, and then "Kirim Ulang" asks first), one kept for another server
// named without a button, and the refused ones until the cashier closes them. A button does what
// its label said when it was pressed: a label that changes under the pointer never turns a look
// into a send.
Column {
    id: panel
    objectName: "kasbonSyncPanel"
    required property KasbonHomeScreen kasbon
    spacing: 8
    visible: refusedRows.count > 0 || unsentRows.count > 0
    // One gesture for every row's send: the rows are made anew once one is sent, and the next
    // moves up under the pointer.
    readonly property PressSettle sendGesture: PressSettle {}

    component Badge: Rectangle {
        id: badge
        property string text
        property color tone
        implicitWidth: badgeText.implicitWidth + 12
        implicitHeight: badgeText.implicitHeight + 4
        radius: 6
        color: tone
        Label { id: badgeText; anchors.centerIn: parent; text: badge.text; color: Theme.onAccent; font.pixelSize: 10; font.weight: Font.Bold }
    }

    Repeater {
        id: refusedRows
        model: panel.kasbon.refusals
        delegate: Rectangle {
            id: refusal
            required property int index
            required property string message
            required property string dateText
            objectName: "refusal" + index
            width: panel.width
            implicitHeight: refusalRow.implicitHeight + 12
            radius: 10
            color: Theme.withAlpha(Theme.error, 0.08)
            border.color: Theme.error
            RowLayout {
                id: refusalRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 4
                spacing: 10
                AppIcon { name: "warning"; size: 20; color: Theme.error }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label { Layout.fillWidth: true; text: refusal.message; wrapMode: Text.Wrap; color: Theme.error; font.weight: Font.DemiBold }
                    RowLayout {
                        spacing: 6
                        Badge { text: "DITOLAK"; tone: Theme.stockOut }
                        Label { text: refusal.dateText; font.pixelSize: 11; color: Theme.subtleText }
                    }
                }
                ToolButton {
                    objectName: "refusalDismiss" + refusal.index
                    Accessible.name: "Tutup pemberitahuan"
                    ToolTip.visible: hovered && visible // not from a page covered since
                    ToolTip.text: "Tutup pemberitahuan"
                    contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 18; color: Theme.error } }
                    onClicked: panel.kasbon.dismissRefusal(refusal.index)
                }
            }
        }
    }

    Repeater {
        id: unsentRows
        model: panel.kasbon.unsentWrites
        delegate: Rectangle {
            id: unsent
            required property int index
            required property string title
            required property string detailText
            required property string label
            required property string note
            required property bool canSettle
            required property bool askFirst
            required property string resendText
            required property string writeRef
            required property string action
            required property bool checking
            required property bool sending
            objectName: "unsent" + index
            width: panel.width
            implicitHeight: unsentRow.implicitHeight + 12
            radius: 10
            color: Theme.withAlpha(Theme.warning, 0.12)
            border.color: Theme.warning
            RowLayout {
                id: unsentRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 10
                AppIcon { name: unsent.label === "BELUM PASTI" ? "warning" : "wifiOff"; size: 20; color: Theme.warning }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Badge { objectName: "unsentLabel" + unsent.index; text: unsent.label; tone: Theme.warning }
                        Label { Layout.fillWidth: true; text: unsent.title; font.weight: Font.Bold; color: Theme.text; elide: Text.ElideRight }
                    }
                    Label { Layout.fillWidth: true; text: unsent.detailText; font.pixelSize: 12; color: Theme.subtleText; elide: Text.ElideRight }
                    Label {
                        objectName: "unsentNote" + unsent.index
                        Layout.fillWidth: true
                        text: unsent.note
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Theme.text
                    }
                }
                Button {
                    objectName: "settle" + unsent.index
                    visible: unsent.canSettle
                    text: "Sudah Tercatat"
                    enabled: !unsent.sending && !unsent.checking
                    flat: true
                    Material.foreground: Theme.accent
                    onClicked: panel.kasbon.settleAsStored(unsent.index)
                }
                WriteButton {
                    id: resendButton
                    objectName: "resend" + unsent.index
                    settle: panel.sendGesture
                    // What the label said at the press, and of which write.
                    property string pressedAction
                    property string pressedRef
                    property bool pressedAskFirst
                    visible: unsent.action !== ""
                    text: unsent.resendText
                    enabled: !unsent.sending && !unsent.checking
                    flat: true
                    Material.foreground: Theme.accent
                    // A label that changed under the pointer too recently to be read is not what was aimed at.
                    onPressed: {
                        const aimed = panel.kasbon.pressOnWrite(unsent.writeRef)
                        pressedAction = aimed.action
                        pressedRef = unsent.writeRef
                        pressedAskFirst = aimed.askFirst
                    }
                    onCanceled: pressedAction = ""
                    onTaken: {
                        const pressed = pressedAction !== ""
                        const action = pressed ? pressedAction : unsent.action
                        const ref = pressed ? pressedRef : unsent.writeRef
                        const askFirst = pressed ? pressedAskFirst : unsent.askFirst
                        pressedAction = ""
                        if (action === "send" && askFirst) {
                            notThoseDialog.ref = ref
                            notThoseDialog.open()
                        } else {
                            panel.kasbon.actOnWrite(ref, action)
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: notThoseDialog
        objectName: "notThoseDialog"
        property string ref
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(460, (parent ? parent.width : 460) - 32)
        title: "Catatan serupa itu bukan catatan ini?"
        Label {
            width: parent.width
            text: "Server sudah mencatat catatan serupa (pelanggan dan nominal yang sama). Bila catatan itu dibuat "
                  + "kasir atau perangkat lain, catatan ini dikirim ulang dengan kunci yang sama setelah server "
                  + "diperiksa lagi. Bila catatan itu memang catatan ini, pilih \"Batal\" lalu \"Sudah Tercatat\"."
            wrapMode: Text.Wrap
            color: Theme.text
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            WriteButton {
                objectName: "notThoseYes"
                text: "Bukan, Kirim Ulang"
                flat: true
                Material.foreground: Theme.accent
                onTaken: {
                    notThoseDialog.close()
                    panel.kasbon.actOnWrite(notThoseDialog.ref, "send", true)
                }
            }
            Button { objectName: "notThoseNo"; text: "Batal"; flat: true; onClicked: notThoseDialog.reject() }
        }
    }
}
