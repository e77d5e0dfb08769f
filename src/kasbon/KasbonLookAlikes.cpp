#include "KasbonLookAlikes.h"
#include "KasbonRecord.h"
#include "KasbonWaiting.h"
#include "Json.h"

#include <QHash>
#include <algorithm>

namespace kasbon {

namespace {

// A name (or notes) as people type it: case and runs of spaces do not tell two apart.
QString nameKey(const QJsonValue &v)
{
    return json::text(v).simplified().toCaseFolded();
}

// A phone by its digits ("0812-1" and "08121" are one number); "-" is none.
QString phoneKey(const QJsonValue &v)
{
    QString digits;
    for (const QChar c : json::text(v))
        if (c.isDigit())
            digits.append(c);
    return digits;
}

QSet<QString> textSet(const QJsonValue &v)
{
    QSet<QString> out;
    for (const QJsonValue &x : v.toArray())
        out.insert(json::text(x));
    return out;
}

// One payment of a listed note, told apart from the others by its id, else by what it says.
QString paymentKey(const QJsonObject &p)
{
    const QString id = json::text(p.value(QLatin1String("id")));
    if (!id.isEmpty())
        return id;
    return json::money(p.value(QLatin1String("amount"))).toPlainText() + u'|' + json::text(p.value(QLatin1String("payment_method")))
           + u'|' + json::text(p.value(QLatin1String("created_at")));
}

} // namespace

bool createLooksLike(const QJsonObject &pending, const QJsonObject &row)
{
    if (amountOf(pending, QStringLiteral("total_amount")) != amountOf(row, QStringLiteral("total_amount")))
        return false;
    const QJsonValue ownContact = pending.value(QLatin1String("contact_id"));
    const QJsonValue rowContact = row.value(QLatin1String("contact_id"));
    if (json::isPresent(ownContact) && json::isPresent(rowContact)) {
        if (json::text(ownContact) != json::text(rowContact))
            return false;
    } else if (nameKey(pending.value(QLatin1String("customer_name"))) != nameKey(row.value(QLatin1String("customer_name")))
               || phoneKey(pending.value(QLatin1String("customer_phone"))) != phoneKey(row.value(QLatin1String("customer_phone")))) {
        return false;
    }
    // What was sent, where the row says it. Whether it is new is told by the list read before
    // the send, never by its day: the server's clock and zone are not the till's.
    const QJsonArray carried = row.value(kCarried).toArray();
    if (carried.contains(QJsonValue(QStringLiteral("notes")))
        && nameKey(row.value(QLatin1String("notes"))) != nameKey(pending.value(QLatin1String("notes"))))
        return false;
    if (carried.contains(QJsonValue(QStringLiteral("due_date")))) {
        // By its day, a day either way: a server in another zone may keep midnight as the day before.
        const auto theirs = leadingDay(json::text(row.value(QLatin1String("due_date"))));
        const auto ours = leadingDay(json::text(pending.value(QLatin1String("due_date"))));
        if (theirs && ours && qAbs(theirs->daysTo(*ours)) > 1)
            return false;
    }
    return true;
}

QJsonArray lookAlikeIds(const QJsonArray &records, const QJsonObject &pending)
{
    QJsonArray ids;
    for (const QJsonValue &v : records) {
        const QJsonObject r = v.toObject();
        if (!isPending(r) && !r.value(kIsSample).toBool() && createLooksLike(pending, r))
            ids.append(json::text(r.value(QLatin1String("id"))));
    }
    return ids;
}

QJsonArray listedPaymentKeys(const QJsonObject &record)
{
    QJsonArray keys;
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (p.isObject() && !isPending(p.toObject()))
            keys.append(paymentKey(p.toObject()));
    return keys;
}

Money serverPaid(const QJsonObject &record, const MarkBook &marks)
{
    Money paid = amountOf(record, QStringLiteral("paid_amount"));
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QJsonObject e = p.toObject(); isPending(e) && countedInFigures(e, marks))
            paid -= json::money(e.value(QLatin1String("amount")));
    return paid;
}

Money listedPaid(const QJsonObject &record, const QJsonArray &keys)
{
    const QString prefix = json::text(record.value(QLatin1String("id"))) + u'/';
    Money sum;
    for (const QJsonValue &p : record.value(QLatin1String("repayments")).toArray())
        if (const QJsonObject e = p.toObject(); p.isObject() && !isPending(e) && keys.contains(QJsonValue(prefix + paymentKey(e))))
            sum += json::money(e.value(QLatin1String("amount")));
    return sum;
}

namespace {

// A write made here that the list may settle, and what in the list might be it.
struct Claim {
    QString ref;
    QStringList candidates; // row ids, or note id + payment (or "paid" for the note's grown total)
};

// The listed payments of `row` that may be `entry`: same amount and method on a day it went out
// on, not listed before it. When the note lists no new payment at all, its paid amount grown by
// exactly the amount stands for it; grown by more, it may or may not hold it (two candidates).
// The till's own payments (`own`, "<note id>/<payment>") are never among them.
QStringList paymentCandidates(const QJsonObject &row, const QJsonObject &entry, const QJsonObject &marks, const QSet<QString> &own)
{
    const QString rowId = json::text(row.value(QLatin1String("id")));
    const Money amount = json::money(entry.value(QLatin1String("amount")));
    const QString method = json::text(entry.value(QLatin1String("payment_method"))).trimmed().toCaseFolded();
    const QSet<QString> seen = textSet(marks.value(kSeenBefore));
    QStringList out;
    bool newListed = false;
    for (const QJsonValue &v : row.value(QLatin1String("repayments")).toArray()) {
        const QJsonObject p = v.toObject();
        if (isPending(p) || seen.contains(paymentKey(p)) || own.contains(rowId + u'/' + paymentKey(p)))
            continue;
        newListed = true;
        const QString theirs = json::text(p.value(QLatin1String("payment_method"))).trimmed().toCaseFolded();
        const QJsonValue theirNotes = p.value(QLatin1String("notes"));
        if (json::money(p.value(QLatin1String("amount"))) == amount && !method.isEmpty() && theirs == method
            && (!json::isPresent(theirNotes) || nameKey(theirNotes) == nameKey(entry.value(QLatin1String("notes")))))
            out.append(rowId + u'/' + paymentKey(p));
    }
    if (!out.isEmpty() || newListed || !json::isPresent(marks.value(kPaidBefore)))
        return out;
    const Money grown = amountOf(row, QStringLiteral("paid_amount")) - json::money(marks.value(kPaidBefore));
    if (grown == amount)
        out.append(rowId + QStringLiteral("/paid"));
    else if (grown > amount)
        out << rowId + QStringLiteral("/paid") << rowId + QStringLiteral("/paid+");
    return out;
}

} // namespace

QJsonArray mergeFetched(const QJsonArray &server, const QJsonArray &cache, const QSet<QString> &recent, MarkBook &marks,
                        QStringList *settledOut, const QSet<QString> &own)
{
    const auto unconfirmed = [&](const QJsonObject &e) {
        const QString r = refOf(e);
        return !r.isEmpty() && (isPending(e) || recent.contains(r));
    };
    QSet<QString> serverRefs, serverIds;
    QHash<QString, QString> idByRef; // a row echoing a new kasbon's reference: its id there
    QHash<QString, QJsonObject> rowById;
    for (const QJsonValue &v : server) {
        const QJsonObject row = v.toObject();
        const QString id = json::text(row.value(QLatin1String("id")));
        serverIds.insert(id);
        rowById.insert(id, row);
        if (const QString r = refOf(row); !r.isEmpty()) {
            serverRefs.insert(r);
            idByRef.insert(r, id);
        }
        for (const QJsonValue &p : row.value(QLatin1String("repayments")).toArray())
            if (const QString r = refOf(p.toObject()); !r.isEmpty())
                serverRefs.insert(r);
    }

    // What each write that went out (or is on its way) may be in the list, by its reference.
    QHash<QString, QStringList> candidates;
    const auto claim = [&](const QString &r, const QStringList &c) { candidates.insert(r, c); };
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        QString id = json::text(rec.value(QLatin1String("id")));
        if (unconfirmed(rec) && !serverRefs.contains(refOf(rec))) {
            if (!isUnsure(rec))
                continue; // never left, or taken by the server already
            QStringList c;
            const QSet<QString> seen = textSet(markOf(marks, rec, kSeenBefore));
            for (const QJsonValue &s : server) {
                const QJsonObject row = s.toObject();
                const QString rowId = json::text(row.value(QLatin1String("id")));
                if (!seen.contains(rowId) && !own.contains(rowId) && createLooksLike(rec, row))
                    c.append(rowId);
            }
            claim(refOf(rec), c);
            continue;
        }
        if (unconfirmed(rec))
            id = idByRef.value(refOf(rec), id);
        const auto row = rowById.constFind(id);
        if (row == rowById.cend())
            continue;
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray()) {
            const QJsonObject e = p.toObject();
            if (unconfirmed(e) && !serverRefs.contains(refOf(e)) && (isUnsure(e) || !isPending(e)))
                claim(refOf(e), paymentCandidates(*row, e, marks.value(refOf(e)), own));
        }
    }
    const auto lookAlikes = [&](const QString &r) { return int(candidates.value(r).size()); };
    // A waiting write after this list: what it was seen beside, and whether it counts.
    const auto stillWaiting = [&](const QJsonObject &e) {
        if (!isPending(e))
            return e;
        const QString r = refOf(e);
        if (const int n = lookAlikes(r); n > 0) {
            QJsonObject &m = marks[r];
            m.insert(kLookAlikes, n);
            m.insert(kLookAlikeKeys, QJsonArray::fromStringList(candidates.value(r)));
        } else if (const auto m = marks.find(r); m != marks.end()) {
            m->remove(kLookAlikes);
            m->remove(kLookAlikeKeys);
        }
        return e;
    };

    QJsonArray merged;
    QHash<QString, QList<QJsonObject>> repaymentsById; // newest first, as held
    QHash<QString, Money> settledPaidById;            // payments this list settled, by note
    QList<QString> order;
    QHash<QString, QJsonObject> holders;
    for (const QJsonValue &v : cache) {
        const QJsonObject rec = v.toObject();
        QString id = json::text(rec.value(QLatin1String("id")));
        if (unconfirmed(rec)) {
            const bool echoed = serverRefs.contains(refOf(rec));
            if (echoed && isPending(rec)) {
                if (settledOut)
                    settledOut->append(refOf(rec));
                continue; // the server's row stands for it
            }
            const bool confirmedThere = echoed || (!isPending(rec) && serverIds.contains(id));
            if (!confirmedThere) {
                merged.append(stillWaiting(rec)); // with whatever waits on it
                continue;
            }
            // The server's row stands for it now; a payment taken on it meanwhile goes onto that row.
            id = idByRef.value(refOf(rec), id);
        }
        for (const QJsonValue &p : rec.value(QLatin1String("repayments")).toArray()) {
            const QJsonObject e = p.toObject();
            if (!unconfirmed(e))
                continue;
            const bool listed = serverRefs.contains(refOf(e))
                                || (!isPending(e) && lookAlikes(refOf(e)) > 0);
            if (listed) {
                if (isPending(e)) {
                    if (settledOut)
                        settledOut->append(refOf(e));
                    settledPaidById[id] += json::money(e.value(QLatin1String("amount")));
                }
                continue;
            }
            if (!repaymentsById.contains(id)) {
                order.append(id);
                holders.insert(id, rec);
            }
            repaymentsById[id].append(e);
        }
    }
    for (const QJsonValue &v : server) {
        QJsonObject row = v.toObject();
        const QString id = json::text(row.value(QLatin1String("id")));
        const auto held = repaymentsById.take(id);
        for (auto it = held.crbegin(); it != held.crend(); ++it) {
            QJsonObject e = stillWaiting(*it);
            e.remove(kStatusBefore); // the server's row is what a refusal goes back to
            if (const QJsonValue before = markOf(marks, e, kPaidBefore);
                isPending(e) && json::isPresent(before) && settledPaidById.contains(id))
                marks[refOf(e)].insert(kPaidBefore, (json::money(before) + settledPaidById.value(id)).toJson());
            row = isHeld(e, marks) ? holdRepayment(row, e) : applyRepayment(row, e);
        }
        merged.append(row);
    }
    // A record the server no longer lists keeps the payment that waits for it.
    for (const QString &id : order)
        if (repaymentsById.contains(id))
            merged.append(holders.value(id));
    return merged;
}

QString lookAlikeNote(int count, bool wasMissing)
{
    const bool one = count <= 1;
    QString note = QStringLiteral("Server mencatat ") + QString::number(std::max(count, 1))
                   + (one ? QStringLiteral(" catatan serupa; mungkin itu catatan ini, mungkin catatan kasir lain.")
                          : QStringLiteral(" catatan serupa; mungkin salah satunya catatan ini, mungkin semuanya catatan "
                                           "kasir lain."));
    if (wasMissing)
        note += one ? QStringLiteral(" Catatan serupa itu baru muncul setelah pemeriksaan sebelumnya tidak menemukannya: "
                                     "bisa jadi catatan ini tersimpan terlambat, atau catatan lain.")
                    : QStringLiteral(" Catatan-catatan serupa itu baru muncul setelah pemeriksaan sebelumnya tidak "
                                     "menemukannya: bisa jadi salah satunya catatan ini yang tersimpan terlambat, atau "
                                     "semuanya catatan lain.");
    return note + (one ? QStringLiteral(" Pilih \"Sudah Tercatat\" bila benar, \"Kirim Ulang\" bila bukan.")
                       : QStringLiteral(" Pilih \"Sudah Tercatat\" bila salah satunya benar, \"Kirim Ulang\" bila "
                                        "bukan."));
}

} // namespace kasbon
