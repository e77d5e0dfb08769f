import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The point-of-sale terminal: catalog (search, category chips, product grid) and the cart,
// beside it on wide windows or behind the bottom cart bar.
Page {
    id: page
    // The tables' grid or a table's lines; else the catalog, or the side cart when only it can move.
    readonly property Flickable scrollTarget: restoPage ? (terminal.tables.view === "tables" ? tablesPage.list : tableOrderPage.list)
                                              : grid.contentHeight > grid.height || !sideCart.visible ? grid : sideCart.list
    objectName: "posTerminalView"
    title: "POS Cashier Terminal"
    Accessible.name: title
    // The cart's pay button and a table's "Batalkan Semua Pesanan" stand at its foot: the
    // window's messages keep a lane below it.
    readonly property bool messageLane: true
    property SessionContext session
    property int shiftId: 0
    property int mode: 0
    readonly property alias terminal: terminal
    readonly property real windowWidth: ApplicationWindow.window ? ApplicationWindow.window.width : width
    // The root window, for handlers declared on objects that are no items.
    readonly property var appWindow: ApplicationWindow.window
    readonly property bool sidePanel: terminal.showsSidePanel(windowWidth, terminal.currentRestoMode)

    PosTerminalScreen {
        id: terminal
        session: page.session
        shiftId: page.shiftId // qmllint disable type
        mode: page.mode
        // Open sheets and dialogs report themselves to the window (MessageClearance).
        sheetInUse: page.appWindow && page.appWindow.openSheets ? page.appWindow.openSheets.length > 0 : false // qmllint disable
        onRetailEntryDone: { searchField.text = ""; searchField.forceActiveFocus() }
        onSnackRequested: (message, kind, icon, durationMs, queued) => {
            const win = page.appWindow
            if (win && win.showSnack)
                win.showSnack(message, page.colourOf(kind), durationMs, icon, queued)
        }
        onSuccessRequested: successSheet.open()
        onPrintRequested: (text) => {
            ticketPrintSheet.text = text
            ticketPrintSheet.logoBytes = terminal.logoBytes
            ticketPrintSheet.open()
        }
        onCartNotEmptyDialogRequested: (lines) => { cartNotEmptyDialog.lines = lines; cartNotEmptyDialog.open() }
        onCannotSwitchModeDialogRequested: (tables) => { cannotSwitchDialog.tables = tables; cannotSwitchDialog.open() }
        onCancelConfirmRequested: cancelDialog.open()
        onSearchFocusRequested: Qt.callLater(() => searchField.forceActiveFocus()) // qmllint disable
        onToastRequested: (message, isError) => {
            const win = page.appWindow
            if (!win)
                return
            if (isError)
                win.showErrorToast(message) // qmllint disable
            else
                win.showToast(message) // qmllint disable
        }
    }

    Connections {
        target: terminal.cart
        function onCustomizationRequested() { customizationSheet.open() }
        function onEmployeePickerRequested() { employeePicker.open() }
    }
    Connections {
        target: terminal.catalog
        function onFilterChanged() {
            if (searchField.text !== terminal.catalog.searchQuery)
                searchField.text = terminal.catalog.searchQuery
        }
    }

    function colourOf(kind) {
        switch (kind) {
        case "error": return Theme.error
        case "success": return Theme.success
        case "accent": return Theme.accent
        case "employee": return Theme.employee
        default: return Theme.plainSnack
        }
    }

    Component.onCompleted: {
        terminal.open()
        if (terminal.currentRestoMode === 2)
            Qt.callLater(() => searchField.forceActiveFocus()) // qmllint disable
    }

    background: Rectangle { color: Theme.pageBackground }

    // Resto: the table grid and a table's page take the whole page, title bar included.
    readonly property bool restoPage: terminal.currentRestoMode === 1 && terminal.tables.view !== "catalog"
    readonly property bool restoCatalog: terminal.currentRestoMode === 1 && terminal.tables.view === "catalog"

    header: ToolBar {
        visible: !page.restoPage
        Material.background: Theme.surface
        Material.elevation: 0
        implicitHeight: 60
        background: Rectangle {
            color: Theme.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.divider }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 6
            ToolButton {
                Accessible.name: "Kembali"
                objectName: "pageBack"
                visible: !page.restoCatalog
                onClicked: ApplicationWindow.window.popPage() // qmllint disable type
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.text } }
            }
            ToolButton {
                Accessible.name: "Kembali ke daftar meja"
                objectName: "restoCatalogBack"
                visible: page.restoCatalog
                enabled: !terminal.tableRoads.busy
                onClicked: terminal.restoBack()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "arrowBack"; size: 22; color: Theme.accent } }
            }
            Label {
                text: page.restoCatalog ? "Pilih Menu: " + terminal.tables.selectedName : "POS Cashier Terminal"
                font.pixelSize: 17
                font.weight: Font.Bold
                color: Theme.text
                elide: Text.ElideRight
                Layout.maximumWidth: page.width * 0.35
            }
            PosModeChip { terminal: terminal; enabled: !terminal.tableRoads.busy }
            Item { Layout.fillWidth: true }
            ToolButton {
                Accessible.name: "Panduan Shortcut Keyboard (F1)"
                objectName: "shortcutButton"
                ToolTip.visible: hovered && visible // not from a page covered since
                ToolTip.text: "Panduan Shortcut Keyboard (F1)"
                onClicked: DesktopKeyboardHelper.showShortcutGuide(page)
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "keyboard"; size: 22; color: Theme.text } }
            }
            ToolButton {
                Accessible.name: "Pengaturan Printer"
                objectName: "printerButton"
                onClicked: printerChooser.open()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "printer"; size: 22; color: Theme.text } }
            }
            ToolButton {
                Accessible.name: "Muat Ulang"
                objectName: "refreshButton"
                onClicked: terminal.refresh()
                contentItem: Item { AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.text } }
            }
        }
    }

    DesktopKeyboardWrapper {
        id: keys
        anchors.fill: parent
        onKeyEvent: (event, released) => {
            if (released)
                return
            switch (terminal.keyAction(event.key, event.modifiers)) {
            case "guide":
                DesktopKeyboardHelper.showShortcutGuide(page)
                break
            case "search":
                searchField.forceActiveFocus()
                break
            case "checkout":
                terminal.shortcutCheckout()
                break
            case "escape":
                if (searchField.activeFocus)
                    keys.forceActiveFocus()
                else if (terminal.catalog.searchQuery !== "")
                    terminal.catalog.searchQuery = ""
                break
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            // Under the table grid and a table's page the catalog is not on screen: hidden, so
            // accessibility tools do not read it out as showing.
            visible: !page.restoPage

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                BusyIndicator {
                    objectName: "catalogSpinner"
                    anchors.centerIn: parent
                    running: terminal.catalog.isLoading
                    visible: terminal.catalog.isLoading
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.bottomMargin: cartBar.visible ? cartBar.height : 0
                    visible: !terminal.catalog.isLoading
                    spacing: 8

                    TextField {
                        id: searchField
                        objectName: "searchField"
                        Accessible.name: "Cari produk"
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.topMargin: 10
                        placeholderText: terminal.currentRestoMode === 2 ? "Scan barcode atau cari produk..." : "Cari nama produk..."
                        rightPadding: 40
                        onTextEdited: terminal.catalog.searchQuery = text
                        onAccepted: terminal.retailEnter(text)
                        ToolButton {
                            Accessible.name: "Hapus pencarian"
                            objectName: "searchClear"
                            visible: terminal.catalog.searchQuery !== ""
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            onClicked: terminal.catalog.searchQuery = ""
                            contentItem: Item { AppIcon { anchors.centerIn: parent; name: "close"; size: 18; color: Theme.subtleText } }
                        }
                    }

                    ListView {
                        objectName: "categoryChips"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 38
                        Layout.leftMargin: 12
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        model: terminal.catalog.categories
                        delegate: PosChip {
                            required property string modelData
                            objectName: "chip_" + modelData
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            text: modelData
                            selected: terminal.catalog.selectedCategory === modelData
                            onClicked: terminal.catalog.selectedCategory = modelData
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Label {
                            objectName: "productsEmpty"
                            anchors.centerIn: parent
                            visible: terminal.catalog.products.count === 0 && terminal.catalog.answered
                            text: "Tidak ada produk ditemukan."
                            color: Theme.subtleText
                        }
                        ListUnread {
                            objectName: "productsUnread"
                            anchors.centerIn: parent
                            z: 1 // above the empty grid, which would take the press
                            visible: !terminal.catalog.answered && terminal.catalog.loadError !== ""
                            what: "Daftar produk"
                            reason: terminal.catalog.loadError
                            onRetry: terminal.catalog.reload()
                        }
                        GridView {
                            id: grid
                            objectName: "productGrid"
                            readonly property int columns: terminal.gridColumns(page.windowWidth)
                            anchors.fill: parent
                            anchors.leftMargin: 7
                            anchors.rightMargin: 7
                            clip: true
                            // The last column ends before the scroll bar, which would lie on its "+". Whether
                            // the grid scrolls is judged from cells of the full width (narrower cells are
                            // no taller), not from the grid's own extent, which follows the cells.
                            readonly property bool scrolls: Math.ceil(count / columns) * rowHeightFor(width / columns) > height
                            function cellHeightFor(w) { return (w - 10) / terminal.gridAspect(page.windowWidth) + 10 }
                            // Where the cart waits behind the bottom bar, whole rows fill the room above
                            // it, the tiles a little taller or shorter for it: unscrolled, no tile lies
                            // under the bar, cut by its edge. The room is the same before the bar comes,
                            // so the tiles keep their size as it does.
                            readonly property real roomAboveBar: page.sidePanel ? 0 : (cartBar.visible ? height : height - cartBar.height)
                            function rowHeightFor(w) {
                                const natural = cellHeightFor(w)
                                return roomAboveBar > natural / 2 ? roomAboveBar / Math.max(1, Math.round(roomAboveBar / natural)) : natural
                            }
                            cellWidth: (width - (scrolls ? gridBar.width : 0)) / columns
                            cellHeight: rowHeightFor(cellWidth)
                            model: terminal.catalog.products
                            cacheBuffer: 0
                            // Where the cashier left the grid. Tab through its tiles scrolls it only
                            // to show the focused one; once the keyboard has left for the page (not
                            // for a sheet over it), the grid goes back there.
                            property real restY: 0
                            onContentYChanged: if (!activeFocus) restY = contentY
                            onMovementEnded: restY = contentY
                            function inPopup(item) {
                                for (let p = item; p; p = p.parent)
                                    if (p === Overlay.overlay)
                                        return true
                                return false
                            }
                            function backToRest() {
                                if (activeFocus || !Window.activeFocusItem || inPopup(Window.activeFocusItem))
                                    return
                                const end = Math.max(originY, originY + contentHeight - height)
                                contentY = Math.max(originY, Math.min(restY, end))
                            }
                            Connections {
                                target: grid.Window.window
                                function onActiveFocusItemChanged() { grid.backToRest() }
                            }
                            delegate: Item {
                                required property int index
                                required property string name
                                required property string category
                                required property string priceText
                                required property string basePriceText
                                required property bool overridden
                                required property var variantChips
                                required property var addonChips
                                required property string picture
                                width: grid.cellWidth
                                height: grid.cellHeight
                                ProductTile {
                                    objectName: "tile_" + parent.name
                                    anchors.fill: parent
                                    anchors.margins: 5
                                    name: parent.name
                                    category: parent.category
                                    priceText: parent.priceText
                                    basePriceText: parent.basePriceText
                                    overridden: parent.overridden
                                    variantChips: parent.variantChips
                                    addonChips: parent.addonChips
                                    picture: parent.picture
                                    onTapped: terminal.addToCartAt(parent.index)
                                }
                            }
                            ScrollBar.vertical: ScrollBar { id: gridBar; objectName: "productGridBar" }
                        }
                    }
                }

                Rectangle {
                    id: cartBar
                    objectName: "cartBar"
                    visible: !page.sidePanel && terminal.cart.items.count > 0
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 68
                    color: Theme.surface
                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 16
                        ColumnLayout {
                            spacing: 0
                            Label { objectName: "cartBarCount"; text: terminal.cart.lineCount + " Item dipilih"; color: Theme.subtleText; font.pixelSize: 12 }
                            Label { objectName: "cartBarTotal"; text: terminal.cart.totalText; font.pixelSize: 18; font.weight: Font.Bold; color: Theme.accent }
                        }
                        Item { Layout.fillWidth: true }
                        Button {
                            objectName: "openCartSheet"
                            highlighted: true
                            Material.background: Theme.accent
                            Material.foreground: Theme.onAccent
                            Material.elevation: 0
                            text: "Keranjang Belanja"
                            onClicked: cartSheet.open()
                        }
                    }
                }
            }

            Rectangle { visible: page.sidePanel && !terminal.catalog.isLoading; Layout.fillHeight: true; width: 1; color: Theme.divider }

            CartPanel {
                id: sideCart
                objectName: "cartSidePanel"
                visible: page.sidePanel && !terminal.catalog.isLoading
                Layout.preferredWidth: 360
                Layout.fillHeight: true
                terminal: terminal
                isSidePanel: true
                onAddMemberRequested: addMemberDialog.open()
                onDiscountRequested: discountDialog.open()
            }
        }
    }

    BottomSheet {
        id: cartSheet
        objectName: "cartSheet"
        fixedHeight: (parent ? parent.height : 600) * 0.85
        CartPanel {
            anchors.fill: parent
            terminal: terminal
            isSidePanel: false
            onCloseRequested: cartSheet.close()
            onAddMemberRequested: addMemberDialog.open()
            onDiscountRequested: discountDialog.open()
        }
    }

    ProductCustomizationSheet { id: customizationSheet; terminal: terminal }
    EmployeePickerSheet { id: employeePicker; terminal: terminal }
    AddMemberDialog { id: addMemberDialog; terminal: terminal }
    DiscountDialog { id: discountDialog; terminal: terminal }
    CheckoutSheet { id: checkoutSheet; terminal: terminal; onAddMemberRequested: addMemberDialog.open() }
    SaleSuccessSheet { id: successSheet; terminal: terminal }
    TableCheckoutSheet { id: tableCheckoutSheet; terminal: terminal; onAddMemberRequested: addMemberDialog.open() }
    SplitBillSheet { id: splitSheet; terminal: terminal }
    TableWriteDialog { write: terminal.tableRoads.unsettled }
    HeldTableDialog { hold: terminal.tableRoads.held }
    TableReceiptChoiceDialog {
        road: terminal.tableRoads.payment.choosingReceipt ? terminal.tableRoads.payment
              : terminal.tableRoads.split.choosingReceipt ? terminal.tableRoads.split : null
    }

    RestoTablesView {
        id: tablesPage
        objectName: "restoTablesPage"
        visible: page.restoPage && terminal.tables.view === "tables"
        anchors.fill: parent
        terminal: terminal
        windowWidth: page.windowWidth
        onPrinterRequested: printerChooser.open()
    }
    TableOrderView {
        id: tableOrderPage
        objectName: "tableOrderPage"
        visible: page.restoPage && terminal.tables.view === "detail"
        anchors.fill: parent
        terminal: terminal
        onPrinterRequested: printerChooser.open()
    }

    component InfoDialog: Dialog {
        id: infoDialog
        property string heading
        property string iconName
        property string note
        default property alias body: bodyColumn.data
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(420, page.width - 32)
        header: RowLayout {
            spacing: 8
            Item { width: 16 }
            AppIcon { name: infoDialog.iconName; size: 22; color: Theme.error }
            Label { Layout.fillWidth: true; Layout.topMargin: 18; Layout.bottomMargin: 6; text: infoDialog.heading; font.pixelSize: 17; font.weight: Font.Bold; color: Theme.text; wrapMode: Text.Wrap }
        }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 10
            ColumnLayout { id: bodyColumn; Layout.fillWidth: true; spacing: 6 }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: noteLabel.implicitHeight + 20
                radius: 8
                color: Theme.mutedSurface
                Label { id: noteLabel; anchors.fill: parent; anchors.margins: 10; text: infoDialog.note; wrapMode: Text.Wrap; color: Theme.subtleText }
            }
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            Button { objectName: "dialogUnderstood"; text: "Mengerti"; flat: true; onClicked: infoDialog.close() }
        }
    }
    InfoDialog {
        id: cartNotEmptyDialog
        objectName: "cartNotEmptyDialog"
        property int lines: 0
        heading: "Keranjang Belum Kosong"
        iconName: "cart"
        note: "Selesaikan pembayaran atau kosongkan keranjang belanja terlebih dahulu sebelum berpindah mode."
        Label { Layout.fillWidth: true; text: "Terdapat " + cartNotEmptyDialog.lines + " item di dalam keranjang belanja Anda."; wrapMode: Text.Wrap; color: Theme.text }
    }
    InfoDialog {
        id: cannotSwitchDialog
        objectName: "cannotSwitchDialog"
        property var tables: []
        heading: "Tidak Dapat Pindah Mode"
        iconName: "table"
        note: "Selesaikan atau batalkan semua pesanan meja terlebih dahulu sebelum berpindah mode."
        Label { Layout.fillWidth: true; text: "Masih ada " + cannotSwitchDialog.tables.length + " meja dengan pesanan aktif:"; wrapMode: Text.Wrap; color: Theme.text }
        Repeater {
            model: cannotSwitchDialog.tables
            RowLayout {
                required property string modelData
                Rectangle { width: 8; height: 8; radius: 4; color: Theme.accent }
                Label { text: parent.modelData; color: Theme.text }
            }
        }
    }
    AppDialog {
        id: cancelDialog
        objectName: "cancelTableDialog"
        anchors.centerIn: Overlay.overlay
        modal: true
        width: Math.min(420, page.width - 32)
        title: "Batalkan Pesanan"
        Label { width: parent.width; text: "Apakah Anda yakin ingin membatalkan semua pesanan untuk meja ini?"; wrapMode: Text.Wrap; color: Theme.text }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            padding: 8
            WriteButton {
                objectName: "cancelYes"
                text: "Ya, Batalkan"
                flat: true
                Material.foreground: Theme.error
                onTaken: {
                    cancelDialog.close()
                    terminal.confirmCancelTableOrder()
                }
            }
            Button { objectName: "cancelNo"; text: "Tidak"; flat: true; onClicked: cancelDialog.reject() }
        }
    }
    PrintWorkflowSheetView { id: ticketPrintSheet; objectName: "ticketPrintSheet" }

    Item {
        anchors.fill: parent
        PrinterChooserView { id: printerChooser }
    }
}
