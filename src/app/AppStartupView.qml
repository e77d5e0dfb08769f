import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The start-up page: a spinner while the session is checked, then the chosen page in place.
Item {
    id: page
    objectName: "appStartupView"
    // The page shown in place names its own list.
    readonly property Flickable scrollTarget: content.item ? content.item.scrollTarget || null : null // qmllint disable
    // The page shown in place keeps its own place for the window's messages.
    readonly property bool messageLane: !!content.item && content.item.messageLane === true // qmllint disable
    readonly property real messageFloor: {
        const shown = content.item
        if (!shown)
            return 0
        if (shown.messageFloor !== undefined) // qmllint disable
            return shown.messageFloor // qmllint disable
        const foot = shown.footer // qmllint disable
        return foot && foot.visible ? foot.height : 0
    }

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
