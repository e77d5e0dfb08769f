import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A date range chosen on a month grid: the first tap sets the start, the second the end (a day
// before the start swaps them). Days outside [from, to] cannot be chosen. "Simpan" hands the
// range over by `accepted(start, end)`; "Batal" changes nothing.
AppDialog {
    id: picker
    objectName: "dateRangePicker"
    property date from: new Date(2020, 0, 1)
    property date to: new Date()
    property date start
    property date end
    property bool hasStart: false
    property bool hasEnd: false
    property int month: new Date().getMonth()
    property int year: new Date().getFullYear()
    readonly property var idLocale: Qt.locale("id_ID")
    signal rangeChosen(date start, date end)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 360
    title: "Pilih Rentang Tanggal"
    Material.accent: Theme.accent

    // Opens on the range in force (none: this month).
    function openWith(s, e) {
        hasStart = !!s && !isNaN(s)
        hasEnd = hasStart && !!e && !isNaN(e)
        if (hasStart) { start = s; end = hasEnd ? e : s }
        const shown = hasStart ? s : new Date()
        month = shown.getMonth()
        year = shown.getFullYear()
        open()
    }
    function dayValue(d) { return d.getFullYear() * 10000 + d.getMonth() * 100 + d.getDate() }
    function choose(d) {
        if (dayValue(d) < dayValue(from) || dayValue(d) > dayValue(to))
            return
        if (!hasStart || hasEnd) {
            start = d; end = d; hasStart = true; hasEnd = false
        } else if (dayValue(d) < dayValue(start)) {
            end = start; start = d; hasEnd = true
        } else {
            end = d; hasEnd = true
        }
    }
    function step(delta) {
        let m = month + delta, y = year
        if (m < 0) { m = 11; y -= 1 }
        if (m > 11) { m = 0; y += 1 }
        month = m; year = y
    }

    contentItem: ColumnLayout {
        spacing: 4
        Label {
            Layout.fillWidth: true
            text: picker.hasStart ? picker.start.toLocaleDateString(Qt.locale("id_ID"), "dd/MM/yyyy") + " - "
                                    + (picker.hasEnd ? picker.end.toLocaleDateString(Qt.locale("id_ID"), "dd/MM/yyyy") : "...")
                                  : "Pilih tanggal awal dan akhir"
            font.weight: Font.Bold
            color: Theme.accent
        }
        RowLayout {
            Layout.fillWidth: true
            ToolButton { objectName: "pickerPrev"; text: "<"; onClicked: picker.step(-1) }
            Label {
                objectName: "pickerMonth"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: new Date(picker.year, picker.month, 1).toLocaleDateString(Qt.locale("id_ID"), "MMMM yyyy")
                font.weight: Font.Bold
                color: Theme.text
            }
            ToolButton { objectName: "pickerNext"; text: ">"; onClicked: picker.step(1) }
        }
        DayOfWeekRow { Layout.fillWidth: true; locale: picker.idLocale } // qmllint disable type
        MonthGrid {
            id: grid
            objectName: "pickerGrid"
            Layout.fillWidth: true
            month: picker.month
            year: picker.year
            locale: picker.idLocale // qmllint disable type
            onClicked: date => picker.choose(date)
            delegate: Rectangle {
                id: cell
                required property var model
                readonly property int v: picker.dayValue(model.date)
                readonly property bool inRange: picker.hasStart && v >= picker.dayValue(picker.start) && v <= picker.dayValue(picker.end)
                readonly property bool selectable: v >= picker.dayValue(picker.from) && v <= picker.dayValue(picker.to)
                objectName: "day_" + model.year + "_" + (model.month + 1) + "_" + model.day
                implicitWidth: 40
                implicitHeight: 36
                radius: 18
                color: inRange ? Theme.accent : Theme.transparent
                Label {
                    anchors.centerIn: parent
                    text: cell.model.day
                    opacity: cell.model.month === grid.month && cell.selectable ? 1 : 0.3
                    color: cell.inRange ? Theme.onAccent : Theme.text
                }
            }
        }
    }
    footer: DialogButtonBox {
        Button { objectName: "pickerCancel"; text: "Batal"; flat: true; onClicked: picker.reject() }
        Button { objectName: "pickerSave"; text: "Simpan"; enabled: picker.hasStart; flat: true; onClicked: picker.accept() }
    }
    onAccepted: rangeChosen(start, hasEnd ? end : start)
}
