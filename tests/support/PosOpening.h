#pragma once
// The point of sale opened against the fake server, as the terminal tests need it: the demo
// business afresh, a cashier signed in through the client, and a terminal opened the way its
// view opens it.
#include "ApiClient.h"
#include "ClickSound.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "Json.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "Session.h"
#include "SessionContext.h"
#include "TestWait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace posopening {

// Once per test program: clicks silent, the server listening.
inline bool startServer(FakeBusinessServer &server)
{
    ClickSound::setMuted(true);
    return server.start();
}

// Before each case: the shipped timings and the demo business as it starts.
inline void freshDemo(FakeBusinessServer &server)
{
    timing() = Timing{};
    server.reset();
    server.loadDemoData();
}

// Signs in through the client; the token, empty when refused.
inline QString signIn(FakeBusinessServer &server, const QString &email = QStringLiteral("kasir@velko.test"),
                      const QString &password = QStringLiteral("kasir123"))
{
    const QJsonObject body{{"email", email}, {"password", password}};
    const ApiResult r = QCoro::waitFor(ApiClient::instance().postJson(server.apiBase(), "/login", {}, body));
    return json::text(json::at(r.body, {"data", "token"}));
}

// The demo afresh, the cashier signed in and a shift of `restoMode` opened for her: its id and
// her token, none when refused.
struct OpenShift {
    QString token;
    qint64 shiftId = 0;
    bool ok() const { return !token.isEmpty() && shiftId > 0; }
};
inline OpenShift freshShift(FakeBusinessServer &server, int restoMode)
{
    freshDemo(server);
    OpenShift open{signIn(server), 0};
    if (!open.token.isEmpty())
        open.shiftId = json::whole(server.openDemoShift(QStringLiteral("kasir@velko.test"), restoMode).value("id"));
    return open;
}

// The demo's Croissant Butter, a dish without tax.
inline Product croissant()
{
    Product p;
    p.id = 4;
    p.name = QStringLiteral("Croissant Butter");
    p.price = Money::fromRupiah(18000);
    p.basePrice = p.price;
    p.categoryName = QStringLiteral("Makanan");
    return p;
}

// The cashier Sari of Cabang Kemang, allowed to sell and to give kasbon.
inline QJsonObject cashier()
{
    return {{"id", 2}, {"name", "Sari"}, {"branch_id", 1}, {"branch", QJsonObject{{"name", "Cabang Kemang"}}},
            {"assignments", QJsonArray{QJsonObject{{"permissions", QJsonArray{"pos.sale", "pos.kasbon"}}}}}};
}

struct Opening
{
    qint64 shiftId = 5;
    QJsonObject user{{"id", 2}, {"branch_id", 1}};
    int mode = 0;             // Retail, Resto, Layanan
    bool storedBranch = true; // the working branch as the start-up check reads it (the stored one); none else
};

// A terminal on `server` given what its view gives it, not opened yet (a test watches it first).
inline std::unique_ptr<PosTerminalScreen> newTerminal(FakeBusinessServer &server, const QString &token,
                                                      const Opening &how = {})
{
    auto t = std::make_unique<PosTerminalScreen>();
    const std::optional<qint64> branch = how.storedBranch ? LocalStore::instance().getInt(SessionKeys::branchId) : std::nullopt;
    t->setSession(new SessionContext({token, how.user, {}, branch, server.apiBase()}, t.get()));
    t->setShiftId(how.shiftId);
    t->setMode(how.mode);
    return t;
}

// A terminal on `server`, opened the way its view opens it.
inline std::unique_ptr<PosTerminalScreen> openTerminal(FakeBusinessServer &server, const QString &token,
                                                       const Opening &how = {})
{
    auto t = newTerminal(server, token, how);
    t->open();
    return t;
}

// Whether the terminal finished loading within the deadline.
inline bool waitLoaded(PosTerminalScreen &t)
{
    return QTest::qWaitFor([&] { return !t.catalog()->isLoading(); }, testwait::ms(5000));
}

// The row of the product named `name` in the terminal's list; -1 when not listed.
inline int rowOf(PosTerminalScreen &t, const QString &name)
{
    for (int r = 0; r < t.catalog()->products()->rowCount(); ++r)
        if (t.catalog()->products()->at(r)->name == name)
            return r;
    return -1;
}

// The demo's basket the sale tests ring up: 2 x Air Mineral 600ml and 1 x Croissant Butter, in an
// empty cart.
inline void fillBasket(PosTerminalScreen &t)
{
    t.cart()->clear();
    t.addToCartAt(rowOf(t, QStringLiteral("Air Mineral 600ml")));
    t.addToCartAt(rowOf(t, QStringLiteral("Air Mineral 600ml")));
    t.addToCartAt(rowOf(t, QStringLiteral("Croissant Butter")));
    QCOMPARE(t.cart()->lineCount(), 2);
}

// A drink with tax: three of them carry 3,300 tax.
inline Product matcha()
{
    Product p;
    p.id = 3;
    p.name = QStringLiteral("Matcha Latte");
    p.price = Money::fromRupiah(10000);
    p.basePrice = p.price;
    p.taxRate = 11;
    return p;
}

// The texts a spy on the terminal's snackRequested saw, in order.
inline QStringList snackTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out.append(args.at(0).toString());
    return out;
}

} // namespace posopening
