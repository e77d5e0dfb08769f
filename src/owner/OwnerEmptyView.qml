import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// A report with nothing to show: an icon and one line.
ColumnLayout {
    id: root
    property string iconName: "barChart"
    property string message
    spacing: 12
    AppIcon { Layout.alignment: Qt.AlignHCenter; name: root.iconName; size: 56; color: Theme.subtleText }
    Label { Layout.alignment: Qt.AlignHCenter; text: root.message; font.pixelSize: 15; color: Theme.subtleText }
}
