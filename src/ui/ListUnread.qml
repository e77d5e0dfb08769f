import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// In place of a list whose first page could not be read: that it is unknown, why, and a way to
// read it again; never the list's "none" text.
ColumnLayout {
    id: unread
    property string what
    property string reason
    signal retry()
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    spacing: 10
    Label {
        objectName: unread.objectName + "Text"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: unread.what + " tidak dapat dimuat, jadi belum diketahui isinya."
        font.weight: Font.DemiBold
        color: Theme.text
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: unread.reason
        color: Theme.error
    }
    Button {
        objectName: unread.objectName + "Retry"
        Layout.alignment: Qt.AlignHCenter
        text: "Muat Ulang"
        onClicked: unread.retry()
    }
}
