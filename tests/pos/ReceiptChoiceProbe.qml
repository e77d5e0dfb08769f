import QtQuick
import QtQuick.Controls
import Velko

// The receipt choice of a lost table write alone, over a window of the size a test gives, its
// rows as long as a look offers them.
ApplicationWindow {
    width: 1366
    height: 768
    visible: true
    color: Theme.pageBackground

    QtObject {
        id: stubRoad
        property bool choosingReceipt: true
        property var receiptChoices: [
            "INV-20261217-1-00091 · 2026-12-17 16:12:21 · Rp 28.626 · Tunai · juga cocok: Pembayaran split bill Meja VIP (Rp 28.626, 16:11:50), Penjualan (Rp 28.626, 16:12:02)",
            "INV-20261217-1-00093 · 2026-12-17 16:12:40 · Rp 28.626 · Tunai · juga cocok: T1"
        ]
        property string receiptChoiceText: "Pembayaran ini sudah tercatat di server. Ada beberapa transaksi tersimpan yang sama persis dengan pembayaran ini. Pilih yang menjadi struknya."
        property string noneLabel: "Bukan salah satu"
        property QtObject write: QtObject { property string about: "Pembayaran split bill Meja VIP" }
        function chooseReceipt(index) {}
        function noReceipt() {}
    }

    TableReceiptChoiceDialog {
        road: stubRoad
    }
}
