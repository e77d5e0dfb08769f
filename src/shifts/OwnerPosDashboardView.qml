import QtQuick
import Velko
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The owner's point-of-sale page, opened from the owner menu's "POS" tile.
Page {
    id: page
    readonly property Flickable scrollTarget: body
    objectName: "ownerPosDashboardView"
    title: "Dashboard POS"
    Accessible.name: title
    property SessionContext session
    readonly property alias screen: dashboard
    // A page opened from here that reloads the figures when the owner comes back.
    property bool reloadOnReturn: false

    OwnerPosDashboardScreen {
        id: dashboard
        session: page.session
        onPageRequested: (target, properties, reload) => {
            const opened = page.ApplicationWindow.window.pushPage(target, properties) // qmllint disable type
            if (!opened)
                return
            page.reloadOnReturn = reload
            // The shift page reloads this one after it opened or closed a shift.
            if (target === Pages.ShiftManagement)
                opened.shiftDone.connect(dashboard.loadPosDashboardData)
        }
    }

    // Coming back from the shift page or the terminal (also one the shift page handed over to).
    StackView.onActivated: {
        if (reloadOnReturn) {
            reloadOnReturn = false
            dashboard.loadPosDashboardData()
        }
    }

    readonly property color tone: dashboard.ownerShiftActive ? Theme.success
                                  : dashboard.offersOpenShift ? Theme.accent
                                  : dashboard.shiftProblem !== "" ? Theme.error : Theme.subtleText

    background: Rectangle { color: Theme.pageBackground }

    header: ModulePageHeader {
        title: "Dashboard POS"
        subtitle: "Kelola Kasir, Shift & Ringkasan Penjualan"
        backTooltip: "Kembali ke Beranda"
        onBack: ApplicationWindow.window.popPage() // qmllint disable type
        actions: [
            Rectangle {
                radius: 6
                color: Theme.accentSoft
                implicitWidth: ownerBadge.implicitWidth + 14
                implicitHeight: 22
                Label { id: ownerBadge; anchors.centerIn: parent; text: "OWNER"; font.pixelSize: 11; font.bold: true; color: Theme.accent }
            },
            ToolButton {
                objectName: "dashboardRefresh"
                Accessible.name: "Perbarui"
                onClicked: dashboard.loadPosDashboardData()
                contentItem: Item {
                    implicitWidth: 28
                    implicitHeight: 28
                    AppIcon { anchors.centerIn: parent; name: "refresh"; size: 22; color: Theme.accent; visible: !dashboard.isLoading }
                    BusyIndicator { anchors.centerIn: parent; width: 26; height: 26; running: dashboard.isLoading; visible: running }
                }
            }
        ]
    }

    BackgroundOrnaments {}

    Flickable {
        id: body
        objectName: "dashboardBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        // Scrolls even when short, so pulling down always works.
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 24
            y: 24
            width: Math.min(body.width - 48, 960)
            spacing: 16

            // The shift card.
            Rectangle {
                objectName: "shiftCard"
                Layout.fillWidth: true
                implicitHeight: shiftColumn.implicitHeight + 40
                radius: 16
                color: Theme.surface
                border.width: 2
                border.color: page.tone

                ColumnLayout {
                    id: shiftColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 14

                    RowLayout {
                        spacing: 14
                        Rectangle {
                            implicitWidth: 48
                            implicitHeight: 48
                            radius: 12
                            color: Theme.withAlpha(page.tone, 0.12)
                            AppIcon { anchors.centerIn: parent; name: "cashRegister"; size: 26; color: page.tone }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { text: "STATUS SHIFT KASIR"; font.pixelSize: 11; font.bold: true; color: Theme.subtleText }
                            Label {
                                objectName: "shiftStatus"
                                text: dashboard.shiftStatus
                                font.pixelSize: 18
                                font.bold: true
                                color: page.tone
                            }
                            Label {
                                visible: dashboard.ownerShiftActive
                                text: dashboard.branchLabel
                                color: Theme.secondaryText
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        ToolButton {
                            objectName: "shiftSettings"
                            visible: dashboard.ownerShiftActive
                            Accessible.name: "Kelola Shift"
                            onClicked: dashboard.openShiftManagementScreen()
                            contentItem: Item {
                                implicitWidth: 28
                                implicitHeight: 28
                                AppIcon { anchors.centerIn: parent; name: "edit"; size: 22; color: Theme.success }
                            }
                        }
                    }

                    // The latest read failed: nothing known, or the shift below is the last read.
                    // Never an offer to open a shift then.
                    ReadAgainNote {
                        objectName: "shiftProblem"
                        visible: dashboard.shiftProblem !== ""
                        Layout.fillWidth: true
                        text: dashboard.shiftProblem
                        onRetry: dashboard.loadPosDashboardData()
                    }

                    // The owner's open shift.
                    Rectangle {
                        visible: dashboard.ownerShiftActive
                        Layout.fillWidth: true
                        implicitHeight: infoGrid.implicitHeight + 28
                        radius: 12
                        color: Theme.mutedSurface
                        GridLayout {
                            id: infoGrid
                            anchors.fill: parent
                            anchors.margins: 14
                            columns: 2
                            rowSpacing: 12
                            columnSpacing: 16
                            OwnerPosInfoItem { icon: "shop"; label: "Cabang Toko"; value: dashboard.branchLabel; valueColor: Theme.accent }
                            OwnerPosInfoItem { icon: "clock"; label: "Jam Mulai"; value: dashboard.startText }
                            OwnerPosInfoItem { icon: "wallet"; label: "Kas Awal"; value: dashboard.openingCash }
                            OwnerPosInfoItem { icon: "receipt"; label: "Transaksi Shift"; value: dashboard.shiftOrders }
                            OwnerPosInfoItem { icon: "trendUp"; label: "Omzet Shift"; value: dashboard.shiftSales; valueColor: Theme.success }
                        }
                    }
                    Button {
                        objectName: "managePosButton"
                        visible: dashboard.ownerShiftActive
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        text: "KELOLA POS"
                        font.bold: true
                        Material.background: Theme.success
                        Material.foreground: Theme.onAccent
                        onClicked: dashboard.openPosTerminalScreen()
                    }

                    // No shift of the owner's yet.
                    Label {
                        visible: dashboard.offersOpenShift
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        color: Theme.secondaryText
                        text: "Belum ada shift kasir owner yang terbuka. Klik tombol di bawah untuk membuka shift baru dengan kasir owner tanpa memerlukan PIN otorisasi."
                    }
                    Button {
                        objectName: "openShiftNowButton"
                        visible: dashboard.offersOpenShift
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        text: "BUKA SHIFT SEKARANG"
                        font.bold: true
                        Material.background: Theme.accent
                        Material.foreground: Theme.onAccent
                        onClicked: dashboard.openNewShiftForm()
                    }
                }
            }

            // The owner's own writes another cashier ended, until read.
            LetGoNoticesCard {
                notices: dashboard.letGoNotices
                onSeen: key => dashboard.acknowledgeLetGo(key)
                onHistoryRequested: dashboard.openShiftHistory()
            }

            // Kasbon, for owners who may keep it.
            Label {
                visible: dashboard.showsKasbon
                text: "Modul Kasbon & Piutang"
                font.pixelSize: 16
                font.bold: true
                color: Theme.strongText
            }
            Rectangle {
                objectName: "kasbonCard"
                visible: dashboard.showsKasbon
                Layout.fillWidth: true
                implicitHeight: 76
                radius: 14
                color: Theme.surface
                border.color: Theme.cardBorder
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    AppIcon { name: "wallet"; size: 26; color: Theme.accent }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { text: "Kelola Kasbon & Piutang"; font.bold: true; color: Theme.strongText }
                        Label {
                            Layout.fillWidth: true
                            text: "Manajemen utang/piutang pelanggan & riwayat pelunasan kasir."
                            color: Theme.secondaryText
                            elide: Text.ElideRight
                        }
                    }
                    AppIcon { name: "chevronRight"; size: 20; color: Theme.subtleText }
                }
                CardTapArea { anchors.fill: parent; accessibleName: "Kelola Kasbon & Piutang"; onClicked: dashboard.openKasbon() }
            }

            RowLayout {
                spacing: 10
                Label { text: "Ringkasan Penjualan Hari Ini"; font.pixelSize: 16; font.bold: true; color: Theme.strongText }
                BusyIndicator { objectName: "summarySpinner"; implicitWidth: 22; implicitHeight: 22; running: dashboard.isLoading; visible: running }
            }
            ReadAgainNote {
                objectName: "summaryProblem"
                visible: dashboard.summaryProblem !== ""
                Layout.fillWidth: true
                text: dashboard.summaryProblem
                onRetry: dashboard.loadPosDashboardData()
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                rowSpacing: 12
                columnSpacing: 12
                OwnerPosMetricCard { tone: Theme.accent; icon: "trendUp"; title: "Penjualan Hari Ini"; value: dashboard.salesToday }
                OwnerPosMetricCard { tone: Theme.info; icon: "receipt"; title: "Total Transaksi"; value: dashboard.transactionsToday }
                OwnerPosMetricCard { tone: Theme.violet; icon: "barChart"; title: "Rata-Rata Invoice"; value: dashboard.avgInvoiceToday }
                OwnerPosMetricCard { tone: Theme.danger; icon: "wallet"; title: "Pembayaran Kasbon"; value: dashboard.kasbonPaymentsToday }
            }

            Rectangle {
                objectName: "ownerPosPayments"
                Layout.fillWidth: true
                implicitHeight: paymentColumn.implicitHeight + 32
                radius: 14
                color: Theme.surface
                border.color: Theme.cardBorder
                ColumnLayout {
                    id: paymentColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 12
                    Label { text: "Rincian Metode Pembayaran Hari Ini"; font.bold: true; color: Theme.strongText }
                    OwnerPosPaymentRow { label: "Kas Tunai (Laci)"; icon: "payments"; tone: Theme.success; amount: dashboard.cashPaymentsToday }
                    OwnerPosPaymentRow { label: "Digital / QRIS"; icon: "barcode"; tone: Theme.info; amount: dashboard.digitalPaymentsToday }
                    OwnerPosPaymentRow { label: "Kasbon / Piutang"; icon: "wallet"; tone: Theme.danger; amount: dashboard.kasbonPaymentsToday }
                }
            }
        }
    }

    PullToRefresh {
        target: body
        refreshing: dashboard.isLoading
        onRefresh: dashboard.loadPosDashboardData()
    }
}
