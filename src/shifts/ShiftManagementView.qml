import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The cashier's shift page, pushed by the hub's shift button: the open form without an open
// shift, the active shift and its blind close with one.
Page {
    id: page
    readonly property Flickable scrollTarget: scrollView.contentItem as Flickable
    objectName: "shiftManagementView"
    title: "Manajemen Shift Kasir"
    Accessible.name: title
    property SessionContext session
    property var activeShift
    readonly property alias screen: shiftScreen
    // The opener's reload after a shift was opened or closed.
    signal shiftDone()

    ShiftManagementScreen {
        id: shiftScreen
        session: page.session
        activeShift: page.activeShift
        onShiftDone: page.shiftDone()
        onErrorShown: message => page.ApplicationWindow.window.showSnack(message, Theme.error, 4000, "", false, true) // qmllint disable type
        onSuccessShown: message => page.ApplicationWindow.window.showSnack(message, Theme.accent, 4000, "", false, true) // qmllint disable type
        onPinDialogRequested: pinDialog.open()
        onPinDialogClosed: pinDialog.close()
        onCloseBlockersChanged: {
            if (closeBlockers.length === 0)
                return
            closeBlockedDialog.blockers = closeBlockers // kept while it fades out after the dismissal
            closeBlockedDialog.noticesOnly = closeNoticesOnly
            closeBlockedDialog.open()
        }
        onTerminalRequested: (shiftId, mode) => page.ApplicationWindow.window.replacePage(Pages.PosTerminal, // qmllint disable type
            { session: page.session, shiftId: shiftId, mode: mode })
        onPageCloseRequested: page.ApplicationWindow.window.popPage() // qmllint disable type
        onHistoryRequested: page.ApplicationWindow.window.pushPage(Pages.ShiftHistory, { session: page.session, asPage: true }) // qmllint disable type
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Manajemen Shift Kasir"
        subtitle: shiftScreen.hasActiveShift ? "Kelola Shift Aktif" : "Buka Shift Baru"
        backTooltip: "Kembali"
        // An opening or a close on its way: its answer must find this page on top.
        backEnabled: !shiftScreen.writing
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
        actions: [
            ToolButton {
                id: historyButton
                objectName: "shiftHistoryButton"
                enabled: !shiftScreen.writing
                Accessible.name: "Riwayat Shift"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Riwayat Shift"
                onClicked: shiftScreen.openHistory()
                contentItem: Item {
                    implicitWidth: 28
                    implicitHeight: 28
                    AppIcon { anchors.centerIn: parent; name: "history"; size: 22; color: historyButton.enabled ? Theme.accent : Theme.hintText }
                }
            }
        ]
    }

    BackgroundOrnaments {}

    BusyIndicator {
        id: spinner
        objectName: "shiftSpinner"
        anchors.centerIn: parent
        visible: shiftScreen.isLoading
        running: visible
    }
    // A lost answer being checked: said calmly under the spinner, not as an error over it.
    Label {
        objectName: "shiftWaitingText"
        anchors.top: spinner.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(480, parent.width - 48)
        visible: shiftScreen.isLoading && text !== ""
        text: shiftScreen.waitingText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.text
    }

    ScrollView {
        id: scrollView
        anchors.fill: parent
        visible: !shiftScreen.isLoading
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(560, parent.width - 48)
            x: (parent.width - width) / 2
            spacing: 16

            Item { Layout.preferredHeight: 8 }

            ShiftOpenForm {
                Layout.fillWidth: true
                visible: !shiftScreen.hasActiveShift
                screen: shiftScreen
            }
            ShiftActiveView {
                Layout.fillWidth: true
                visible: shiftScreen.hasActiveShift
                screen: shiftScreen
            }

            Item { Layout.preferredHeight: 24 }
        }
    }

    // An open shift the server shows after an opening whose answer never came, that does not
    // agree with it: the cashier says whether it is this opening.
    AppDialog {
        id: openCandidateDialog
        objectName: "openCandidateDialog"
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
        modal: true
        held: true
        closePolicy: Popup.NoAutoClose
        visible: shiftScreen.openCandidateText !== ""
        width: Math.min(480, (parent ? parent.width : 480) - 48)
        title: "Shift Terbuka Ditemukan"
        Label {
            width: parent.width
            text: shiftScreen.openCandidateText
            wrapMode: Text.Wrap
            color: Theme.text
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            spacing: 8
            Button {
                objectName: "openCandidateYes"
                text: "Ya, Shift Ini"
                flat: true
                Material.foreground: Theme.accent
                onClicked: shiftScreen.acceptOpenCandidate()
            }
            Button {
                objectName: "openCandidateNo"
                text: "Bukan"
                flat: true
                onClicked: shiftScreen.rejectOpenCandidate()
            }
        }
    }

    ShiftCloseBlockedDialog {
        id: closeBlockedDialog
        parent: Overlay.overlay
        onDismissed: shiftScreen.dismissCloseBlockers()
        onContinued: shiftScreen.continueClose()
    }

    SupervisorPinDialog {
        id: pinDialog
        parent: Overlay.overlay
        submitting: shiftScreen.pinSubmitting
        error: shiftScreen.pinError
        onSubmit: pin => shiftScreen.submitPin(pin)
        onCancel: shiftScreen.cancelPin()
    }
}
