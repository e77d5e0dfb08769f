import QtQuick
import QtQuick.Controls
import Velko

// Controls on top, under siblings and under popups, for the harness's press check. Each control
// a test may mean counts its clicks.
ApplicationWindow {
    width: 900
    height: 640
    visible: true

    component Counted: Button { property int clicks: 0; onClicked: clicks++ }

    Counted { objectName: "freeButton"; x: 20; y: 20; width: 160; text: "Bebas" }

    Counted { objectName: "coveredButton"; x: 20; y: 100; width: 160; text: "Tertutup" }
    MouseArea { objectName: "coverArea"; x: 10; y: 90; width: 200; height: 60; property int clicks: 0; onClicked: clicks++ }

    Counted {
        objectName: "labelledButton"
        x: 20; y: 180; width: 160
        contentItem: Label { objectName: "buttonLabel"; text: "Berlabel"; horizontalAlignment: Text.AlignHCenter }
    }

    // A Material check box's indicator takes the button yet hands the press to the box.
    CheckBox { objectName: "tick"; x: 240; y: 180; property int clicks: 0; onClicked: clicks++ }

    Rectangle {
        objectName: "card"
        x: 20; y: 260; width: 200; height: 60
        color: "#eeeeee"
        property int clicks: 0
        Label { objectName: "cardTitle"; anchors.centerIn: parent; text: "Kartu" }
        CardTapArea { anchors.fill: parent; accessibleName: "Kartu"; onClicked: parent.clicks++ }
    }

    // Paint alone lets a press through; a tap handler takes it.
    Counted { objectName: "underPaint"; x: 20; y: 340; width: 160; text: "Di bawah gambar" }
    Rectangle { x: 20; y: 340; width: 60; height: 40; color: "#80ff0000" }
    Counted { objectName: "underTap"; x: 20; y: 420; width: 160; text: "Di bawah ketukan" }
    Rectangle { objectName: "tapCover"; x: 20; y: 420; width: 160; height: 48; color: "transparent"; TapHandler {} }

    // z before the order declared.
    MouseArea { objectName: "highCover"; x: 290; y: 20; width: 180; height: 60; z: 2 }
    Counted { objectName: "lowButton"; x: 300; y: 20; width: 160; z: 1; text: "Rendah" }
    Counted { objectName: "highButton"; x: 300; y: 100; width: 160; z: 1; text: "Tinggi" }
    MouseArea { objectName: "lowCover"; x: 290; y: 90; width: 180; height: 60; z: 0 }

    Counted { objectName: "offButton"; x: 300; y: 180; width: 160; enabled: false; text: "Mati" }
    Counted { objectName: "offCovered"; x: 300; y: 260; width: 160; enabled: false; text: "Mati Tertutup" }
    MouseArea { objectName: "offCover"; x: 290; y: 250; width: 180; height: 60 }

    Item {
        x: 300; y: 340; width: 160; height: 20
        clip: true
        Counted { objectName: "clippedButton"; y: 30; width: 160; text: "Terpotong" }
    }

    Popup {
        objectName: "dimmedPopup"
        modal: true
        x: 560; y: 20; width: 240; height: 120
        Counted { objectName: "dimmedPopupButton"; text: "Di Popup" }
    }
    Popup {
        objectName: "undimmedPopup"
        modal: true
        dim: false
        x: 560; y: 20; width: 240; height: 120
    }
    Popup {
        objectName: "looseTip"
        closePolicy: Popup.NoAutoClose
        x: 10; y: 10; width: 120; height: 60
    }
    Popup {
        objectName: "lowerSheet"
        modal: true
        dim: false
        x: 560; y: 200; width: 300; height: 400
        Counted { objectName: "lowerSheetButton"; y: 300; text: "Lembar Bawah" }
    }
    Popup {
        objectName: "upperSheet"
        modal: true
        dim: false
        x: 560; y: 200; width: 300; height: 200
        Counted { objectName: "upperSheetButton"; text: "Lembar Atas" }
    }
}
