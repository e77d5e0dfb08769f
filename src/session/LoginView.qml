import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The login page: server choice, e-mail and password. The form's state and the login itself
// live in LoginScreen.
Page {
    id: page
    readonly property Flickable scrollTarget: scroller
    objectName: "loginView"
    title: "Masuk"
    Accessible.name: title
    // Its form may reach the window's foot: the window's messages keep a lane below it.
    readonly property bool messageLane: true
    background: Rectangle { color: Theme.pageBackground }

    LoginScreen {
        id: screen
        Component.onCompleted: loadServerConfig()
        // The window is the page's: a plain object such as this one has no window of its own.
        onErrorShown: (message) => page.ApplicationWindow.window.showError(message)
        onLoggedIn: (destination, session) => page.ApplicationWindow.window.replaceAll(destination, { session: session })
    }

    // A caption above a field.
    component FieldLabel: Label {
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.text
    }

    // The message under a field after a failed check.
    component FieldError: Label {
        visible: text.length > 0
        font.pixelSize: 12
        color: Theme.error
        leftPadding: 4
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    BackgroundOrnaments {}

    // A short window (the one the program opens on a 1366x768 screen) takes the logo and the
    // card closer together, so the form with the local server's address still fits.
    readonly property bool compact: height < 780
    // Shorter still (1280x720 above the messages' lane): the gaps close up a little more.
    readonly property bool tight: height < 700
    // Choosing "Lokal" makes the card taller: "Masuk" is brought back into view.
    readonly property bool offline: screen.offline
    onOfflineChanged: if (offline) revealTimer.restart()
    Timer {
        id: revealTimer
        interval: 0
        onTriggered: {
            const bottom = loginButton.mapToItem(scroller.contentItem, 0, loginButton.height).y + 16
            if (bottom > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(bottom - scroller.height, scroller.contentHeight - scroller.height)
        }
    }

    Flickable {
        id: scroller
        objectName: "loginScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + (page.tight ? 12 : page.compact ? 24 : 48))
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 48, 440)
            x: (scroller.width - width) / 2
            y: Math.max(page.tight ? 6 : page.compact ? 12 : 24, (scroller.contentHeight - implicitHeight) / 2)
            spacing: 0

            LoginLogo {
                Layout.alignment: Qt.AlignHCenter
            }

            Label {
                objectName: "loginTitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: page.tight ? 2 : page.compact ? 6 : 16
                text: "Velko Nuv"
                font.pixelSize: 32
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.5
                color: Theme.accent
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                text: "Sistem Manajemen Bisnis Terintegrasi"
                font.pixelSize: 14
                color: Theme.subtleText
            }

            ElevatedCard {
                Layout.fillWidth: true
                Layout.topMargin: page.tight ? 8 : page.compact ? 14 : 24
                Layout.preferredHeight: form.implicitHeight + (page.tight ? 32 : page.compact ? 40 : 52)
                radius: 20

                ColumnLayout {
                    id: form
                    anchors.fill: parent
                    anchors.margins: page.tight ? 16 : page.compact ? 20 : 26
                    spacing: 0

                    FieldLabel { text: "Pilih Server" }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        spacing: 12
                        ServerTile {
                            objectName: "tileOnline"
                            label: "Online (Cloud)"
                            iconName: "cloud"
                            selected: !screen.offline
                            onChosen: screen.serverMode = "online"
                        }
                        ServerTile {
                            objectName: "tileOffline"
                            label: "Lokal (Offline)"
                            iconName: "server"
                            selected: screen.offline
                            onChosen: screen.serverMode = "offline"
                        }
                    }

                    // The local server's address, made only once "Lokal" is chosen: hidden, its
                    // field and italic preview would still cost the first frame.
                    Loader {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        active: screen.offline
                        visible: active
                        sourceComponent: ColumnLayout {
                            spacing: 0
                            FieldLabel { text: "IP Address Server Lokal" }
                            LoginTextField {
                                objectName: "hostField"
                                Accessible.name: "IP Address Server Lokal"
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                iconName: "computer"
                                placeholderText: "Contoh: 192.168.1.10"
                                text: screen.host
                                hasError: screen.hostError.length > 0
                                onTextEdited: screen.host = text
                            }
                            FieldError { objectName: "hostError"; Layout.topMargin: 6; text: screen.hostError }
                            Label {
                                objectName: "apiPreview"
                                Layout.fillWidth: true
                                Layout.topMargin: 6
                                leftPadding: 4
                                text: screen.apiPreview
                                font.pixelSize: 12
                                font.italic: true
                                color: Theme.subtleText
                                elide: Text.ElideRight
                            }
                        }
                    }

                    FieldLabel { Layout.topMargin: page.tight ? 8 : page.compact ? 12 : 16; text: "Email" }
                    LoginTextField {
                        id: emailField
                        objectName: "emailField"
                        Accessible.name: "Email"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        iconName: "mail"
                        placeholderText: "nama@perusahaan.com"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: screen.email
                        hasError: screen.emailError.length > 0
                        onTextEdited: screen.email = text
                    }
                    FieldError { objectName: "emailError"; Layout.topMargin: 6; text: screen.emailError }

                    FieldLabel { Layout.topMargin: page.tight ? 8 : page.compact ? 12 : 16; text: "Kata Sandi" }
                    LoginTextField {
                        id: passwordField
                        objectName: "passwordField"
                        Accessible.name: "Kata Sandi"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        iconName: "lock"
                        rightPadding: 48
                        placeholderText: "••••••••"
                        echoMode: screen.passwordHidden ? TextInput.Password : TextInput.Normal
                        passwordCharacter: "•"
                        text: screen.password
                        hasError: screen.passwordError.length > 0
                        onTextEdited: screen.password = text

                        ToolButton {
                            objectName: "passwordToggle"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 40
                            focusPolicy: Qt.NoFocus
                            Accessible.name: screen.passwordHidden ? "Tampilkan kata sandi" : "Sembunyikan kata sandi"
                            onClicked: screen.togglePasswordHidden()
                            contentItem: Item {
                                AppIcon {
                                    anchors.centerIn: parent
                                    size: 20
                                    name: screen.passwordHidden ? "eye" : "eyeOff"
                                    color: Theme.fieldIcon
                                }
                            }
                        }
                    }
                    FieldError { objectName: "passwordError"; Layout.topMargin: 6; text: screen.passwordError }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        CheckBox {
                            objectName: "rememberMe"
                            leftPadding: 0
                            text: "Ingat Saya"
                            checked: screen.remember
                            onToggled: screen.remember = checked
                            Material.accent: Theme.accent
                            font.pixelSize: 13
                        }
                        Item { Layout.fillWidth: true }
                        Button {
                            objectName: "forgotPassword"
                            flat: true
                            text: "Lupa Sandi?"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            font.capitalization: Font.MixedCase
                            Material.foreground: Theme.accent
                            onClicked: screen.forgotPassword()
                        }
                    }

                    Button {
                        id: loginButton
                        objectName: "loginButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        Layout.preferredHeight: 50
                        enabled: !screen.loading
                        text: "Masuk"
                        onClicked: screen.handleLogin()
                        contentItem: Item {
                            Label {
                                anchors.centerIn: parent
                                visible: !screen.loading
                                text: loginButton.text
                                color: Theme.onAccent
                                font.pixelSize: 15
                                font.weight: Font.Bold
                            }
                            BusyIndicator {
                                objectName: "loginSpinner"
                                anchors.centerIn: parent
                                width: 26
                                height: 26
                                running: screen.loading
                                visible: screen.loading
                                Material.accent: Theme.onAccent
                            }
                        }
                        background: Rectangle {
                            radius: 12
                            color: screen.loading ? Qt.lighter(Theme.accent, 1.15)
                                 : loginButton.down ? Qt.darker(Theme.accent, 1.1)
                                 : loginButton.hovered ? Qt.darker(Theme.accent, 1.04) : Theme.accent
                        }
                    }
                }
            }

            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                text: "© Velko Nuv · Kasir, absensi dan penggajian dalam satu aplikasi"
                font.pixelSize: 12
                color: Theme.hintText
                elide: Text.ElideRight
                Layout.maximumWidth: column.width
            }
        }
    }
}
