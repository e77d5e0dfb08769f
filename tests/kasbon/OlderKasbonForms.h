#pragma once
// Kasbon data as earlier builds stored it, for the tests that read such a store: a cache whose
// waiting writes carry their marks beside their lives in the store of unsettled writes, those
// lives, and a per-user cache holding writes of two servers.
#include "Clock.h"
#include "Json.h"
#include "KasbonRecord.h"
#include "LocalStore.h"
#include "Money.h"
#include "PendingWrites.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {

// A new kasbon for Budi whose look-alike (another till's row 9) the cashier is being asked about,
// and a cash payment of 300 on Ani's note 7; both went out at 08:59 and got no answer, neither
// was stored.
const QString kHeldRef = QStringLiteral("0b6f3f0e-5b0a-4c9e-8f5e-2a0d6c1e9b11");
const QString kPayRef = QStringLiteral("7d1e2c3b-4a59-4687-9a0b-c1d2e3f4a5b6");
const char kMarkedCache[] =
    R"([{"id":"KB-1709629140000","invoice_no":"KB/MANUAL/20240305/0","contact_id":null,"customer_name":"Budi",)"
    R"("customer_phone":"0812","customer_avatar":null,"total_amount":5000,"paid_amount":0,"remaining_amount":5000,)"
    R"("status":"unpaid","created_at":"2024-03-05T08:59:00.000","due_date":"2024-03-12T00:00:00.000","notes":"beras",)"
    R"("items":[{"name":"beras","qty":1,"price":5000}],"repayments":[],)"
    R"("client_ref":"0b6f3f0e-5b0a-4c9e-8f5e-2a0d6c1e9b11","sync_status":"pending","queued_at":1709629140000,)"
    R"("seen_before":[],"sent_days":["2024-03-05"],"went_out":true,"filed":true,"look_alikes":1,"look_alike_keys":["9"]},)"
    R"({"id":"9","invoice_no":"INV-KASBON","contact_id":null,"customer_name":"Budi","customer_phone":"0812",)"
    R"("customer_avatar":null,"total_amount":5000,"paid_amount":0,"remaining_amount":5000,"status":"unpaid",)"
    R"("created_at":"2024-03-05T08:59:20","due_date":"2024-03-12","notes":"beras","items":[],"repayments":[],)"
    R"("carried":["notes","due_date"]},)"
    R"({"id":"7","invoice_no":"INV-KASBON","contact_id":null,"customer_name":"Ani","customer_phone":"0811",)"
    R"("customer_avatar":null,"total_amount":1000,"paid_amount":300,"remaining_amount":700,"status":"partial",)"
    R"("created_at":"2024-03-01","due_date":"2024-03-20","notes":"","items":[],)"
    R"("repayments":[{"id":"REP-1709629141000","kasbon_id":"7","invoice_no":"INV-KASBON","customer_name":"Ani",)"
    R"("amount":300,"payment_method":"cash","created_at":"2024-03-05T08:59:01.000","notes":"cicilan","cashier_name":"Dewi",)"
    R"("client_ref":"7d1e2c3b-4a59-4687-9a0b-c1d2e3f4a5b6","sync_status":"pending","queued_at":1709629141000,)"
    R"("seen_before":[],"paid_before":0,"sent_days":["2024-03-05"],"went_out":true,"filed":true,"status_before":"unpaid"}],)"
    R"("carried":["due_date"]}])";
const char kMarkedLog[] =
    R"([{"id":"REP-1709629141000","kasbon_id":"7","invoice_no":"INV-KASBON","customer_name":"Ani","amount":300,)"
    R"("payment_method":"cash","created_at":"2024-03-05T08:59:01.000","notes":"cicilan","cashier_name":"Dewi",)"
    R"("client_ref":"7d1e2c3b-4a59-4687-9a0b-c1d2e3f4a5b6","sync_status":"pending","queued_at":1709629141000,)"
    R"("went_out":true,"sent_days":["2024-03-05"]}])";

// A life as an earlier version filed it: key, body as sent, send time, the looks' verdicts.
inline PendingWrite filedBefore(const QString &base, bool create, const QString &ref, const QJsonObject &body,
                                const QString &place, qint64 amount, const QDateTime &sentAt,
                                const QString &path = QStringLiteral("/orders/7/payments"), const QString &user = QStringLiteral("17"))
{
    PendingWrite w;
    w.road = create ? QStringLiteral("kasbon_create") : QStringLiteral("kasbon_repay");
    w.scope = WriteOwner{base, user, 0}.scopeAt("kasbon:" + ref);
    w.key = ref.toLatin1();
    QJsonObject sent = body;
    sent.insert("outlet_id", 3);
    sent.insert("client_ref", ref);
    w.body = sent;
    w.sentAt = sentAt.toUTC();
    w.gate.sent(sentAt);
    w.context = QJsonObject{{"path", create ? QStringLiteral("/orders") : path}, {"uid", user}};
    w.what = create ? QStringLiteral("Kasbon baru") : QStringLiteral("Pembayaran kasbon");
    w.place = place;
    w.amount = Money::fromRupiah(amount);
    return w;
}

inline QJsonObject createdBody(const QString &name, const QString &phone)
{
    return QJsonObject{{"payment_method", "kasbon"}, {"customer_name", name}, {"customer_phone", phone}, {"total_amount", 5000},
                       {"due_date", "2024-03-12T00:00:00.000"}, {"notes", "beras"}};
}

const QJsonObject kPaidBody{{"amount", 300}, {"payment_method", "cash"}, {"notes", "cicilan"}};

// A new kasbon of 5000 that went out and was filed, as a per-user cache kept it with its marks.
inline QJsonObject createdAsBefore(const QString &ref, const QString &name, const QString &phone)
{
    QJsonObject r = createdBody(name, phone);
    r.insert("id", "KB-" + ref.left(2));
    r.insert("remaining_amount", 5000);
    r.insert("paid_amount", 0);
    r.insert("status", "unpaid");
    r.insert("repayments", QJsonArray());
    r.insert("client_ref", ref);
    r.insert("sync_status", "pending");
    r.insert("went_out", true);
    r.insert("filed", true);
    r.insert("seen_before", QJsonArray());
    return r;
}

// The lives of the two writes of kMarkedCache, filed for user 17 on `base`: the kasbon sent at
// `sentAt` (a look soon after found nothing), the payment a second later.
inline void fileAsBefore(const QString &base, const QDateTime &sentAt)
{
    PendingWrite create = filedBefore(base, true, kHeldRef, createdBody("Budi", "0812"), "Budi", 5000, sentAt);
    create.gate.missing(Clock::momentOf(sentAt.addSecs(20)));
    QVERIFY(PendingWrites(LocalStore::instance()).save(create));
    QVERIFY(PendingWrites(LocalStore::instance()).save(filedBefore(base, false, kPayRef, kPaidBody, "Ani (INV-KASBON)", 300, sentAt.addSecs(1))));
}

// A per-user cache an earlier build wrote while `user` signed in to two servers: a new kasbon
// lost on `here`, one lost on `there` and a cash payment of 300 on Ani's note 7 lost on `there`,
// each filed under its server, sent at `sentAt`. Customers: {name, phone} of each new kasbon.
const QString kHereRef = QStringLiteral("a1000000-0000-4000-8000-000000000001");
const QString kThereRef = QStringLiteral("b1000000-0000-4000-8000-000000000002");
const QString kTherePayRef = QStringLiteral("b2000000-0000-4000-8000-000000000003");
inline void keepTwoServerCacheAsBefore(const QString &here, const QString &there, const QString &user, const QDateTime &sentAt,
                                       const QStringList &hereCustomer, const QStringList &thereCustomer)
{
    LocalStore &s = LocalStore::instance();
    PendingWrites pending(s);
    QVERIFY(pending.save(filedBefore(here, true, kHereRef, createdBody(hereCustomer[0], hereCustomer[1]), hereCustomer[0], 5000,
                                     sentAt, {}, user)));
    QVERIFY(pending.save(filedBefore(there, true, kThereRef, createdBody(thereCustomer[0], thereCustomer[1]), thereCustomer[0], 5000,
                                     sentAt, {}, user)));
    QVERIFY(pending.save(filedBefore(there, false, kTherePayRef, kPaidBody, "Ani (INV-KASBON)", 300, sentAt, "/orders/7/payments", user)));
    const QJsonObject ani{{"id", 7}, {"customer_name", "Ani"}, {"customer_phone", "0811"}, {"amount", 1000},
                          {"paid_amount", 0}, {"remaining", 1000}, {"due_date", "2024-03-20"}};
    QJsonObject note = *kasbon::recordFromRow(ani, Clock::now());
    note = kasbon::applyRepayment(note, QJsonObject{{"id", "REP-1"}, {"kasbon_id", "7"}, {"amount", 300}, {"payment_method", "cash"},
                                                    {"notes", "cicilan"}, {"client_ref", kTherePayRef}, {"sync_status", "pending"},
                                                    {"went_out", true}, {"filed", true}, {"seen_before", QJsonArray()},
                                                    {"paid_before", 0}});
    const QJsonArray older{createdAsBefore(kHereRef, hereCustomer[0], hereCustomer[1]),
                           createdAsBefore(kThereRef, thereCustomer[0], thereCustomer[1]), note};
    QVERIFY(s.setString("kasbon_list_uid_" + user + "_v2", QString::fromUtf8(json::compact(older))));
}

} // namespace
