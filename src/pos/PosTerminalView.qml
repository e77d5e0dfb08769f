import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The point-of-sale terminal, opened from the hub for the open shift.
Page {
    id: page
    objectName: "posTerminalView"
    property SessionContext session
    property int shiftId: 0
    property int mode: 0

    PosTerminalScreen {
        id: screen
        session: page.session
        shiftId: page.shiftId // qmllint disable type
        mode: page.mode
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Terminal Kasir"
        subtitle: "Shift #" + screen.shiftId + " · Mode " + screen.modeName // qmllint disable type
        backTooltip: "Kembali"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "cashRegister"
        title: "Terminal Kasir"
        message: "Katalog, keranjang dan pembayaran belum tersedia di versi ini."
    }
}
