// The demo business agrees with itself: a sale, a table payment, a kasbon and a clock-in made
// through the demo routes show in the owner's figures of the same day, beside the seeded
// history, and every screen's figure of today is the same.
#include "FakeBusinessServer.h"
#include "TestWait.h"

#include <QDate>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// Talks HTTP to a demo business server through plain Qt network classes and compares the figures
// that different routes answer for the same day. Small helpers build a request, wait for its reply
// and hand back status and JSON as one value. On top of them today() gathers the owner's figures
// from seven routes and agrees() checks them against each other. The main case reads the day
// before and after a cashier's work and checks only the differences, so no seeded amount is
// written down. All cases share one server, so each loads the demo data before it logs in.
struct Answer {
    // Stays 0 when the reply carries no HTTP status, as after a failed connection or a wait that
    // ran out, so a comparison with 200 or 201 fails.
    int status = 0;
    QJsonObject body;
    // An answer without a "data" object gives an empty one. Reads from it then yield empty texts
    // and zeros, so a refused request shows as a failed comparison and not as a crash.
    QJsonObject data() const { return body.value("data").toObject(); }
};

// Takes a figure sent as a JSON number or as text: 36000 and "36000.00" both give 36000.0. A
// missing key or text that is no number gives 0.
double number(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

} // namespace

class tst_DemoBusiness : public QObject
{
    Q_OBJECT

    FakeBusinessServer server;
    // Declared after the server, so it is destroyed before it.
    QNetworkAccessManager nam;

    // Takes over the reply: it blocks until the reply is finished or the limit is reached, copies
    // out what the tests need and schedules the reply for deletion. Callers must not touch the
    // reply afterwards.
    Answer finish(QNetworkReply *reply)
    {
        // A finished reply does not emit its signal again, so a spy set up now would wait out the
        // whole limit.
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            spy.wait(testwait::ms(10000));
        }
        Answer a;
        // The status is there for HTTP errors too, so a 4xx answer can be compared like any other.
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object becomes an empty object here.
        a.body = QJsonDocument::fromJson(reply->readAll()).object();
        // Deletion waits for the event loop, which also frees anything parented to the reply, such
        // as the multipart body of postParts().
        reply->deleteLater();
        return a;
    }
    // The path is joined to the base as it stands, so it brings its own leading slash. An empty
    // token means a request without login.
    QNetworkRequest request(const QString &path, const QByteArray &token, const QList<std::pair<QString, QString>> &query = {})
    {
        QUrl url(server.apiBase() + path);
        QUrlQuery q;
        for (const auto &[k, v] : query)
            q.addQueryItem(k, v);
        // This replaces the whole query of the URL, even with an empty one, so parameters written
        // into the path would be lost. They belong in the query list.
        url.setQuery(q);
        QNetworkRequest req(url);
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token);
        return req;
    }
    Answer get(const QString &path, const QByteArray &token, const QList<std::pair<QString, QString>> &query = {})
    {
        return finish(nam.get(request(path, token, query)));
    }
    Answer post(const QString &path, const QByteArray &token, const QJsonObject &body)
    {
        QNetworkRequest req = request(path, token);
        // Without this header Qt would announce the body of a post as a URL-encoded form.
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return finish(nam.post(req, QJsonDocument(body).toJson()));
    }
    // A multipart post of text fields and one picture part.
    Answer postParts(const QString &path, const QByteArray &token, const QList<std::pair<QString, QString>> &fields,
                     const QString &fileField)
    {
        // The network manager reads the parts while it sends, so this object has to live until the
        // reply is done and cannot sit on the stack.
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[name, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value.toUtf8());
            multi->append(part);
        }
        QHttpPart file;
        // The field name doubles as the file name: "selfie" is sent as selfie.jpg.
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%1.jpg\"").arg(fileField));
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        file.setBody(QByteArray("\xFF\xD8\xFF\xE0 demo picture", 18));
        multi->append(file);
        QNetworkReply *reply = nam.post(request(path, token), multi);
        // The reply now owns the parts, so the deleteLater() in finish() frees both together.
        multi->setParent(reply);
        return finish(reply);
    }
    // Gives the token as the bytes the Authorization header takes. A refused login gives an empty
    // token, which request() would treat as no login, so the main case checks its tokens first.
    QByteArray login(const QString &email, const QString &password)
    {
        return post("/login", {}, {{"email", email}, {"password", password}}).data().value("token").toString().toUtf8();
    }

    // Today's figures of the main branch as each owner screen reads them.
    struct Day {
        // dashboard, trendToday, ranking and posSummary hold one and the same sales sum, read from
        // four routes. transactions is the dashboard's number of sales, kept as a double because
        // agrees() divides by it.
        double dashboard = 0, transactions = 0, trendToday = 0, ranking = 0, posSummary = 0;
        // An amount and a count. agrees() leaves them out, as they come from the dashboard alone;
        // they are compared between two reads.
        double kasbonOwed = 0, kasbonDebts = 0;
        double average = 0, posAverage = 0; // today's average sale: dashboard, POS summary
        // The first pair comes from the dashboard, the second from the attendance report.
        int clockedIn = 0, absent = 0, teamClockedIn = 0, teamAbsent = 0;
        QStringList invoices; // today's sales in the owner's sales report
        double productQty = 0; // "Croissant Butter" sold this month, by the product report
    };
    // Sends nothing but GET requests, one after another, so a call before and a call after some
    // work show what that work changed. A figure the answer lacks stays 0.
    Day today(const QByteArray &owner)
    {
        // The same date serves as start and end of the sales report, which narrows it to one day.
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        Day d;
        const QJsonObject dash = get("/owner/dashboard", owner, {{"branch_id", "1"}}).data();
        d.dashboard = number(dash.value("sales_today"));
        d.transactions = number(dash.value("transactions_today"));
        d.average = number(dash.value("avg_invoice_today"));
        d.kasbonOwed = number(dash.value("kasbon_outstanding"));
        d.kasbonDebts = number(dash.value("kasbon_active_count"));
        const QJsonObject att = dash.value("attendance_summary").toObject();
        // Someone who came late has clocked in as well: three present and one late count as four.
        d.clockedIn = att.value("present").toInt() + att.value("late").toInt();
        d.absent = att.value("absent").toInt();
        const QJsonArray days = get("/owner/sales-trend", owner, {{"period", "7"}, {"branch_id", "1"}}).data().value("days").toArray();
        // Today is taken from the end of the list, so the route has to give its days oldest first.
        d.trendToday = number(days.last().toObject().value("sales"));
        // This route is asked without a branch and lists several, so the main branch is picked out
        // by its id. If it is not listed, ranking stays 0 and agrees() fails on any day with
        // sales.
        for (const QJsonValue &b : get("/owner/branch-performance", owner).data().value("branches").toArray())
            if (b.toObject().value("id").toInt() == 1)
                d.ranking = number(b.toObject().value("sales_today"));
        const QJsonObject pos = get("/orders/summary", owner, {{"branch_id", "1"}}).data();
        d.posSummary = number(pos.value("sales_today"));
        d.posAverage = number(pos.value("avg_invoice_today"));
        // The report covers a whole month, but only its summary of today is used. The branch has
        // to be named, as the dashboard figures it is compared with are those of branch 1.
        const QJsonObject team = get("/owner/attendance-report", owner,
                                     {{"month", QString::number(QDate::currentDate().month())},
                                      {"year", QString::number(QDate::currentDate().year())},
                                      {"branch_id", "1"}}).data().value("summary_today").toObject();
        d.teamClockedIn = team.value("present").toInt() + team.value("late").toInt();
        d.teamAbsent = team.value("absent").toInt();
        // Invoices are collected without dropping duplicates, so a sale listed twice makes the
        // list longer than the transaction count and agrees() notices.
        for (const QJsonValue &o : get("/owner/sales", owner, {{"branch_id", "1"}, {"start_date", day}, {"end_date", day}})
                                       .data().value("orders").toArray())
            d.invoices.append(o.toObject().value("invoice_no").toString());
        // The quantity is assigned and not added up, so this counts on one row per product name
        // within the first 100 rows.
        for (const QJsonValue &p : get("/owner/sales-by-product", owner, {{"branch_id", "1"}, {"limit", "100"}})
                                       .data().value("products").toArray())
            if (p.toObject().value("product_name").toString() == QLatin1String("Croissant Butter"))
                d.productQty = number(p.toObject().value("total_qty"));
        return d;
    }
    // Every screen tells the same day.
    static void agrees(const Day &d)
    {
        // A failed check returns from agrees() only. The test is marked as failed, but its caller
        // carries on with the next statement.
        QCOMPARE(d.trendToday, d.dashboard);
        QCOMPARE(d.ranking, d.dashboard);
        QCOMPARE(d.posSummary, d.dashboard);
        // One average, unrounded: each screen rounds it once when it shows it.
        QCOMPARE(d.posAverage, d.average);
        // A day without sales must give an average of 0 and no division by zero. With sales, 54000
        // in 3 transactions has to be 18000.
        QCOMPARE(d.average, d.transactions > 0 ? d.dashboard / d.transactions : 0.0);
        // The count is turned into a double because QCOMPARE wants the same type on both sides.
        QCOMPARE(double(d.invoices.size()), d.transactions);
        QCOMPARE(d.teamClockedIn, d.clockedIn);
        QCOMPARE(d.teamAbsent, d.absent);
    }

private slots:
    // Runs once before the cases. When the server does not start, the failure here keeps Qt Test
    // from running them at all.
    void initTestCase() { QVERIFY(server.start()); }

    void cashiersDayReachesTheOwner()
    {
        server.loadDemoData();
        const QByteArray owner = login("owner@velko.test", "owner123");
        const QByteArray cashier = login("kasir@velko.test", "kasir123");
        QVERIFY(!owner.isEmpty() && !cashier.isEmpty());

        // Must be read before the first sale below, since every later expectation is this reading
        // plus a known amount.
        const Day before = today(owner);
        agrees(before);

        // A cash sale of two croissants in the terminal.
        const QJsonObject sale{{"branch_id", 1},
                               {"items", QJsonArray{QJsonObject{{"product_id", 4}, {"product_name", "Croissant Butter"},
                                                                {"qty", 2}, {"price", 18000}}}},
                               {"payment", QJsonObject{{"method", "cash"}, {"amount", 50000}}}};
        // 50000 is handed over for goods of 36000, so a figure that counted the money tendered and
        // not the price would show up below.
        const Answer sold = post("/orders", cashier, sale);
        QCOMPARE(sold.status, 201);
        const QString invoice = sold.data().value("invoice_no").toString();

        // A table seated, ordered and paid by QRIS.
        const Answer placed = post("/pos/place-table-order", cashier,
                                   {{"table_id", 1},
                                    {"items", QJsonArray{QJsonObject{{"item_id", 2}, {"item_name", "Americano"}, {"qty", 1},
                                                                     {"price", 18000}, {"unit_price", 18000}}}}});
        QCOMPARE(placed.status, 200);
        // The order's id becomes part of the next path, so the 64-bit number is written out as
        // text.
        const QString tableOrder = QString::number(placed.data().value("id").toInteger());
        // This route names its payment fields payment_method and amount_paid, where the /orders
        // sale above uses method and amount.
        const Answer paid = post("/pos/table-order/" + tableOrder + "/pay", cashier,
                                 {{"payment", QJsonObject{{"payment_method", "qris"}, {"amount_paid", 18000}}}});
        QCOMPARE(paid.status, 200);

        // A kasbon written by hand.
        QCOMPARE(post("/orders", cashier, {{"payment_method", "kasbon"}, {"customer_name", "Rina"},
                                           {"total_amount", 75000}, {"due_date", QDate::currentDate().addDays(7).toString(Qt::ISODate)}})
                     .status,
                 201);

        // The cashier registers a face and clocks in at the branch.
        QCOMPARE(postParts("/attendance/register-face", cashier, {}, "face").status, 200);
        // Sent after the face is registered. The coordinates travel as text fields, like any form
        // value.
        QCOMPARE(postParts("/attendance/clock-in", cashier, {{"lat", "-6.2"}, {"lng", "106.8166"}}, "selfie").status, 200);

        const Day after = today(owner);
        agrees(after);
        // Two croissants at 18000 make 36000, and the table's Americano adds 18000. The
        // handwritten kasbon of 75000 must not appear in this sum; it shows in kasbonOwed below.
        QCOMPARE(after.dashboard, before.dashboard + 36000 + 18000);
        // Two and not three: the handwritten kasbon is no transaction.
        QCOMPARE(after.transactions, before.transactions + 2);
        QVERIFY(after.invoices.contains(invoice));
        QVERIFY(after.invoices.contains(paid.data().value("invoice_no").toString()));
        // Only the cash sale had croissants; the table ordered something else.
        QCOMPARE(after.productQty, before.productQty + 2);
        QCOMPARE(after.kasbonOwed, before.kasbonOwed + 75000);
        // The count is of customers, so it grows by one because this one owed nothing before.
        QCOMPARE(after.kasbonDebts, before.kasbonDebts + 1);
        QCOMPARE(after.clockedIn, before.clockedIn + 1);
        // The cashier moves from one group to the other, so one count rises as the other falls.
        QCOMPARE(after.absent, before.absent - 1);
        // The other branch is untouched.
        QCOMPARE(number(get("/owner/dashboard", owner, {{"branch_id", "2"}}).data().value("kasbon_outstanding")), 0.0);
    }

    // The answer of a sale or a table payment names the branch it was sold in, as its later
    // read does: the owner's receipt has no branch of his own to fall back on.
    void saleAnswerNamesItsBranch_data()
    {
        // Each row is a seller, a branch to send or leave out, the route to use and the id of the
        // branch the answer has to name.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QJsonValue>("branch"); // sent in the body; none: the seller's own
        QTest::addColumn<bool>("table");
        QTest::addColumn<int>("expected");
        QTest::newRow("cashier's sale") << "kasir@velko.test" << "kasir123" << QJsonValue() << false << 1;
        QTest::newRow("owner's sale in Kemang") << "owner@velko.test" << "owner123" << QJsonValue(2) << false << 2;
        // With no branch sent and none of his own, the owner's sale is expected in branch 1.
        QTest::newRow("owner's sale, no branch") << "owner@velko.test" << "owner123" << QJsonValue() << false << 1;
        QTest::newRow("table paid whole") << "kasir@velko.test" << "kasir123" << QJsonValue() << true << 1;
    }
    void saleAnswerNamesItsBranch()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QJsonValue, branch);
        QFETCH(bool, table);
        QFETCH(int, expected);
        // Loaded anew for every row, so no row sees the sales or the seated table of another.
        server.loadDemoData();
        const QByteArray token = login(email, password);
        // The line carries both product and item keys, because the same array goes to the table
        // route and to the sale route, which are fed different names elsewhere in this class.
        const QJsonArray items{QJsonObject{{"product_id", 2}, {"item_id", 2}, {"product_name", "Americano"},
                                           {"item_name", "Americano"}, {"qty", 1}, {"price", 18000}, {"unit_price", 18000}}};
        Answer sold;
        if (table) {
            const Answer placed = post("/pos/place-table-order", token, {{"table_id", 1}, {"items", items}});
            QCOMPARE(placed.status, 200);
            sold = post("/pos/table-order/" + QString::number(placed.data().value("id").toInteger()) + "/pay", token,
                        {{"payment", QJsonObject{{"payment_method", "cash"}, {"amount_paid", 20000}}}});
            QCOMPARE(sold.status, 200);
        } else {
            QJsonObject sale{{"items", items}, {"payment", QJsonObject{{"method", "cash"}, {"amount", 20000}}}};
            // A default QJsonValue is null. The key is then left out of the body altogether and
            // not sent as null.
            if (!branch.isNull())
                sale.insert("branch_id", branch);
            sold = post("/orders", token, sale);
            QCOMPARE(sold.status, 201);
        }
        // The expected texts come from the demo data itself. If no branch has the expected id,
        // this stays empty and the check for empty texts below fails.
        QJsonObject want;
        for (const QJsonValue &b : FakeBusinessServer::demoData().value("branches").toArray())
            if (b.toObject().value("id").toInt() == expected)
                want = b.toObject();
        // Read back with the seller's own token, to compare the stored sale with the answer given
        // at the till.
        const QJsonObject read = get("/orders/" + QString::number(sold.data().value("id").toInteger()), token).data();
        for (const char *key : {"name", "address", "phone"}) {
            const QString field = QStringLiteral("branch_") + QLatin1String(key);
            // Guards the two comparisons that follow: an empty text would match a missing field
            // and prove nothing.
            QVERIFY2(!want.value(key).toString().isEmpty(), key);
            QCOMPARE(sold.data().value(field).toString(), want.value(key).toString());
            QCOMPARE(read.value(field).toString(), want.value(key).toString());
        }
    }

    // The kasbon card counts the customers who still owe, not their notes: the demo's two
    // debts under one phone are one customer, and a settled debt counts no more.
    void kasbonCardCountsCustomers()
    {
        server.loadDemoData();
        const QByteArray owner = login("owner@velko.test", "owner123");
        const QByteArray cashier = login("kasir@velko.test", "kasir123");
        // Asks the server afresh on each call, so it can be used between the steps below.
        const auto card = [&] {
            return get("/owner/dashboard", owner, {{"branch_id", "1"}}).data().value("kasbon_active_count").toInt();
        };
        // Yuliana, Hendra and Joko (two debts, one phone); Siti has paid.
        QCOMPARE(card(), 3);
        // The checks inside leave only this lambda when they fail, so the count that follows is
        // still compared.
        const auto writeKasbon = [&](const QString &name, const QString &phone, int amount) {
            QCOMPARE(post("/orders", cashier, {{"payment_method", "kasbon"}, {"customer_name", name}, {"customer_phone", phone},
                                               {"total_amount", amount},
                                               {"due_date", QDate::currentDate().addDays(7).toString(Qt::ISODate)}})
                         .status,
                     201);
        };
        writeKasbon("Rina", "", 75000);
        // Spaces and capitals differ from the note before it, and still no customer may be added.
        writeKasbon(" rina ", "", 20000);                    // the same name: one customer
        // The name is written differently here, so only the phone can tie this note to a customer
        // who already owes.
        writeKasbon("Yuliana P.", "0812-0000-5505", 10000); // Yuliana's phone
        // Three notes were added but just one new customer: 3 + 1 = 4.
        QCOMPARE(card(), 4);
        // Hendra pays his debt off.
        QCOMPARE(post("/orders/4/payments", cashier, {{"amount", 180000}, {"payment_method", "cash"}}).status, 201);
        QCOMPARE(card(), 3);
    }

    // A cashier's hub asks today's summary without a branch: it tells the cashier's branch. The
    // owner, who has none, sees every branch unless he asks for one.
    void summaryOfTheCashiersBranch()
    {
        server.loadDemoData();
        const QByteArray owner = login("owner@velko.test", "owner123");
        const QByteArray cashier = login("kasir@velko.test", "kasir123");
        const QJsonArray items{QJsonObject{{"product_id", 2}, {"product_name", "Americano"}, {"qty", 1}, {"price", 18000}}};
        // A sale in branch 2 makes sure its figure is not zero. Otherwise the sum of both branches
        // would equal the main branch, and the checks below could not tell them apart.
        QCOMPARE(post("/orders", owner, {{"branch_id", 2}, {"items", items}, {"payment", QJsonObject{{"method", "cash"}, {"amount", 18000}}}})
                     .status,
                 201);
        const auto sales = [&](const QByteArray &token, const QList<std::pair<QString, QString>> &query) {
            return number(get("/orders/summary", token, query).data().value("total_sales"));
        };
        const double main = sales(owner, {{"branch_id", "1"}});
        const double kemang = sales(owner, {{"branch_id", "2"}});
        // At least this sale has to be there; seeded sales of the day may come on top.
        QVERIFY(kemang >= 18000);
        QCOMPARE(sales(cashier, {}), main);
        QCOMPARE(sales(owner, {}), main + kemang);
        // A branch named in the query goes before the cashier's own.
        QCOMPARE(sales(cashier, {{"branch_id", "2"}}), kemang);
    }

    // Logs in with each demo account and expects one business name, both in the user's own record
    // and in every branch assignment. An account without assignments passes on the first check
    // alone, while a failed login gives an empty name and fails.
    void oneBusinessOneName()
    {
        server.loadDemoData();
        for (const auto &account : FakeBusinessServer::demoAccounts()) {
            const QJsonObject answer = post("/login", {}, {{"email", account.email}, {"password", account.password}}).data();
            const QJsonObject user = answer.value("user").toObject();
            QCOMPARE(user.value("business").toObject().value("name").toString(), QStringLiteral("Kopi Nuv"));
            for (const QJsonValue &a : answer.value("assignments").toArray())
                QCOMPARE(a.toObject().value("business_name").toString(), QStringLiteral("Kopi Nuv"));
        }
    }
};

// Runs with a core application and no GUI, which is enough for the event loop the network calls
// need.
QTEST_GUILESS_MAIN(tst_DemoBusiness)
#include "tst_demobusiness.moc"
