import QtQuick
import QtQuick.Controls

// For the harness's waits: an asynchronous Loader the test builds a step at a time, a button
// under a cover the test takes away a few frames on, and a button in no scene.
ApplicationWindow {
    width: 640
    height: 480
    visible: true

    component Counted: Button { property int clicks: 0; onClicked: clicks++ }

    Loader {
        objectName: "lateLoader"
        anchors.fill: parent
        active: false
        asynchronous: true
        // Several bindings: each is a step of its own, so the loader holds its objects a while
        // before they are whole.
        sourceComponent: Item {
            Counted { objectName: "lateButton"; x: 20 + parent.width * 0; y: 20; width: 160 + parent.height * 0; text: "Terlambat" }
            Rectangle { x: 200 + parent.width * 0; y: 20; width: 40; height: 40 + parent.height * 0; color: "#cccccc" }
            Rectangle { x: 260 + parent.width * 0; y: 20; width: 40; height: 40 + parent.height * 0; color: "#cccccc" }
        }
    }

    Counted { objectName: "waitedButton"; x: 20; y: 200; width: 160; text: "Ditunggu" }
    MouseArea { objectName: "passingCover"; x: 10; y: 190; width: 200; height: 60 }

    property Item stray: Counted { objectName: "strayButton"; text: "Lepas" }
}
