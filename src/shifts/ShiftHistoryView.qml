import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// The cashier's shift history: the hub's "Transaksi" tab (no title bar of its own), or a page of
// its own with a title bar when the shift page opens it.
Page {
    id: view
    objectName: "shiftHistoryView"
    property SessionContext session
    property bool asPage: false

    ShiftHistoryScreen { id: screen; session: view.session }

    background: null
    header: ModulePageHeader {
        visible: view.asPage
        title: "Riwayat Shift"
        backTooltip: "Kembali"
        onBack: view.ApplicationWindow.window.popPage() // qmllint disable type
    }

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "clock"
        title: "Riwayat Shift"
        message: "Riwayat shift, laporan shift dan cetak ulang struk belum tersedia di versi ini."
    }
}
