import QtQuick
import Velko
import QtQuick.Controls

// "#n" on a 28 px square: gold, silver and bronze for the first three ranks.
Rectangle {
    id: badge
    property int rank: 1
    readonly property int tier: Math.min(Math.max(rank, 1), 4) - 1
    width: 28
    height: 28
    radius: 8
    color: Theme.rankColours[tier * 2 + 1]
    Label {
        anchors.centerIn: parent
        text: "#" + badge.rank
        color: Theme.rankColours[badge.tier * 2]
        font.pixelSize: 11
        font.weight: Font.ExtraBold
    }
}
