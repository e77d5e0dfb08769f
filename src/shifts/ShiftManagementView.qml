import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Opening or managing the cashier's shift, pushed by the hub's shift button.
Page {
    id: page
    objectName: "shiftManagementView"
    property SessionContext session
    property var activeShift
    // The hub's reload after a shift was opened or closed.
    signal shiftDone()

    ShiftManagementScreen {
        id: screen
        session: page.session
        activeShift: page.activeShift
        onShiftDone: page.shiftDone()
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Shift Kasir"
        subtitle: page.activeShift ? "Kelola Shift Aktif" : "Buka Shift Baru"
        backTooltip: "Kembali"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "clock"
        title: "Shift Kasir"
        message: "Membuka dan menutup shift kasir belum tersedia di versi ini."
    }
}
