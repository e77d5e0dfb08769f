import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// The inside of a history sheet's button: its icon before its text, centred, in one colour.
RowLayout {
    id: content
    property string iconName
    property string text
    property color color: Theme.accent
    spacing: 8
    Item { Layout.fillWidth: true }
    AppIcon { name: content.iconName; size: 18; color: content.color }
    Label { text: content.text; font.weight: Font.DemiBold; color: content.color }
    Item { Layout.fillWidth: true }
}
