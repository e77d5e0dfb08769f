// The demo business agrees with itself: a sale, a table payment, a kasbon and a clock-in made
// through the demo routes show in the owner's figures of the same day, beside the seeded
// history, and every screen's figure of today is the same.
#include "FakeBusinessServer.h"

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

struct Answer {
    int status = 0;
    QJsonObject body;
    QJsonObject data() const { return body.value("data").toObject(); }
};

double number(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

} // namespace

class tst_DemoBusiness : public QObject
{
    Q_OBJECT

    FakeBusinessServer server;
    QNetworkAccessManager nam;

    Answer finish(QNetworkReply *reply)
    {
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            spy.wait(10000);
        }
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return a;
    }
    QNetworkRequest request(const QString &path, const QByteArray &token, const QList<std::pair<QString, QString>> &query = {})
    {
        QUrl url(server.apiBase() + path);
        QUrlQuery q;
        for (const auto &[k, v] : query)
            q.addQueryItem(k, v);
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
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        return finish(nam.post(req, QJsonDocument(body).toJson()));
    }
    // A multipart post of text fields and one picture part.
    Answer postParts(const QString &path, const QByteArray &token, const QList<std::pair<QString, QString>> &fields,
                     const QString &fileField)
    {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &[name, value] : fields) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value.toUtf8());
            multi->append(part);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%1.jpg\"").arg(fileField));
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        file.setBody(QByteArray("\xFF\xD8\xFF\xE0 demo picture", 18));
        multi->append(file);
        QNetworkReply *reply = nam.post(request(path, token), multi);
        multi->setParent(reply);
        return finish(reply);
    }
    QByteArray login(const QString &email, const QString &password)
    {
        return post("/login", {}, {{"email", email}, {"password", password}}).data().value("token").toString().toUtf8();
    }

    // Today's figures of the main branch as each owner screen reads them.
    struct Day {
        double dashboard = 0, transactions = 0, trendToday = 0, ranking = 0, posSummary = 0;
        double kasbonOwed = 0, kasbonDebts = 0;
        int clockedIn = 0, absent = 0, teamClockedIn = 0, teamAbsent = 0;
        QStringList invoices; // today's sales in the owner's sales report
        double productQty = 0; // "Croissant Butter" sold this month, by the product report
    };
    Day today(const QByteArray &owner)
    {
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        Day d;
        const QJsonObject dash = get("/owner/dashboard", owner, {{"branch_id", "1"}}).data();
        d.dashboard = number(dash.value("sales_today"));
        d.transactions = number(dash.value("transactions_today"));
        d.kasbonOwed = number(dash.value("kasbon_outstanding"));
        d.kasbonDebts = number(dash.value("kasbon_active_count"));
        const QJsonObject att = dash.value("attendance_summary").toObject();
        d.clockedIn = att.value("present").toInt() + att.value("late").toInt();
        d.absent = att.value("absent").toInt();
        const QJsonArray days = get("/owner/sales-trend", owner, {{"period", "7"}, {"branch_id", "1"}}).data().value("days").toArray();
        d.trendToday = number(days.last().toObject().value("sales"));
        for (const QJsonValue &b : get("/owner/branch-performance", owner).data().value("branches").toArray())
            if (b.toObject().value("id").toInt() == 1)
                d.ranking = number(b.toObject().value("sales_today"));
        d.posSummary = number(get("/orders/summary", owner, {{"branch_id", "1"}}).data().value("sales_today"));
        const QJsonObject team = get("/owner/attendance-report", owner,
                                     {{"month", QString::number(QDate::currentDate().month())},
                                      {"year", QString::number(QDate::currentDate().year())},
                                      {"branch_id", "1"}}).data().value("summary_today").toObject();
        d.teamClockedIn = team.value("present").toInt() + team.value("late").toInt();
        d.teamAbsent = team.value("absent").toInt();
        for (const QJsonValue &o : get("/owner/sales", owner, {{"branch_id", "1"}, {"start_date", day}, {"end_date", day}})
                                       .data().value("orders").toArray())
            d.invoices.append(o.toObject().value("invoice_no").toString());
        for (const QJsonValue &p : get("/owner/sales-by-product", owner, {{"branch_id", "1"}, {"limit", "100"}})
                                       .data().value("products").toArray())
            if (p.toObject().value("product_name").toString() == QLatin1String("Croissant Butter"))
                d.productQty = number(p.toObject().value("total_qty"));
        return d;
    }
    // Every screen tells the same day.
    static void agrees(const Day &d)
    {
        QCOMPARE(d.trendToday, d.dashboard);
        QCOMPARE(d.ranking, d.dashboard);
        QCOMPARE(d.posSummary, d.dashboard);
        QCOMPARE(double(d.invoices.size()), d.transactions);
        QCOMPARE(d.teamClockedIn, d.clockedIn);
        QCOMPARE(d.teamAbsent, d.absent);
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    void cashiersDayReachesTheOwner()
    {
        server.loadDemoData();
        const QByteArray owner = login("owner@velko.test", "owner123");
        const QByteArray cashier = login("kasir@velko.test", "kasir123");
        QVERIFY(!owner.isEmpty() && !cashier.isEmpty());

        const Day before = today(owner);
        agrees(before);

        // A cash sale of two croissants in the terminal.
        const QJsonObject sale{{"branch_id", 1},
                               {"items", QJsonArray{QJsonObject{{"product_id", 4}, {"product_name", "Croissant Butter"},
                                                                {"qty", 2}, {"price", 18000}}}},
                               {"payment", QJsonObject{{"method", "cash"}, {"amount", 50000}}}};
        const Answer sold = post("/orders", cashier, sale);
        QCOMPARE(sold.status, 201);
        const QString invoice = sold.data().value("invoice_no").toString();

        // A table seated, ordered and paid by QRIS.
        const Answer placed = post("/pos/place-table-order", cashier,
                                   {{"table_id", 1},
                                    {"items", QJsonArray{QJsonObject{{"item_id", 2}, {"item_name", "Americano"}, {"qty", 1},
                                                                     {"price", 18000}, {"unit_price", 18000}}}}});
        QCOMPARE(placed.status, 200);
        const QString tableOrder = QString::number(placed.data().value("id").toInteger());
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
        QCOMPARE(postParts("/attendance/clock-in", cashier, {{"lat", "-6.2"}, {"lng", "106.8166"}}, "selfie").status, 200);

        const Day after = today(owner);
        agrees(after);
        QCOMPARE(after.dashboard, before.dashboard + 36000 + 18000);
        QCOMPARE(after.transactions, before.transactions + 2);
        QVERIFY(after.invoices.contains(invoice));
        QVERIFY(after.invoices.contains(paid.data().value("invoice_no").toString()));
        QCOMPARE(after.productQty, before.productQty + 2);
        QCOMPARE(after.kasbonOwed, before.kasbonOwed + 75000);
        QCOMPARE(after.kasbonDebts, before.kasbonDebts + 1);
        QCOMPARE(after.clockedIn, before.clockedIn + 1);
        QCOMPARE(after.absent, before.absent - 1);
        // The other branch is untouched.
        QCOMPARE(number(get("/owner/dashboard", owner, {{"branch_id", "2"}}).data().value("kasbon_outstanding")), 0.0);
    }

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

QTEST_GUILESS_MAIN(tst_DemoBusiness)
#include "tst_demobusiness.moc"
