import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// A rupiah amount typed by hand: "Rp " before it and, at its right end, the amount as it will be
// read ("Rp 200.000"), so a zero too many shows while it is typed. Taking the focus (a click or
// Tab) selects the whole text, so typing replaces a prefilled amount instead of adding to it.
// A key or a paste that would take the amount past what it can show and store as money is
// refused, and the amount at its right end then says the limit ("Maksimal Rp 9.999.999.999"), in
// the field's own room: a tip beside it lay over the controls around (the discount's Rp/% chips).
TextField {
    id: field
    // An icon before "Rp " (the kasbon forms).
    property string icon: ""
    // Off where the text is no rupiah amount (a discount in percent).
    property bool echoShown: true
    property bool prefixShown: true
    // The focus came with the event being handled now; a press then selects on its release
    // (the press itself puts the cursor where it landed, after the focus came).
    property bool takingFocus: false
    property bool selectOnRelease: false
    readonly property real echoRoom: echo.visible ? echo.implicitWidth + 16 : 8
    // A key or a paste was refused for the limit; the next change of the text ends it.
    property bool limitHit: false

    validator: echoShown ? limit : null
    onTextChanged: limitHit = false

    inputMethodHints: Qt.ImhDigitsOnly
    leftPadding: prefixShown ? prefix.x + prefix.implicitWidth + 2 : (icon !== "" ? 38 : 8)
    rightPadding: echoRoom

    onActiveFocusChanged: {
        if (!activeFocus) {
            selectOnRelease = false
            limitHit = false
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
        onRefused: field.limitHit = true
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
        visible: field.echoShown && text !== ""
        // A key refused for the limit, or a text set from outside that the field would not take,
        // shows the limit instead.
        readonly property bool atLimit: field.limitHit || !field.acceptableInput
        text: atLimit ? AmountText.limitText : AmountText.echo(field.text)
        color: atLimit ? Theme.error : Theme.subtleText
        font.weight: Font.DemiBold
    }
}
