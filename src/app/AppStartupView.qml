import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The start-up page: a spinner while the session is checked, then the chosen page in place.
Item {
    id: page
    objectName: "appStartupView"

    AppStartupWrapper {
        id: startup
        // A check that decides at once (nothing stored) never makes the spinner: one made and
        // stopped at once would fade out over the first frames, asking for frames all along.
        Component.onCompleted: {
            checkSession()
            spinner.active = Qt.binding(() => startup.checking)
        }
    }

    Loader {
        id: spinner
        anchors.centerIn: parent
        active: false
        sourceComponent: BusyIndicator {
            objectName: "startupSpinner"
            Material.accent: Theme.accent
            width: 64; height: 64
        }
    }

    Loader {
        id: content
        objectName: "startupContent"
        anchors.fill: parent
    }

    Connections {
        target: startup
        function onFinished() {
            const window = page.ApplicationWindow.window
            const props = startup.destination === Pages.Login ? {} : { session: startup.session }
            content.setSource(window.pageView(startup.destination), window.pageProperties(startup.destination, props)) // qmllint disable type
        }
    }
}
