import QtQuick
import QtQuick.Controls
import Velko

// The launcher's header card alone, showing the avatar a test names.
ApplicationWindow {
    width: 720
    height: 170
    visible: true
    color: Theme.pageBackground
    property string avatar

    LauncherHeaderCard {
        x: 24
        y: 24
        width: parent.width - 48
        greetingLine: "Selamat Pagi, Ani"
        branchName: "Cabang Utama"
        roleLabel: "Pemilik"
        initial: "A"
        avatarUrl: avatar
    }
}
