import QtQuick
import Velko
import QtQuick.Controls

// The least page: a page of the table whose view is not part of this version yet.
Page {
    id: page
    readonly property Flickable scrollTarget: null // nothing on it scrolls
    objectName: "notBuiltView"
    title: page.pageTitle
    Accessible.name: title
    property SessionContext session
    property string pageTitle
    property string iconName: "shop"

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: page.pageTitle
        backTooltip: "Kembali"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
    }

    BackgroundOrnaments {}

    NotBuiltNotice {
        anchors.centerIn: parent
        iconName: page.iconName
        title: page.pageTitle
        message: "Halaman ini belum tersedia di versi ini."
    }
}
