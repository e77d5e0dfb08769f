import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// A screen wrapped like the point of sale: counts the shortcuts its handler hears.
Page {
    id: probe
    objectName: "keyProbe"
    property int f2Presses: 0
    property int escPresses: 0
    property int releases: 0

    header: ModulePageHeader {
        title: "Probe"
        onBack: probe.StackView.view.pop()
    }

    DesktopKeyboardWrapper {
        anchors.fill: parent
        onKeyEvent: (event, released) => {
            if (released) {
                probe.releases++
                return
            }
            if (DesktopKeyboardHelper.isF2(event.key, event.modifiers))
                probe.f2Presses++
            else if (DesktopKeyboardHelper.isEsc(event.key, event.modifiers))
                probe.escPresses++
            else if (DesktopKeyboardHelper.isF1(event.key, event.modifiers))
                DesktopKeyboardHelper.showShortcutGuide(probe)
        }

        ColumnLayout {
            anchors.centerIn: parent
            width: 320
            TextField { objectName: "probeField"; Layout.fillWidth: true; placeholderText: "Cari produk" }
        }
    }
}
