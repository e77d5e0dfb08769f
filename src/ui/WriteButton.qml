import QtQuick
import Velko
import QtQuick.Controls

// The button that sends a write: a sale, a payment, a kasbon, a member, a shift change, a PIN,
// a clock-in. It takes one press per gesture (PressSettle): the second press of a double click
// is dropped, even when the server answered between the two and the button is live again. A
// dialog or sheet on its way out takes no press at all (AppDialog, BottomSheet).
// The write goes in onTaken, never in onClicked; Enter in its form's field calls take().
Button {
    id: button
    signal taken()
    // Its words, as on any button; one that shows a spinner in place of them names itself.
    Accessible.name: button.text
    // Buttons that take one another's place under the pointer (a list's rows, made anew when one
    // is sent) share one: the row that moves up takes no second press of the gesture.
    property PressSettle settle: PressSettle {}
    // False while a press sends nothing (the same button only opens a sheet in another mode): it
    // then takes every press, as a plain button.
    property bool writes: true
    function take() {
        if (button.enabled && button.visible && (!button.writes || button.settle.take()))
            button.taken()
    }
    onClicked: take()
}
