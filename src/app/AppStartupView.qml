import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The start-up page: a spinner while the session is checked, then the chosen screen in place.
Item {
    id: page
    objectName: "appStartupView"

    AppStartupWrapper {
        id: startup
        Component.onCompleted: checkSession()
    }

    BusyIndicator {
        objectName: "startupSpinner"
        anchors.centerIn: parent
        running: startup.checking
        visible: startup.checking
        Material.accent: Theme.accent
        width: 64; height: 64
    }

    Loader {
        id: content
        objectName: "startupContent"
        anchors.fill: parent
    }

    Connections {
        target: startup
        function onFinished() {
            if (startup.destination === "login") {
                content.setSource("LoginView.qml")
                return
            }
            content.setSource(startup.destination === "owner" ? "OwnerMainView.qml" : "NuvHomeView.qml", {
                token: startup.token, user: startup.user, assignments: startup.assignments
            })
        }
    }
}
