import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Layouts

// One labelled row of the owner's receipt: label at the left edge, value at the right.
RowLayout {
    id: row
    property string label
    property string value
    property bool isBold: false
    Layout.fillWidth: true
    Layout.topMargin: 2
    Layout.bottomMargin: 2
    Label { text: row.label; font.family: "Courier"; font.pixelSize: 11; font.bold: row.isBold; color: Theme.ink }
    Item { Layout.fillWidth: true }
    Label { text: row.value; font.family: "Courier"; font.pixelSize: 11; font.bold: row.isBold; color: Theme.ink }
}
