import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects

// The launcher's orange header: avatar, greeting, branch and role.
Item {
    id: card
    property string greetingLine
    property string branchName
    property string roleLabel
    property string initial
    property string avatarUrl
    // The avatar opens the profile.
    signal avatarClicked()
    implicitHeight: 120

    SoftGlow {
        anchors.fill: face
        anchors.topMargin: 8
        glowRadius: 18
        faceRadius: 20
        color: Theme.withAlpha(Theme.accent, 0.22)
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.accent }
            GradientStop { position: 1; color: Theme.accentWarm }
        }
        // Soft rings in the corner, cut to the card's rounded shape.
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: face.width; height: face.height; radius: face.radius } // qmllint disable unqualified
        }
        Rectangle {
            width: 220; height: 220; radius: 110
            x: parent.width - 150; y: -90
            color: Theme.withAlpha(Theme.onAccent, 0.08)
        }
        Rectangle {
            width: 140; height: 140; radius: 70
            x: parent.width - 260; y: parent.height - 50
            color: Theme.withAlpha(Theme.onAccent, 0.06)
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            spacing: 18

            // The avatar: the photo cropped to a circle, or the initial.
            Rectangle {
                objectName: "launcherAvatar"
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                radius: 28
                color: Theme.surface
                border.color: Theme.surface
                border.width: 2
                Label {
                    objectName: "launcherInitial"
                    anchors.centerIn: parent
                    visible: photo.status !== Image.Ready
                    text: card.initial
                    font.pixelSize: 22
                    font.weight: Font.ExtraBold
                    color: Theme.accent
                }
                Image {
                    id: photo
                    objectName: "launcherPhoto"
                    anchors.fill: parent
                    anchors.margins: 2
                    source: Pictures.source(card.avatarUrl)
                    // Scaled once, smoothly, to the size it is drawn at: a larger picture drawn
                    // small would lose its edges to the mask's sampling.
                    sourceSize.width: width
                    sourceSize.height: height
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    visible: false
                }
                OpacityMask {
                    anchors.fill: photo
                    source: photo
                    visible: photo.status === Image.Ready
                    maskSource: Rectangle { width: photo.width; height: photo.height; radius: width / 2 }
                }
                CardTapArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    accessibleName: "Profil Pengguna"
                    onClicked: card.avatarClicked()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                Label {
                    objectName: "launcherGreeting"
                    Layout.fillWidth: true
                    text: card.greetingLine
                    font.pixelSize: 19
                    font.weight: Font.Bold
                    color: Theme.onAccent
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                RowLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    AppIcon { name: "shop"; size: 15; strokeWidth: 2.2; color: Theme.withAlpha(Theme.onAccent, 0.9) }
                    Label {
                        objectName: "launcherBranch"
                        Layout.fillWidth: true
                        text: card.branchName
                        font.pixelSize: 13
                        color: Theme.withAlpha(Theme.onAccent, 0.92)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                Rectangle {
                    Layout.topMargin: 2
                    implicitWidth: roleText.implicitWidth + 20
                    implicitHeight: roleText.implicitHeight + 8
                    radius: height / 2
                    color: Theme.withAlpha(Theme.onAccent, 0.20)
                    border.color: Theme.withAlpha(Theme.onAccent, 0.35)
                    Label {
                        id: roleText
                        objectName: "launcherRole"
                        anchors.centerIn: parent
                        text: card.roleLabel
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: Theme.onAccent
                    }
                }
            }
        }
    }
}
