import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// The cashier's shift history, shown as the hub's "Transaksi" tab (no title bar of its own).
Item {
    id: view
    objectName: "shiftHistoryView"
    property SessionContext session

    ShiftHistoryScreen { id: screen; session: view.session }

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "clock"
        title: "Riwayat Shift"
        message: "Riwayat shift, laporan shift dan cetak ulang struk belum tersedia di versi ini."
    }
}
