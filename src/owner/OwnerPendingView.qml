import QtQuick
import Velko
import QtQuick.Controls

// A page of the owner console that is not part of this version yet.
Page {
    id: page
    readonly property Flickable scrollTarget: null // nothing on it scrolls
    objectName: "ownerPendingView"
    // Qt reads a page as a tab, unnamed unless it is named itself.
    Accessible.name: title

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: page.title
        subtitle: "Belum tersedia"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: "info"
        title: page.title
        message: "Halaman ini belum tersedia di versi ini."
    }
}
