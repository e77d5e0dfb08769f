import QtQuick

// Moves the scrolling part of `root` by the keyboard: PageUp/PageDown a view, Home/End to the
// ends, Up/Down a step; `reveal` brings a focused item inside it whole into view (Tab). The part
// is `target` when named, else (unless `searches` is off) the first tall vertical list or
// Flickable inside `root` that can move (else the first tall one), looked for at a key or a focus
// change only. Every BottomSheet and the window's pages (Main.qml, which names them) use it.
QtObject {
    id: keys
    property Item root: null
    property Flickable target: null
    property bool searches: true
    readonly property real step: 48

    // A tall vertical list in view (not a swiped-away page of a SwipeView).
    function isScroller(item) {
        if (!item.visible || item.flickableDirection === undefined || item.height <= 80
                || item.flickableDirection === Flickable.HorizontalFlick
                || (item.orientation !== undefined && item.orientation === ListView.Horizontal))
            return false
        const centre = item.mapToItem(root, item.width / 2, item.height / 2)
        return centre.x >= 0 && centre.x <= root.width && centre.y >= 0 && centre.y <= root.height
    }
    function scroller() {
        if (target || !searches)
            return target
        if (!root)
            return null
        let first = null
        const queue = [root]
        while (queue.length > 0) {
            const item = queue.shift()
            if (item !== root && isScroller(item)) {
                if (item.contentHeight > item.height)
                    return item
                if (!first)
                    first = item
                continue
            }
            for (let i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return first
    }
    function clampY(f, y) {
        const top = f.originY - f.topMargin
        const bottom = f.originY + f.contentHeight + f.bottomMargin - f.height
        return Math.max(top, Math.min(Math.max(top, bottom), y))
    }
    function scrollTo(y) {
        const f = scroller()
        if (!f)
            return false
        const to = clampY(f, y)
        if (to === f.contentY)
            return false
        f.contentY = to
        return true
    }
    function scrollBy(dy) {
        const f = scroller()
        return f ? scrollTo(f.contentY + dy) : false
    }
    function isInside(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor)
                return true
        return false
    }
    // Brings `item` (inside the scrolling part) whole into view, or its top when it is taller.
    // A control focused by a press stays where it is: moved, the release would miss it.
    function reveal(item) {
        const f = scroller()
        if (!f || !item || !f.contentItem || !isInside(item, f.contentItem) || item.focusReason === Qt.MouseFocusReason)
            return
        const top = item.mapToItem(f, 0, 0).y
        if (top < 0)
            scrollBy(top - 16)
        else if (top + item.height > f.height)
            scrollBy(Math.min(top, top + item.height - f.height + 16))
    }
    // A list's height is an estimate until its rows there are made: scrolled by that estimate, a
    // list of rows of different heights stopped past its last row or short of it. The list itself
    // lays out its last (or first) rows and goes there.
    function toEnd(f, last) {
        if (f instanceof ListView) {
            if (last)
                f.positionViewAtEnd()
            else
                f.positionViewAtBeginning()
            // The rows made there change the estimate: the last row itself is brought whole into
            // view. Home stays at the very top, the list's header with it.
            if (last && f.count > 0)
                f.positionViewAtIndex(f.count - 1, ListView.Contain)
            return
        }
        scrollTo(last ? f.originY + f.contentHeight + f.bottomMargin : f.originY - f.topMargin)
    }
    // Handles one key press; leaves the keys it does not know.
    function handle(event) {
        const f = scroller()
        if (!f || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)))
            return
        const page = Math.max(40, f.height - 48)
        if (event.key === Qt.Key_PageDown)
            scrollBy(page)
        else if (event.key === Qt.Key_PageUp)
            scrollBy(-page)
        else if (event.key === Qt.Key_Down)
            scrollBy(step)
        else if (event.key === Qt.Key_Up)
            scrollBy(-step)
        else if (event.key === Qt.Key_Home)
            toEnd(f, false)
        else if (event.key === Qt.Key_End)
            toEnd(f, true)
        else
            return
        event.accepted = true
    }
}
