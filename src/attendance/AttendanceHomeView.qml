import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Clock-in and clock-out, opened from the launcher's "Absensi" card.
Page {
    id: page
    objectName: "attendanceHomeView"

    property SessionContext session

    AttendanceHomeScreen { id: screen; session: page.session }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Absensi"
        subtitle: "Scan Wajah & GPS"
        backTooltip: "Kembali ke Beranda"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "fingerprint"
        title: "Absensi"
        message: "Absen masuk dan pulang dengan swafoto dan lokasi belum tersedia di versi ini."
    }
}
