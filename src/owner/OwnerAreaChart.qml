import QtQuick
import Velko
import QtQuick.Controls
import QtCharts
// qmllint disable
// Debian's QtCharts qmltypes do not resolve ValueAxis for qmllint 6.4: this file is not linted.

// A curved area chart of one value per day: the feed interpolates the curve, paints the
// gradient, grows the points and finds the day under the pointer; labels are placed here.
Item {
    id: root
    property alias values: feed.values
    property alias labels: feed.labels
    property alias labelIndexes: feed.labelIndexes
    property alias maxX: feed.maxX
    property alias maxY: feed.maxY
    property alias growth: feed.growth
    property alias touched: feed.touched
    property alias highlightValue: feed.highlightValue
    property bool dots: false
    property real lineWidth: 3
    property color lineColor: Theme.accent
    property real fillOpacity: 0.15
    property bool gradientFill: false
    property real leftReserve: 0
    // [{value, text}] labels of the left axis.
    property var leftLabels: []
    // The tooltip's lines for a day.
    property var tooltipLines: function(index) { return [] }
    property color tooltipColor: Theme.text
    property color tooltipText: Theme.surface

    // Where a day's point is drawn, in this item's coordinates.
    function pointPosition(index) {
        const at = feed.pixelOf(index, chart.plotArea)
        return Qt.point(chart.x + at.x, chart.y + at.y)
    }

    OwnerChartFeed {
        id: feed
        fillTop: Theme.withAlpha(root.lineColor, root.gradientFill ? 0.25 : root.fillOpacity)
        fillBottom: Theme.withAlpha(root.lineColor, root.gradientFill ? 0 : root.fillOpacity)
    }

    ChartView {
        id: chart
        anchors.fill: parent
        anchors.leftMargin: root.leftReserve
        anchors.bottomMargin: 20
        antialiasing: true
        legend.visible: false
        backgroundColor: Theme.transparent
        plotAreaColor: Theme.transparent
        backgroundRoundness: 0
        margins { left: 0; right: 8; top: 8; bottom: 0 }
        animationOptions: ChartView.NoAnimation

        ValueAxis {
            id: axisX
            min: 0
            max: Math.max(1, root.maxX)
            visible: false
            gridVisible: false
        }
        ValueAxis {
            id: axisY
            min: 0
            max: root.maxY
            tickCount: 5
            labelsVisible: false
            lineVisible: false
            gridLineColor: Theme.divider
        }
        AreaSeries {
            id: area
            axisX: axisX
            axisY: axisY
            borderWidth: 0
            upperSeries: LineSeries {}
        }
        LineSeries {
            id: line
            axisX: axisX
            axisY: axisY
            width: root.lineWidth
            color: root.lineColor
            capStyle: Qt.RoundCap
        }
        ScatterSeries {
            id: plainDots
            axisX: axisX
            axisY: axisY
            visible: root.dots
            markerSize: 5
            color: root.lineColor
            borderColor: root.lineColor
        }
        ScatterSeries {
            id: litDots
            axisX: axisX
            axisY: axisY
            visible: root.dots
            markerSize: 10
            color: Theme.surface
            borderColor: root.lineColor
            borderWidth: 2
        }
        Component.onCompleted: feed.attach(area, line, plainDots, litDots)

        MouseArea {
            objectName: "chartPointer"
            anchors.fill: parent
            hoverEnabled: true
            onPositionChanged: mouse => feed.touched = feed.pointAt(mouse.x, mouse.y, chart.plotArea)
            onPressed: mouse => feed.touched = feed.pointAt(mouse.x, mouse.y, chart.plotArea)
            onExited: feed.touched = -1
        }
    }

    // The widest day label and a little air: labels closer than that are left out.
    TextMetrics {
        id: dayMetrics
        font.pixelSize: 10
        text: feed.labels && feed.labelIndexes ? feed.widestLabel() : ""
    }
    // Day labels under the chosen days.
    Repeater {
        objectName: "dayLabels"
        // Reading the feed's lists ties the labels to every new set of days.
        model: chart.plotArea.width > 0 && feed.labels && feed.labelIndexes && feed.maxX >= 0 ? feed.axisLabels(chart.plotArea, dayMetrics.advanceWidth + 8) : []
        delegate: Label {
            required property var modelData
            x: chart.x + modelData.x - width / 2
            y: chart.y + chart.plotArea.bottom + 4
            text: modelData.text
            font.pixelSize: 10
            color: Theme.subtleText
        }
    }
    Repeater {
        model: root.leftLabels
        delegate: Label {
            required property var modelData
            x: 0
            width: root.leftReserve - 4
            horizontalAlignment: Text.AlignRight
            y: chart.y + chart.plotArea.bottom - modelData.value / Math.max(1e-9, root.maxY) * chart.plotArea.height - height / 2
            text: modelData.text
            font.pixelSize: 10
            color: Theme.subtleText
        }
    }

    Rectangle {
        id: tip
        objectName: "chartTooltip"
        readonly property var lines: root.touched >= 0 ? root.tooltipLines(root.touched) : []
        readonly property point at: root.touched >= 0 && feed.growth >= 0 && feed.values ? feed.pixelOf(root.touched, chart.plotArea) : Qt.point(0, 0)
        visible: root.touched >= 0
        color: root.tooltipColor
        radius: 10
        width: Math.min(tipText.implicitWidth, 120) + 16
        height: tipText.implicitHeight + 12
        x: chart.x + at.x - width / 2
        y: chart.y + at.y - height - 10
        Label {
            id: tipText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 120)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: tip.lines.join("\n")
            color: root.tooltipText
            font.pixelSize: 11
            font.weight: Font.Bold
        }
    }
}
