import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Customer credit, opened from the hub's kasbon button.
Page {
    id: page
    objectName: "kasbonHomeView"
    property SessionContext session

    KasbonHomeScreen { id: screen; session: page.session }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Kas Bon & Piutang"
        subtitle: "Catatan Piutang Pelanggan"
        backTooltip: "Kembali"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "wallet"
        title: "Kas Bon & Piutang"
        message: "Pencatatan kasbon pelanggan dan pelunasannya belum tersedia di versi ini."
    }
}
