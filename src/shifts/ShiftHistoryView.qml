import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// The cashier's shift history, shown as the hub's "Transaksi" tab (no title bar of its own).
Item {
    id: view
    objectName: "shiftHistoryView"
    property string token
    property string baseUrl

    ShiftHistoryScreen { id: screen; token: view.token; baseUrl: view.baseUrl }

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "clock"
        title: "Riwayat Shift"
        message: "Riwayat shift, laporan shift dan cetak ulang struk belum tersedia di versi ini."
    }
}
