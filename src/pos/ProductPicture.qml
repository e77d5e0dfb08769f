import QtQuick
import Velko

// A product's picture, cropped to fill; the shimmer while it loads, the placeholder when there is
// none or it fails.
Item {
    id: root
    property string source
    property real iconSize: 40
    clip: true

    Image {
        id: image
        objectName: "productImage"
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.ceil(root.width)
        sourceSize.height: Math.ceil(root.height)
        asynchronous: false
        cache: false
        visible: status === Image.Ready
    }
    ShimmerProductImage {
        anchors.fill: parent
        visible: image.status === Image.Loading
    }
    Rectangle {
        objectName: "productImagePlaceholder"
        anchors.fill: parent
        color: Theme.placeholder
        visible: image.status !== Image.Ready && image.status !== Image.Loading
        AppIcon { anchors.centerIn: parent; name: "dish"; size: root.iconSize; color: Theme.placeholderIcon }
    }
}
