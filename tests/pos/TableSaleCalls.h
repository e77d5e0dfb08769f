#pragma once
// A table seated, opened and paid through the terminal's own calls, as the write tests below the window need it.
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "PosOpening.h"
#include "PosTerminalScreen.h"
#include "TablePayment.h"
#include "TableRules.h"
#include "TestWait.h"

#include <QTest>

namespace tablesale {

// Seats the table at `row` with three taxed drinks and opens its order; the path of its payment
// (empty when a step never came).
inline QString seatAndOpen(PosTerminalScreen &t, FakeBusinessServer &server, int row)
{
    t.tapTable(row);
    if (t.tables()->view() != QStringLiteral("catalog"))
        return {};
    for (int i = 0; i < 3; ++i)
        t.cart()->performAddToCart(posopening::matcha());
    const int placed = server.count("POST", "/pos/place-table-order");
    t.requestCheckout();
    if (!QTest::qWaitFor([&] { return server.count("POST", "/pos/place-table-order") == placed + 1
                                      && t.tables()->view() == QStringLiteral("tables")
                                      && pos::isTableOccupied(t.tables()->list().at(row)); },
                         testwait::ms(5000)))
        return {};
    t.tapTable(row);
    if (!QTest::qWaitFor([&] { return t.tables()->hasOrder() && !t.catalog()->isLoading(); }, testwait::ms(5000)))
        return {};
    return "/pos/table-order/" + json::text(t.tables()->order()->value("id")) + "/pay";
}

inline QString tableReadPath(PosTerminalScreen &t, int row)
{
    return "/pos/table-order/" + json::text(t.tables()->list().at(row).toObject().value("id"));
}

// The shown table's sheet, its read of the shift's sales done, paid in full in cash.
inline bool payShownTable(PosTerminalScreen &t)
{
    t.showTableCheckoutSheet();
    if (!waitClientIdle())
        return false;
    t.tablePayment()->pay();
    return true;
}

} // namespace tablesale
