import QtQuick
import QtQuick.Controls
import Velko

// A drop-down whose text field inside is read by name too: Qt's field is otherwise an unnamed
// text a screen reader stops on. `label` says what is chosen ("Cabang"); the box and its field
// are read as it and the choice shown.
ComboBox {
    id: box
    property string label
    readonly property string spoken: label.length > 0 ? label + ": " + displayText : displayText
    Accessible.name: spoken
    function nameField() {
        if (contentItem)
            contentItem.Accessible.name = Qt.binding(() => box.spoken)
    }
    onContentItemChanged: nameField()
    Component.onCompleted: nameField()
}
