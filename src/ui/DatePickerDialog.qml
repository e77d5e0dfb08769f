import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A calendar in a dialog: one month at a time, days outside [first, last] disabled. Days come
// and go as [year, month from 0, day] so no time zone moves them.
AppDialog {
    id: picker
    objectName: "datePicker"
    property var initial: [2024, 0, 1]
    property var first: [2024, 0, 1]
    property var last: [2025, 0, 1]
    property var chosen: initial
    property int shownYear: 2024 // set by show()
    property int shownMonth: 0
    signal picked(int year, int month, int day)

    readonly property var indonesian: Qt.locale("id_ID")

    function key(y, m, d) { return y * 10000 + m * 100 + d }
    function inRange(y, m, d) {
        const k = key(y, m, d)
        return k >= key(first[0], first[1], first[2]) && k <= key(last[0], last[1], last[2])
    }
    function show() {
        chosen = initial
        shownYear = initial[0]
        shownMonth = initial[1]
        open()
    }
    function step(months) {
        const total = shownYear * 12 + shownMonth + months
        const y = Math.floor(total / 12), m = total % 12
        if (key(y, m, 31) < key(first[0], first[1], 1) || key(y, m, 1) > key(last[0], last[1], 31))
            return
        shownYear = y
        shownMonth = m
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 360
    padding: 12
    Material.accent: Theme.accent
    title: "Pilih Tanggal Jatuh Tempo"
    standardButtons: Dialog.NoButton

    contentItem: ColumnLayout {
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "datePrevMonth"
                Accessible.name: "Bulan sebelumnya"
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "chevronLeft"; size: 20; color: Theme.text } }
                onClicked: picker.step(-1)
            }
            Label {
                objectName: "dateMonthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: picker.indonesian.standaloneMonthName(picker.shownMonth, Locale.LongFormat) + " " + picker.shownYear
                font.weight: Font.Bold
                color: Theme.text
            }
            ToolButton {
                objectName: "dateNextMonth"
                Accessible.name: "Bulan berikutnya"
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "chevronRight"; size: 20; color: Theme.text } }
                onClicked: picker.step(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            locale: picker.indonesian // qmllint disable type
            delegate: Label {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                color: Theme.subtleText
                font.pixelSize: 12
            }
        }
        MonthGrid {
            id: grid
            Layout.fillWidth: true
            Layout.preferredHeight: 6 * 40 // six weeks; the grid takes no height from its cells
            locale: picker.indonesian // qmllint disable type
            year: picker.shownYear
            month: picker.shownMonth
            delegate: Rectangle {
                id: cell
                required property int year
                required property int month
                required property int day
                readonly property bool enabledDay: month === grid.month && picker.inRange(year, month, day)
                readonly property bool isChosen: picker.key(year, month, day)
                                                 === picker.key(picker.chosen[0], picker.chosen[1], picker.chosen[2])
                objectName: month === grid.month ? "dateDay_" + day : ""
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: isChosen ? Theme.accent : Theme.transparent
                Label {
                    anchors.centerIn: parent
                    text: cell.day
                    opacity: cell.month === grid.month ? 1 : 0.3
                    color: cell.isChosen ? Theme.onAccent : (cell.enabledDay ? Theme.text : Theme.hintText)
                    font.weight: cell.isChosen ? Font.Bold : Font.Normal
                }
                Accessible.role: Accessible.Button
                Accessible.name: cell.day + "/" + (cell.month + 1) + "/" + cell.year
                Accessible.onPressAction: if (cell.enabledDay) picker.chosen = [cell.year, cell.month, cell.day]
                TapHandler {
                    enabled: cell.enabledDay
                    onTapped: picker.chosen = [cell.year, cell.month, cell.day]
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "dateCancel"
                text: "Batal"
                flat: true
                onClicked: picker.close()
            }
            Button {
                objectName: "dateOk"
                text: "Pilih"
                highlighted: true
                onClicked: {
                    picker.picked(picker.chosen[0], picker.chosen[1], picker.chosen[2])
                    picker.close()
                }
            }
        }
    }
}
