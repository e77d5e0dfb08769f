/*
 * Signs in over HTTP, then drives the shift and terminal screens in a fixed order, because each
 * stage leans on what the one before left on the server: the terminal needs the shift id, and the
 * split payments need the table order. Stages that reach the server end in a wait for a visible
 * result, and the first that fails ends the run with its description in `failure`. The helpers
 * above it find a product row, pay a cart or pay one split part.
 */
#include "DemoDay.h"

#include "ApiClient.h"
#include "CartCheckout.h"
#include "TestWait.h"
#include "ClientIdle.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "ShiftManagementScreen.h"
#include "SplitBill.h"
#include "TableRules.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

namespace {

// Takes the first row whose name matches exactly, so the catalog has to be loaded first; -1 when
// no row matches.
int rowOf(PosTerminalScreen &t, const QString &name)
{
    for (int r = 0; r < t.catalog()->products()->rowCount(); ++r)
        if (t.catalog()->products()->at(r)->name == name)
            return r;
    return -1;
}

// Pays the cart through the checkout sheet as the cashier would.
bool payCart(PosTerminalScreen &t, const std::function<void(CartCheckout &)> &choose)
{
    // The spy's wait() counts only signals that arrive after it is called, so this relies on the
    // sale finishing through the event loop and not inside pay().
    QSignalSpy success(&t, &PosTerminalScreen::successRequested);
    t.showCheckoutSheet();
    choose(*t.checkout());
    t.checkout()->pay();
    const bool done = success.wait(testwait::ms(8000));
    t.closeSuccessDialog();
    return done;
}

// Pays the lines of the shown table order ticked by `lines` as one split part.
bool payPart(PosTerminalScreen &t, const QList<int> &lines)
{
    // The indexes in `lines` refer to the order as it is now; once a part is paid and the order
    // reloads, the same index can name another line.
    QSignalSpy success(&t, &PosTerminalScreen::successRequested);
    t.showSplitBillSheet();
    for (int i : lines)
        t.splitBill()->toggleLine(i, true);
    t.splitBill()->submit();
    const bool done = success.wait(testwait::ms(8000));
    t.closeSuccessDialog();
    return done;
}

} // namespace

DemoDay makeDemoDay(FakeBusinessServer &server)
{
    DemoDay day;
    // One demo entry supplies the login and also the user and assignments of the session below, so
    // only the token is taken from the login reply.
    const QJsonObject entry = FakeBusinessServer::demoData().value(QLatin1String("users")).toArray().at(1).toObject();
    const QJsonObject user = entry.value(QLatin1String("user")).toObject();
    const ApiResult signedIn = QCoro::waitFor(ApiClient::instance().postJson(
        server.apiBase(), QStringLiteral("/login"), {},
        QJsonObject{{"email", user.value(QLatin1String("email"))}, {"password", entry.value(QLatin1String("password"))}}));
    day.cashierToken = json::text(json::at(signedIn.body, {"data", "token"}));
    SessionContext session({day.cashierToken, user, entry.value(QLatin1String("assignments")).toArray(), 1, server.apiBase()});
    // Returns a copy of the day as far as it got, so the token and perhaps the shift id stay
    // filled in beside the failure text.
    const auto fail = [&day](const QString &step) {
        day.failure = step;
        return day;
    };

    {
        // The inner scope destroys the shift screen before the terminal is built, while the
        // session outlives both.
        ShiftManagementScreen shift;
        shift.setSession(&session);
        shift.start();
        if (!QTest::qWaitFor([&] { return shift.selectedBranchId() == std::optional<qint64>(1); }, testwait::ms(5000)))
            return fail(QStringLiteral("the shift page found no branch"));
        QSignalSpy asked(&shift, &ShiftManagementScreen::pinDialogRequested);
        shift.openShiftNow();
        if (!asked.wait(testwait::ms(5000)))
            return fail(QStringLiteral("opening the shift asked for no PIN"));
        shift.submitPin(QStringLiteral("VELKO1"));
        // Submitting also ends when the PIN is refused, so the error text has to be checked as
        // well as the end of the wait.
        if (!QTest::qWaitFor([&] { return !shift.pinSubmitting(); }, testwait::ms(5000)) || !shift.pinError().isEmpty())
            return fail(QStringLiteral("VELKO1 did not open the shift"));
    }
    // Read from the server's own list, where the shift just opened is taken to be the last one.
    day.shiftId = json::whole(server.demoShifts().last().toObject().value(QLatin1String("id")));

    PosTerminalScreen t;
    LocalStore::instance().setInt(SessionKeys::branchId, 1);
    t.setSession(&session);
    t.setShiftId(day.shiftId);
    t.open();
    // Both members must be listed before going on, since the sales below pick them by index: 1 for
    // the kasbon sale, 0 for the table.
    if (!QTest::qWaitFor([&] { return !t.catalog()->isLoading() && t.customer()->memberLabels().size() == 2; }, testwait::ms(5000)))
        return fail(QStringLiteral("the terminal did not load"));

    t.addToCartAt(rowOf(t, QStringLiteral("Croissant Butter")));
    t.addToCartAt(rowOf(t, QStringLiteral("Croissant Butter")));
    if (!payCart(t, [](CartCheckout &c) {
            c.chooseCustomer(QStringLiteral("member"));
            c.chooseMember(1);
            c.choosePayMethod(QStringLiteral("kasbon"));
        }))
        return fail(QStringLiteral("the member's kasbon sale was not made"));
    t.addToCartAt(rowOf(t, QStringLiteral("Air Mineral 600ml")));
    if (!payCart(t, [](CartCheckout &c) {
            c.chooseCustomer(QStringLiteral("walkin"));
            c.setWalkinName(QStringLiteral("Rudi"));
        }))
        return fail(QStringLiteral("the walk-in's sale was not made"));

    t.changePosMode(1);
    if (!QTest::qWaitFor([&] { return t.tables()->list().size() == 4; }, testwait::ms(5000)))
        return fail(QStringLiteral("no tables"));
    t.tapTable(0);
    t.customer()->setCustomerType(QStringLiteral("member"));
    t.customer()->selectMember(0);
    t.addToCartAt(rowOf(t, QStringLiteral("Croissant Butter")));
    t.addToCartAt(rowOf(t, QStringLiteral("Croissant Butter")));
    for (int i = 0; i < 3; ++i)
        t.addToCartAt(rowOf(t, QStringLiteral("Air Mineral 600ml")));
    // At a table this places the order without the checkout sheet. It has landed once the view is
    // back on the tables and the first one shows as occupied.
    t.requestCheckout();
    if (!QTest::qWaitFor([&] { return t.tables()->view() == QLatin1String("tables") && pos::isTableOccupied(t.tables()->list().at(0)); }, testwait::ms(5000)))
        return fail(QStringLiteral("T1's order was not placed"));
    t.tapTable(0);
    // Five units of two products were added, so the reopened order must show two lines.
    if (!QTest::qWaitFor([&] { return t.tables()->hasOrder() && !t.catalog()->isLoading() && t.tables()->orderLines().size() == 2; }, testwait::ms(5000)))
        return fail(qPrintable(QStringLiteral("T1's order did not open: view %1, order %2, lines %3")
                                   .arg(t.tables()->view()).arg(t.tables()->hasOrder()).arg(t.tables()->orderLines().size())));
    if (!payPart(t, {0}))
        return fail(QStringLiteral("the first part was not paid"));
    // Without this wait the second payment could tick index 0 while it still names the croissants
    // already paid; after the reload it names the waters.
    if (!QTest::qWaitFor([&] { return t.tables()->orderLines().size() == 1; }, testwait::ms(5000)))
        return fail(QStringLiteral("T1's order did not reload after the first part"));
    if (!payPart(t, {0}))
        return fail(QStringLiteral("the second part was not paid"));
    // Returning destroys the terminal and the session, so follow-up requests of the last payment
    // are allowed to finish first.
    if (!waitClientIdle())
        return fail(QStringLiteral("requests still running"));
    return day;
}
