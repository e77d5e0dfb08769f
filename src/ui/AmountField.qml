import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A rupiah amount typed by hand: "Rp " before it and, at its right end, the amount as it will be
// read ("Rp 200.000"), so a zero too many shows while it is typed. Taking the focus (a click or
// Tab) selects the whole text, so typing replaces a prefilled amount instead of adding to it.
// It holds digits only: a key or a paste that would leave anything else in it ("abc12", a name)
// or take the amount past what it can show and store as money is refused, and the amount at its
// right end then says why ("Hanya angka", "Maksimal Rp 9.999.999.999"), in the field's own room:
// a tip beside it lay over the controls around (the discount's Rp/% chips). In `percent` a point
// is taken too, and at most 100.
TextField {
    id: field
    // An icon before "Rp " (the kasbon forms).
    property string icon: ""
    // A percent (a discount): digits with a point, at most 100, no echo.
    property bool percent: false
    // Off where the text is no rupiah amount.
    property bool echoShown: !percent
    property bool prefixShown: true
    // The focus came with the event being handled now; a press then selects on its release
    // (the press itself puts the cursor where it landed, after the focus came).
    property bool takingFocus: false
    property bool selectOnRelease: false
    readonly property real echoRoom: echo.visible ? echo.implicitWidth + 16 : 8
    // Why a key or a paste was refused; the next change of the text ends it.
    property string refused: ""
    // What the field says at its right end instead of the amount: the last refusal, or why a text
    // set from outside is not one it would take.
    readonly property string refusalShown: refused !== "" ? refused
                                           : (acceptableInput ? "" : AmountText.refusal(text, percent))

    validator: limit
    onTextChanged: refused = ""

    inputMethodHints: Qt.ImhDigitsOnly
    leftPadding: prefixShown ? prefix.x + prefix.implicitWidth + 2 : (icon !== "" ? 38 : 8)
    rightPadding: echoRoom

    onActiveFocusChanged: {
        if (!activeFocus) {
            selectOnRelease = false
            refused = ""
            return
        }
        selectAll()
        takingFocus = true
        focusCame.restart()
    }
    onPressed: selectOnRelease = !activeFocus || takingFocus
    onReleased: {
        if (selectOnRelease)
            selectAll()
        selectOnRelease = false
    }

    AmountLimit {
        id: limit
        percent: field.percent
        onRefused: (why) => field.refused = why
    }
    // Ends "the focus came now" once the event that brought it has been handled.
    Timer {
        id: focusCame
        interval: 0
        onTriggered: field.takingFocus = false
    }
    AppIcon {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: field.icon !== ""
        name: field.icon
        size: 18
        color: Theme.fieldIcon
    }
    Label {
        id: prefix
        x: field.icon !== "" ? 38 : 6
        anchors.verticalCenter: parent.verticalCenter
        visible: field.prefixShown
        text: "Rp "
        color: Theme.subtleText
    }
    Label {
        id: echo
        objectName: field.objectName + "Echo"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: (field.echoShown || field.refusalShown !== "") && text !== ""
        text: field.refusalShown !== "" ? field.refusalShown : AmountText.echo(field.text)
        color: field.refusalShown !== "" ? Theme.error : Theme.subtleText
        font.weight: Font.DemiBold
    }
}
