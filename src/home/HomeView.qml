import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The cashier hub, opened above the launcher from its "POS" card.
Page {
    id: page
    objectName: "homeView"
    property SessionContext session

    HomeScreen { id: screen; session: page.session }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Terminal POS & Shift Kasir"
        subtitle: "Status Shift, POS & Ringkasan Hari Ini"
        backTooltip: "Kembali ke Beranda"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "cashRegister"
        title: "Terminal POS & Shift Kasir"
        message: "Status shift, terminal kasir dan ringkasan penjualan hari ini belum tersedia di versi ini."
    }
}
