import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material

// The root window: one stack of pages, the snack bar and the toast banner.
ApplicationWindow {
    id: root
    objectName: "rootWindow"
    width: 1280
    height: 800
    minimumWidth: 800
    minimumHeight: 560
    visible: true
    title: "Velko Nuv"

    Material.theme: Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.pageBackground
    Material.foreground: Theme.text
    color: Theme.pageBackground
    // Texts show as written: Material would otherwise capitalise every button.
    font.family: Theme.fontFamily
    font.capitalization: Font.MixedCase

    // The one table of pages: each Pages value and the view that shows it. A page whose view is
    // not built yet opens the least page with its title; giving it a view is a change of its line.
    readonly property var pageTable: ({
        [Pages.Startup]: { view: "AppStartupView.qml" },
        [Pages.Login]: { view: "LoginView.qml" },
        [Pages.NuvHome]: { view: "NuvHomeView.qml" },
        [Pages.HomeScreen]: { view: "HomeView.qml" },
        [Pages.PosTerminal]: { view: "PosTerminalView.qml" },
        [Pages.ShiftManagement]: { view: "ShiftManagementView.qml" },
        [Pages.ShiftHistory]: { view: "ShiftHistoryView.qml" },
        [Pages.KasbonHome]: { view: "KasbonHomeView.qml" },
        [Pages.Profile]: { view: "ProfileView.qml" },
        [Pages.StockMonitoring]: { view: "StockMonitoringView.qml" },
        [Pages.Attendance]: { view: "AttendanceHomeView.qml" },
        [Pages.Payslip]: { view: "PayslipView.qml" },
        [Pages.OwnerMain]: { view: "OwnerMainView.qml" },
        [Pages.OwnerMonitor]: { view: "OwnerMonitorView.qml" },
        [Pages.OwnerSalesTrend]: { view: "OwnerSalesTrendView.qml" },
        [Pages.OwnerBranchPerformance]: { view: "OwnerBranchPerformanceView.qml" },
        [Pages.OwnerPending]: { view: "OwnerPendingView.qml" },
        [Pages.OwnerSalesReport]: { view: "OwnerSalesReportView.qml" },
        [Pages.OwnerExpenseReport]: { view: "OwnerExpenseReportView.qml" },
        [Pages.OwnerEmployeeSalesReport]: { view: "OwnerEmployeeSalesReportView.qml" },
        [Pages.OwnerProductSalesReport]: { view: "OwnerProductSalesReportView.qml" },
        [Pages.OwnerAttendanceReport]: { view: "OwnerAttendanceReportView.qml" },
        [Pages.OwnerPayrollReport]: { view: "OwnerPayrollReportView.qml" },
        [Pages.OrderHistory]: { view: "OrderHistoryView.qml" },
        [Pages.OwnerPosDashboard]: { view: "OwnerPosDashboardView.qml" },
        [Pages.OwnerPosPin]: { view: "OwnerPosPinView.qml" }
    })
    // The view file of a page and the values it opens with.
    function pageView(page) {
        const entry = pageTable[page]
        return entry && entry.view ? entry.view : "NotBuiltView.qml"
    }
    function pageProperties(page, props) {
        const entry = pageTable[page]
        const all = Object.assign({}, props || {})
        if (!entry || !entry.view) {
            all.pageTitle = entry ? entry.title : ""
            all.iconName = entry ? entry.icon : "shop"
        }
        return all
    }

    function pushPage(page, props) { return stack.push(Qt.resolvedUrl(pageView(page)), pageProperties(page, props)) }
    function replacePage(page, props) {
        return stack.replace(stack.currentItem, Qt.resolvedUrl(pageView(page)), pageProperties(page, props))
    }
    // Replaces every page, sliding the new one up from below.
    function replaceAll(page, props) {
        return stack.replace(null, Qt.resolvedUrl(pageView(page)), pageProperties(page, props), StackView.ReplaceTransition)
    }
    function popPage() { if (stack.depth > 1) stack.pop() }
    function showError(message) { snackBar.show(message, Theme.error) }
    function showSuccess(message) { snackBar.show(message, Theme.success) }
    function showToast(message) { toast.show(message, false) }
    function showErrorToast(message) { toast.show(message, true) }
    // A message of its own colour and time: now (replacing the one shown) or after it; `edge`
    // lays it along the bottom edge instead of floating.
    function showSnack(message, colour, durationMs, icon, queued, edge) {
        if (queued)
            snackBar.queue(message, colour, durationMs, icon, edge)
        else
            snackBar.show(message, colour, durationMs, icon, edge)
    }

    // Open bottom sheets and dialogs as they lie, the top one last (each reports itself through
    // MessageClearance): by their z, then the latest above.
    property var openSheets: []
    function sheetShown(sheet) {
        const rest = openSheets.filter(s => s && s !== sheet)
        let at = rest.length
        while (at > 0 && rest[at - 1].z > sheet.z)
            --at
        rest.splice(at, 0, sheet)
        openSheets = rest
        restack()
    }
    function sheetHidden(sheet) {
        const wasTop = openSheets.length > 0 && openSheets[openSheets.length - 1] === sheet
        openSheets = openSheets.filter(s => s && s !== sheet)
        if (sheet.clearance) // qmllint disable
            sheet.clearance.covered(false) // qmllint disable
        restack()
        // The keyboard goes back to the sheet beneath, so that Esc and the scroll keys reach it.
        const top = openSheets.length > 0 ? openSheets[openSheets.length - 1] : null
        if (wasTop && top && top.opened)
            top.forceActiveFocus()
    }
    // A sheet under a modal one is covered (MessageClearance.covered).
    function restack() {
        let modalAbove = false
        for (let i = openSheets.length - 1; i >= 0; --i) {
            const s = openSheets[i]
            const c = s.clearance // qmllint disable
            if (c)
                c.covered(modalAbove)
            if (c && c.isCovered ? c.ownModal : s.modal)
                modalAbove = true
        }
    }
    // The place of the window's messages. A page whose foot holds controls a message must not
    // lie on declares `messageLane: true`: it ends above a lane along the window's bottom edge,
    // shown or not, so nothing on it moves as messages come and go. Every other page takes the
    // whole window, and a message floats over its foot, above its bottom bar (its `messageFloor`,
    // else a Page's footer), where it moves nothing either.
    readonly property real laneHeight: 56
    readonly property Item currentPage: stack.currentItem
    readonly property real messagePlace: currentPage && currentPage.messageLane === true ? laneHeight : 0 // qmllint disable
    readonly property real pageFloor: {
        const page = currentPage
        if (!page || messagePlace > 0)
            return 0
        if (page.messageFloor !== undefined) // qmllint disable
            return page.messageFloor // qmllint disable
        const foot = page.footer // qmllint disable
        return foot && foot.visible ? foot.height : 0
    }
    // The bottom part of the window that messages keep clear of: from the top of the latest open
    // sheet (its action buttons sit at its foot) or dialog; else a page's bottom bar, or nothing
    // (in the lane, or floating near the edge).
    readonly property real messageClearance: {
        const sheet = openSheets.length > 0 ? openSheets[openSheets.length - 1] : null
        return sheet ? Math.max(0, height - sheet.y) : pageFloor
    }

    // A page's list that was at its end stays there when the page gets shorter or taller (the
    // window resized), so its last controls stay in view.
    QtObject {
        id: pageListEnd
        // The list the page names: no search of the page at each change of it.
        readonly property Flickable list: pageKeys.target
        property real lastHeight: 0
        onListChanged: lastHeight = list ? list.height : 0
        readonly property Connections watch: Connections {
            target: pageListEnd.list
            function onHeightChanged() {
                const f = pageListEnd.list
                const old = pageListEnd.lastHeight
                pageListEnd.lastHeight = f.height
                const end = f.originY + f.contentHeight + f.bottomMargin
                // At its end, or within its last margin of it.
                if (old > 0 && f.contentY + old >= end - 24)
                    f.contentY = pageKeys.clampY(f, end - f.height)
            }
        }
    }

    // The page's list moves by the keyboard as a sheet does: the keys no control took reach the
    // stack, and the focus Tab gives comes into view. Every page names its list (`scrollTarget`,
    // null where nothing scrolls; tst_scroll_targets reads the pages).
    ScrollKeys {
        id: pageKeys
        root: stack.currentItem
        searches: false
        target: stack.currentItem ? stack.currentItem.scrollTarget || null : null // qmllint disable
    }
    onActiveFocusItemChanged: if (openSheets.length === 0) pageKeys.reveal(activeFocusItem)

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        anchors.bottomMargin: root.messagePlace
        // A page's lists that do not clip end at the page, not in the messages' lane.
        clip: true
        initialItem: AppStartupView {}
        focus: true
        // A page's tooltip goes with its page: the one tooltip every control shares is shut as
        // another page comes, never left over it through the slide (its delay stopped too).
        onCurrentItemChanged: ToolTip.toolTip.close()
        Keys.onPressed: (event) => { if (root.openSheets.length === 0) pageKeys.handle(event) }

        // The stock slides, with durations that tests can bring to zero.
        pushEnter: Transition {
            XAnimator { from: (stack.mirrored ? -1 : 1) * stack.width; to: 0; duration: 400 * Theme.motion; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            XAnimator { from: 0; to: (stack.mirrored ? 1 : -1) * stack.width; duration: 400 * Theme.motion; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            XAnimator { from: (stack.mirrored ? 1 : -1) * stack.width; to: 0; duration: 400 * Theme.motion; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            XAnimator { from: 0; to: (stack.mirrored ? -1 : 1) * stack.width; duration: 400 * Theme.motion; easing.type: Easing.OutCubic }
        }
        replaceEnter: Transition {
            NumberAnimation { property: "y"; from: stack.height; to: 0; duration: 350 * Theme.motion; easing.type: Easing.InOutCubic }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 350 * Theme.motion }
        }
    }

    // In the overlay, above open sheets and dialogs (popups live there too).
    SnackBar { id: snackBar; parent: Overlay.overlay; clearance: root.messageClearance; lane: root.messagePlace }
    ToastBanner { id: toast; parent: Overlay.overlay; clearance: root.messageClearance; lane: root.messagePlace }
}
