import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's one-time authorisation PINs, opened from the owner menu's "PIN OTP" tile.
Page {
    id: page
    readonly property Flickable scrollTarget: body
    objectName: "ownerPosPinView"
    title: "PIN Otorisasi POS"
    Accessible.name: title
    // The PIN rows' buttons reach its foot: the window's messages keep a lane below it.
    readonly property bool messageLane: true
    property SessionContext session
    readonly property alias screen: pins

    OwnerPosPinScreen {
        id: pins
        session: page.session
        onErrorShown: message => page.ApplicationWindow.window.showSnack(message, Theme.error, 4000, "", false) // qmllint disable type
        onSuccessShown: message => page.ApplicationWindow.window.showSnack(message, Theme.success, 4000, "", false) // qmllint disable type
        onNoticeShown: message => page.ApplicationWindow.window.showSnack(message, Theme.accent, 4000, "", false) // qmllint disable type
    }

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "PIN Otorisasi POS"
        subtitle: "Generate PIN Sekali Pakai untuk Otorisasi Kasir"
        backTooltip: "Kembali"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
        actions: [
            ToolButton {
                objectName: "pinRefresh"
                Accessible.name: "Perbarui Daftar PIN"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Perbarui Daftar PIN"
                onClicked: pins.fetchPins()
                contentItem: Item {
                    implicitWidth: 28
                    implicitHeight: 28
                    AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.accent }
                }
            }
        ]
    }

    BackgroundOrnaments {}

    Flickable {
        id: body
        objectName: "pinBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: Math.min(body.width - 48, 900)
            spacing: 16

            // The generation card.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: genColumn.implicitHeight + 40
                radius: 16
                color: Theme.surface
                border.color: Theme.cardBorder
                ColumnLayout {
                    id: genColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12
                    Label { text: "Buat PIN Otorisasi Baru"; font.pixelSize: 17; font.bold: true; color: Theme.strongText }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: "Pilih hak otorisasi untuk membuat PIN sekali pakai (berlaku 1 jam)."
                        color: Theme.secondaryText
                    }
                    Label { text: "Hak Izin / Otorisasi"; font.pixelSize: 12; color: Theme.subtleText }
                    AppComboBox {
                        id: permissionBox
                        objectName: "permissionBox"
                        label: "Izin"
                        Layout.fillWidth: true
                        model: pins.permissionOptions
                        textRole: "name"
                        valueRole: "code"
                        currentIndex: pins.selectedPermissionIndex
                        onActivated: index => pins.selectedPermissionCode = pins.permissionOptions[index].code
                        delegate: ItemDelegate {
                            id: entry
                            required property var modelData
                            required property int index
                            width: permissionBox.width
                            objectName: "permission_" + entry.modelData.code
                            text: entry.modelData.name
                            contentItem: RowLayout {
                                spacing: 10
                                AppIcon { name: entry.modelData.icon; size: 20; color: Theme.accent }
                                Label { Layout.fillWidth: true; text: entry.modelData.name; color: Theme.strongText }
                            }
                        }
                    }
                    WriteButton {
                        objectName: "generatePinButton"
                        Accessible.name: pins.isGenerating ? "Memproses PIN..." : "Generate PIN Otorisasi"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        enabled: !pins.isGenerating
                        Material.background: Theme.accent
                        Material.foreground: Theme.onAccent
                        onTaken: pins.generatePin()
                        contentItem: RowLayout {
                            spacing: 10
                            Item { Layout.fillWidth: true }
                            BusyIndicator { implicitWidth: 22; implicitHeight: 22; running: pins.isGenerating; visible: running }
                            AppIcon { name: "key"; size: 20; color: Theme.onAccent; visible: !pins.isGenerating }
                            Label {
                                text: pins.isGenerating ? "Memproses PIN..." : "Generate PIN Otorisasi"
                                font.bold: true
                                color: Theme.onAccent
                            }
                            Item { Layout.fillWidth: true }
                        }
                    }
                }
            }

            // The last generated PIN.
            Rectangle {
                objectName: "pinResultCard"
                visible: pins.generatedPin !== ""
                // Revoked here: kept in its place, greyed, with nothing left to copy.
                opacity: pins.generatedRevoked ? 0.55 : 1
                Layout.fillWidth: true
                implicitHeight: resultColumn.implicitHeight + 40
                radius: 16
                color: Theme.withAlpha(Theme.success, 0.08)
                border.color: Theme.success
                border.width: 2
                ColumnLayout {
                    id: resultColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        AppIcon { name: "checkCircle"; size: 22; color: Theme.success }
                        Label { text: "PIN Otorisasi Berhasil Dibuat"; font.bold: true; font.pixelSize: 16; color: Theme.success }
                    }
                    Label { text: "Salin dan berikan kode PIN ini kepada kasir yang bertugas."; color: Theme.secondaryText }
                    TextEdit {
                        objectName: "generatedPinText"
                        Layout.alignment: Qt.AlignHCenter
                        text: pins.generatedRevoked ? "\u2022\u2022\u2022\u2022\u2022\u2022" : pins.generatedPin
                        readOnly: true
                        selectByMouse: true
                        font.family: "monospace"
                        font.pixelSize: 40
                        font.bold: true
                        font.letterSpacing: 8
                        color: Theme.strongText
                    }
                    Button {
                        objectName: "copyPinButton"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Salin Kode PIN"
                        enabled: !pins.generatedRevoked
                        Material.background: Theme.success
                        Material.foreground: Theme.onAccent
                        onClicked: pins.copyGeneratedPin()
                    }
                }
            }

            // A generation whose answer was lost: named until a list settles it, whatever the list shows.
            Rectangle {
                objectName: "pinGenerationUnknown"
                visible: pins.generationUnknownText !== ""
                Layout.fillWidth: true
                implicitHeight: unknownRow.implicitHeight + 28
                radius: 14
                color: Theme.withAlpha(Theme.warning, 0.1)
                border.color: Theme.warning
                RowLayout {
                    id: unknownRow
                    anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 14
                    spacing: 10
                    AppIcon { Layout.alignment: Qt.AlignTop; name: "warning"; size: 20; color: Theme.warning }
                    Label {
                        objectName: "pinGenerationUnknownText"
                        Layout.fillWidth: true
                        text: pins.generationUnknownText
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                }
            }

            Label { text: "Daftar PIN Otorisasi POS"; font.pixelSize: 16; font.bold: true; color: Theme.strongText }
            BusyIndicator {
                objectName: "pinListSpinner"
                Layout.alignment: Qt.AlignHCenter
                running: pins.listLoading
                visible: running
            }
            // No PIN yet, or a list that could not be read (never "none" then).
            Rectangle {
                objectName: "pinListEmpty"
                visible: !pins.listLoading && pins.listText !== ""
                Layout.fillWidth: true
                implicitHeight: Math.max(80, listTextLabel.implicitHeight + 32)
                radius: 14
                color: Theme.surface
                border.color: Theme.cardBorder
                Label {
                    id: listTextLabel
                    objectName: "pinListText"
                    anchors.left: parent.left; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: pins.listText
                    color: Theme.subtleText
                }
            }
            Repeater {
                model: pins.listLoading ? [] : pins.pins
                OwnerPosPinRow {
                    revokingIds: pins.revokingIds
                    onRevoke: id => pins.revokePin(id)
                }
            }
        }
    }

    PullToRefresh {
        target: body
        refreshing: pins.listLoading
        onRefresh: pins.fetchPins()
    }
}
