import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The employee's own payslip, opened from the launcher's "Slip Gaji" card.
Page {
    id: page
    objectName: "payslipView"

    property SessionContext session

    PayslipScreen { id: screen; session: page.session }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Slip Gaji"
        subtitle: screen.periodLabel
        backTooltip: "Kembali ke Beranda"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "wallet"
        title: "Slip Gaji"
        message: "Rincian gaji dan potongan bulan ini belum tersedia di versi ini."
    }
}
