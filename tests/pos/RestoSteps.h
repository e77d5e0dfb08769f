#pragma once
// The steps of the restaurant UI tests: the cashier signs in, opens the terminal on its tables
// page and seats a table, as a person would through the window.
#include "ClickSound.h"
#include "FakeBusinessServer.h"
#include "PosTerminalScreen.h"
#include "TableRules.h"
#include "UiHarness.h"
#include "../ui/UiSteps.h"

#include <QDebug>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace restosteps {

// Once per test program: clicks silent, the demo business served with the cashier's Resto shift
// open, the user's folder in `home`.
inline bool startServing(FakeBusinessServer &server, const QTemporaryDir &home)
{
    ClickSound::setMuted(true);
    if (!server.start() || !home.isValid())
        return false;
    server.loadDemoData();
    server.openDemoShift(QStringLiteral("kasir@velko.test"), 1);
    qputenv("USERPROFILE", home.path().toUtf8());
    return true;
}

// From the launcher (signed in) through the hub into the terminal; its state, or null.
inline PosTerminalScreen *terminalFromLauncher(UiHarness &ui)
{
    if (!ui.find(QStringLiteral("nuvHomeView"), 8000)) {
        qWarning("the launcher did not open");
        return nullptr;
    }
    uisteps::settle();
    // The first pages of a run build their views cold, the slowest of all on a busy machine.
    QQuickItem *view = uisteps::clickVisible(ui, QStringLiteral("moduleCard_pos")) ? uisteps::terminalFromHub(ui) : nullptr;
    return view ? qvariant_cast<PosTerminalScreen *>(view->property("terminal")) : nullptr;
}

// The cashier signs in and opens the terminal from the hub; its state, or null.
inline PosTerminalScreen *openTerminal(UiHarness &ui, const FakeBusinessServer &server)
{
    if (!uisteps::logInOffline(ui, server.host(), QStringLiteral("kasir@velko.test"), QStringLiteral("kasir123")))
        return nullptr;
    return terminalFromLauncher(ui);
}

// The window (resized to `size` when given) signed in and the terminal on its tables page with
// the four tables loaded; null when it did not get there.
inline PosTerminalScreen *openTables(UiHarness &ui, const FakeBusinessServer &server, QSize size = {})
{
    if (!ui.loadMain())
        return nullptr;
    if (size.isValid())
        ui.window()->resize(size);
    PosTerminalScreen *t = openTerminal(ui, server);
    if (!t || !uisteps::shown(ui, QStringLiteral("restoTablesPage"))) {
        qWarning("no tables page");
        return nullptr;
    }
    if (!UiHarness::waitFor([&] { return t->tables()->list().size() == 4 && !t->catalog()->isLoading(); }, 8000)) {
        qWarning() << "tables" << t->tables()->list().size() << "loading" << t->catalog()->isLoading();
        return nullptr;
    }
    return t;
}

// A free table chosen on the grid and one Croissant Butter put in its cart, the message of it gone.
inline bool oneInTableCart(UiHarness &ui, PosTerminalScreen *t, const QString &table)
{
    if (!uisteps::clickVisible(ui, QStringLiteral("table_") + table))
        return false;
    uisteps::settle();
    return uisteps::clickVisible(ui, QStringLiteral("tile_Croissant Butter"))
           && UiHarness::waitFor([&] { return t->cart()->lineCount() == 1; }) && uisteps::waitSnackGone(ui);
}

// The table's cart ordered from the cart sheet.
inline bool orderTableCart(UiHarness &ui)
{
    if (!uisteps::clickVisible(ui, QStringLiteral("openCartSheet")) || !uisteps::sheetOpen(ui, QStringLiteral("cartSheet")))
        return false;
    uisteps::settle();
    return uisteps::clickVisible(ui, QStringLiteral("cartActionButton"));
}

// A free table chosen on the grid, one Croissant Butter put in its cart and ordered.
inline bool orderOnTable(UiHarness &ui, PosTerminalScreen *t, const QString &table)
{
    return oneInTableCart(ui, t, table) && orderTableCart(ui);
}

// An occupied table's page opened from the grid, its order read.
inline bool openTableOrder(UiHarness &ui, PosTerminalScreen *t, const QString &table)
{
    return uisteps::clickVisible(ui, QStringLiteral("table_") + table) && uisteps::shown(ui, QStringLiteral("tableOrderPage"))
           && UiHarness::waitFor([&] { return t->tables()->hasOrder() && !t->catalog()->isLoading(); }, 8000);
}

// "Bayar / Selesai" on the table's page, then "Bayar & Selesai" on its sheet with the whole
// amount.
inline bool payShownTable(UiHarness &ui)
{
    if (!uisteps::clickVisible(ui, QStringLiteral("payTable")) || !uisteps::sheetOpen(ui, QStringLiteral("tableCheckoutSheet")))
        return false;
    uisteps::settle();
    return uisteps::clickVisible(ui, QStringLiteral("tablePayConfirm"));
}

// "Sisihkan" on the box of a table write whose answer did not come, once it is offered.
inline bool setAsideTableWrite(UiHarness &ui)
{
    if (!uisteps::shown(ui, QStringLiteral("tableWriteSetAside"), 15000))
        return false;
    uisteps::settle();
    return uisteps::clickVisible(ui, QStringLiteral("tableWriteSetAside"))
           && uisteps::sheetClosed(ui, QStringLiteral("tableWriteDialog"));
}

// The box of a table held by another's kept write, over the refused sheet: "Periksa", and once
// the read shows nothing of that write, "Lepaskan" and its "Ya".
inline bool letHeldTableGo(UiHarness &ui, PosTerminalScreen *t)
{
    if (!uisteps::sheetOpen(ui, QStringLiteral("heldTableDialog")) || !uisteps::clickVisible(ui, QStringLiteral("heldTableCheck"))
        || !UiHarness::waitFor([&] { return t->tableRoads()->held()->stage() == HeldTable::Stage::NotSeen; }, 10000)
        || !uisteps::clickVisible(ui, QStringLiteral("heldTableDrop")) || !uisteps::shown(ui, QStringLiteral("heldTableDropYes")))
        return false;
    uisteps::settle();
    return uisteps::clickVisible(ui, QStringLiteral("heldTableDropYes"))
           && uisteps::sheetClosed(ui, QStringLiteral("heldTableDialog"));
}

} // namespace restosteps
