import QtQuick
import Velko

// The application logo in a white circle with a soft accent shadow; an icon stands in when the
// picture cannot be loaded.
Item {
    implicitWidth: 104
    implicitHeight: 104

    SoftGlow {
        anchors.fill: circle
        anchors.topMargin: 6
        glowRadius: 18
        faceRadius: circle.radius
        color: Theme.withAlpha(Theme.accent, 0.16)
    }
    Rectangle {
        id: circle
        anchors.fill: parent
        radius: width / 2
        color: Theme.surface
        Image {
            id: logo
            objectName: "loginLogo"
            anchors.centerIn: parent
            width: 80
            height: 80
            // Decoded at the size it shows (Image scales by the screen's pixel ratio): no mipmaps
            // to build and no trilinear pipeline to compile for the first frame.
            sourceSize.width: 80
            sourceSize.height: 80
            fillMode: Image.PreserveAspectFit
            smooth: true
            source: "qrc:/assets/images/logo.png"
        }
        AppIcon {
            anchors.centerIn: parent
            visible: logo.status === Image.Error
            name: "shop"
            size: 64
            color: Theme.accent
        }
    }
}
