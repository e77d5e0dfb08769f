import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A month calendar for one day or a range of days, between 1 January 2020 and a year from now.
// In range mode the first tap is the start and the second the end; "Pilih" applies.
AppDialog {
    id: picker
    objectName: "ownerDatePicker"
    property bool rangeMode: false
    property date first: new Date(NaN)
    property date last: new Date(NaN)
    // yyyy-MM-dd texts of the choice.
    signal picked(string from, string to)

    readonly property date minDate: new Date(2020, 0, 1)
    readonly property date maxDate: new Date(Date.now() + 365 * 86400000)
    property int shownMonth: new Date().getMonth()
    property int shownYear: new Date().getFullYear()

    function iso(d) { return Qt.formatDate(d, "yyyy-MM-dd") }
    function dayOnly(d) { return new Date(d.getFullYear(), d.getMonth(), d.getDate()) }
    function openOn(start, end, today) {
        first = start && start.length ? Date.fromLocaleString(Qt.locale(), start, "yyyy-MM-dd") : new Date(NaN)
        last = end && end.length ? Date.fromLocaleString(Qt.locale(), end, "yyyy-MM-dd") : new Date(NaN)
        const anchor = isNaN(first.getTime()) ? Date.fromLocaleString(Qt.locale(), today, "yyyy-MM-dd") : first
        shownMonth = anchor.getMonth()
        shownYear = anchor.getFullYear()
        open()
    }
    function tap(d) {
        if (d < dayOnly(minDate) || d > maxDate)
            return
        if (!rangeMode || isNaN(first.getTime()) || !isNaN(last.getTime())) {
            first = d
            last = rangeMode ? new Date(NaN) : d
        } else if (d < first) {
            last = first
            first = d
        } else {
            last = d
        }
    }
    function step(months) {
        let m = shownMonth + months, y = shownYear
        while (m < 0) { m += 12; --y }
        while (m > 11) { m -= 12; ++y }
        shownMonth = m
        shownYear = y
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 340
    title: rangeMode ? "Pilih Rentang Tanggal" : "Pilih Tanggal"
    Material.theme: rangeMode ? Material.Dark : Material.Light
    Material.accent: Theme.secondary
    standardButtons: Dialog.NoButton

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            ToolButton { objectName: "pickerPrev"; text: "‹"; onClicked: picker.step(-1) }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale("id_ID").standaloneMonthName(picker.shownMonth) + " " + picker.shownYear
                font.weight: Font.Bold
            }
            ToolButton { objectName: "pickerNext"; text: "›"; onClicked: picker.step(1) }
        }
        DayOfWeekRow { locale: grid.locale; Layout.fillWidth: true } // qmllint disable type
        MonthGrid {
            id: grid
            objectName: "pickerGrid"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            month: picker.shownMonth
            year: picker.shownYear
            locale: Qt.locale("id_ID") // qmllint disable type
            delegate: Rectangle {
                required property var model
                readonly property date day: new Date(model.year, model.month, model.day)
                readonly property bool chosen: (!isNaN(picker.first.getTime()) && day.getTime() === picker.first.getTime())
                                                || (!isNaN(picker.last.getTime()) && day.getTime() === picker.last.getTime())
                readonly property bool between: !isNaN(picker.first.getTime()) && !isNaN(picker.last.getTime())
                                                && day > picker.first && day < picker.last
                objectName: "pickerDay_" + Qt.formatDate(day, "yyyy-MM-dd")
                implicitWidth: 40
                implicitHeight: 34
                radius: 17
                color: chosen ? Theme.secondary : between ? Theme.withAlpha(Theme.secondary, 0.25) : Theme.transparent
                opacity: model.month === grid.month ? 1 : 0.35
                Label { anchors.centerIn: parent; text: parent.model.day }
                // The model's own day, not the grid's clicked date (a UTC midnight).
                Accessible.role: Accessible.Button
                Accessible.name: Qt.formatDate(day, "d MMMM yyyy")
                Accessible.checkable: true
                Accessible.checked: chosen
                Accessible.onPressAction: picker.tap(day)
                TapHandler { onTapped: picker.tap(parent.day) }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button { objectName: "pickerCancel"; text: "Batal"; flat: true; onClicked: picker.reject() }
            Button {
                objectName: "pickerApply"
                text: "Pilih"
                highlighted: true
                enabled: !isNaN(picker.first.getTime()) && (!picker.rangeMode || !isNaN(picker.last.getTime()))
                onClicked: {
                    picker.picked(picker.iso(picker.first), picker.iso(picker.rangeMode ? picker.last : picker.first))
                    picker.accept()
                }
            }
        }
    }
}
