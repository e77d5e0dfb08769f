import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The keyboard shortcut guide; opened through DesktopKeyboardHelper.showShortcutGuide(screen).
Popup {
    id: guide
    objectName: "shortcutGuide"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, (parent ? parent.width : 560) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 640) - 48)
    padding: 24

    background: Rectangle {
        radius: 20
        color: Theme.surface
    }

    Overlay.modal: Rectangle { color: Theme.scrim }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 * Theme.motion }
        NumberAnimation { property: "scale"; from: 0.95; to: 1; duration: 150 * Theme.motion; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 * Theme.motion }
    }

    contentItem: ColumnLayout {
        objectName: "shortcutGuideContent"
        spacing: 16

        RowLayout {
            spacing: 12
            AppIcon { name: "keyboard"; size: 28; color: Theme.accent }
            Label {
                Layout.fillWidth: true
                text: DesktopKeyboardHelper.shortcutGuideTitle()
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
                wrapMode: Text.Wrap
            }
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: body.implicitHeight
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: body
                width: scroller.availableWidth
                spacing: 10
                Label {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    text: "Gunakan tombol pintas berikut untuk mengoperasikan kasir tanpa mouse:"
                    font.pixelSize: 12
                    color: Theme.subtleText
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: DesktopKeyboardHelper.shortcutGuideRows()
                    delegate: RowLayout {
                        id: guideRow
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 14
                        Rectangle {
                            Layout.preferredWidth: 150
                            Layout.preferredHeight: keyText.implicitHeight + 12
                            Layout.alignment: Qt.AlignTop
                            radius: 6
                            color: Theme.keyCap
                            Text {
                                id: keyText
                                anchors.centerIn: parent
                                width: parent.width - 12
                                horizontalAlignment: Text.AlignHCenter
                                text: guideRow.modelData.keys
                                color: Theme.onAccent
                                font.family: "DejaVu Sans Mono"
                                font.pixelSize: 12
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            text: guideRow.modelData.description
                            font.pixelSize: 13
                            color: Theme.strongText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        Button {
            id: okButton
            objectName: "shortcutGuideClose"
            Layout.alignment: Qt.AlignRight
            text: "Mengerti (Esc)"
            flat: true
            leftPadding: 20
            rightPadding: 20
            topPadding: 10
            bottomPadding: 10
            onClicked: guide.close()
            contentItem: Label {
                text: okButton.text
                color: Theme.onAccent
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 40
                radius: 10
                color: okButton.down ? Qt.darker(Theme.accent, 1.12) : Theme.accent
            }
        }
    }
}
