#include "KasbonWrites.h"
#include "KasbonCache.h"
#include "KasbonCacheEdits.h"
#include "KasbonFormInput.h"
#include "KasbonLookAlikes.h"
#include "KasbonMarks.h"
#include "KasbonNotes.h"
#include "KasbonOwnRecords.h"
#include "KasbonRecord.h"
#include "KasbonRefusals.h"
#include "KasbonWaiting.h"
#include "KasbonWriteLife.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Format.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "ServerAddress.h"

#include <QUrl>
#include <algorithm>

namespace kasbon {

namespace {

// Strictly increasing, so pending writes are resent in the order they were made.
qint64 s_lastQueued = 0;

qint64 nextQueuedAt()
{
    s_lastQueued = std::max(Clock::now().toMSecsSinceEpoch(), s_lastQueued + 1);
    return s_lastQueued;
}

QJsonObject result(bool success, const QString &message)
{
    return QJsonObject{{QStringLiteral("success"), success}, {QStringLiteral("message"), message}};
}

// The server said no: its reason, marked as the server's (not a check made here), and kept as a
// refusal notice: the form that sent it may be gone by now. A form still showing dismisses it.
QJsonObject refused(const ApiResult &r, const QJsonObject &user, bool create, const QString &customer)
{
    QJsonObject out = result(false, refusalMessage(r));
    out.insert(QStringLiteral("refused"), true);
    out.insert(QStringLiteral("refusal_id"),
               KasbonRefusals(user).keep(KasbonRefusals::line(create, customer, refusalMessage(r))));
    return out;
}

// A server as the cashier knows it: its host (and port), else the address as kept.
QString serverName(const QString &server)
{
    const QUrl url(canonicalServer(server));
    if (url.host().isEmpty())
        return canonicalServer(server);
    return url.port() < 0 ? url.host() : url.host() + u':' + QString::number(url.port());
}

} // namespace

QCoro::Task<QJsonObject> createKasbon(QString apiBase, QString cashierName, QString customerName, QString customerPhone,
                                      QDateTime dueDate, QString notes, Money amount, QString token,
                                      QJsonObject userRecord)
{
    const KasbonCache whose{apiBase, userRecord};
    if (customerName.trimmed().isEmpty())
        co_return result(false, QStringLiteral("Nama pelanggan wajib diisi."));
    if (!amount.isPositive())
        co_return result(false, QStringLiteral("Nominal Kasbon harus lebih dari 0."));

    const QDateTime now = Clock::now();
    const QString ref = QString::fromLatin1(ApiRequest::newIdempotencyKey());
    const QString itemName = notes.isEmpty() ? QStringLiteral("Catatan Kasbon Manual") : notes;
    QJsonObject record{
        {QStringLiteral("id"), QStringLiteral("KB-") + QString::number(now.toMSecsSinceEpoch())},
        {QStringLiteral("invoice_no"), QStringLiteral("KB/MANUAL/") + now.toString(QStringLiteral("yyyyMMdd")) + u'/'
                                           + QString::number(now.time().msec())},
        {QStringLiteral("contact_id"), QJsonValue()},
        {QStringLiteral("customer_name"), customerName.trimmed()},
        {QStringLiteral("customer_phone"), customerPhone.trimmed()},
        {QStringLiteral("customer_avatar"), QJsonValue()},
        {QStringLiteral("total_amount"), amount.toJson()},
        {QStringLiteral("paid_amount"), 0},
        {QStringLiteral("remaining_amount"), amount.toJson()},
        {QStringLiteral("status"), QStringLiteral("unpaid")},
        {QStringLiteral("created_at"), isoLocal(now)},
        {QStringLiteral("due_date"), isoLocal(dueDate)},
        {QStringLiteral("notes"), notes.isEmpty() ? QStringLiteral("Pencatatan Kasbon Manual Kasir (") + cashierName + u')' : notes},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("name"), itemName},
                                                         {QStringLiteral("qty"), 1},
                                                         {QStringLiteral("price"), amount.toJson()}}}},
        {QStringLiteral("repayments"), QJsonArray()},
        {kClientRef, ref},
        {kSyncStatus, kPending},
        {kQueuedAt, nextQueuedAt()}};
    const bool sending = !token.isEmpty() && !apiBase.isEmpty();
    // Its marks: kept with its life in the store once it is filed.
    QJsonObject marks;
    // What the server lists right before it goes out: only a row missing from it can be this
    // one, whatever its day says. Without it, a look-alike never settles it alone.
    if (sending && !co_await listedNow(apiBase, token, userRecord))
        marks.insert(kUnreadBefore, true);
    QJsonArray cache = whose.notes();
    if (sending)
        markGoingOut(record, marks);
    marks.insert(kSeenBefore, lookAlikeIds(cache, record)); // none of these can be it
    cache.prepend(record);
    whose.keep(cache);
    noteWrite(ref);

    QJsonObject out = result(true, QStringLiteral("Kasbon baru berhasil dicatat!"));
    const QString customer = customerName.trimmed();
    if (!sending) {
        out.insert(QStringLiteral("message"), pendingWriteMessage(true, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
        out.insert(QStringLiteral("kasbon"), record);
        co_return out;
    }
    out.insert(kClientRef, ref);
    if (!fileWrite(apiBase, whose, Waiting{true, QStringLiteral("/orders"), customer, record, record, marks})) {
        editWrite(whose, ref, [](QJsonObject &e) { markNotSent(e, {}); });
        out.insert(QStringLiteral("message"), pendingWriteMessage(true, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
        out.insert(QStringLiteral("kasbon"), record);
        co_return out;
    }
    noteSend(ref);
    const ApiResult r = co_await postWrite(apiBase, QStringLiteral("/orders"), token, createBody(record, userRecord), ref);
    switch (classifyWrite(r)) {
    case WriteOutcome::Accepted:
        forgetFiled(ref);
        out.insert(QStringLiteral("kasbon"), confirmCreate(whose, ref, r));
        break;
    case WriteOutcome::Refused:
        forgetFiled(ref);
        refuseCreate(whose, ref);
        co_return refused(r, userRecord, true, customerName.trimmed());
    case WriteOutcome::Pending:
        if (!wentOut(r)) {
            forgetFiled(ref);
            editWrite(whose, ref, [](QJsonObject &e) { markNotSent(e, {}); });
        }
        out.insert(QStringLiteral("message"),
                   pendingWriteMessage(true, customer, amount, wentOut(r) ? WaitState::Unsure : WaitState::NotSent));
        out.insert(kPending, true);
        out.insert(QStringLiteral("went_out"), wentOut(r));
        out.insert(QStringLiteral("kasbon"), record);
        break;
    }
    co_return out;
}

QCoro::Task<QJsonObject> repayKasbon(QString apiBase, QString cashierName, QString kasbonId, QString notes,
                                     QString paymentMethod, QString token, Money amount, QJsonObject userRecord)
{
    const KasbonCache whose{apiBase, userRecord};
    const bool sending = !token.isEmpty() && !apiBase.isEmpty();
    QJsonArray cache;
    MarkBook marks;
    qsizetype at = -1;
    // The note and the amount as the cache holds them: nothing goes out, nor is read, for a
    // payment this till can refuse by itself.
    const auto refusal = [&]() -> std::optional<QJsonObject> {
        cache = whose.notes();
        marks = KasbonMarks().book(cache);
        at = -1;
        for (qsizetype i = 0; i < cache.size() && at < 0; ++i)
            if (json::text(cache.at(i).toObject().value(QLatin1String("id"))) == kasbonId)
                at = i;
        if (at < 0 || cache.at(at).toObject().value(kIsSample).toBool())
            return result(false, QStringLiteral("Data Kasbon tidak ditemukan."));
        const QJsonObject record = cache.at(at).toObject();
        if (isUnsure(record))
            return result(false, QStringLiteral("Kasbon ini belum pasti tercatat di server. Pembayaran bisa dicatat setelah dipastikan."));
        if (isPending(record))
            return result(false, QStringLiteral("Kasbon ini belum terkirim ke server. Pembayaran bisa dicatat setelah terkirim."));
        if (!amount.isPositive())
            return result(false, QStringLiteral("Nominal pembayaran harus lebih dari 0."));
        const Money remaining = owedAfterWaiting(record, marks); // what waits on it is not to be paid twice
        if (settledAmount(amount, remaining) > remaining)
            return result(false, QStringLiteral("Nominal melebihi sisa piutang (Rp ") + formatRupiah(remaining) + QStringLiteral(")."));
        return std::nullopt;
    };
    if (const auto no = refusal())
        co_return *no;
    // The note as the server lists it right before the payment goes out: a payment missing from
    // it is new, whatever its day says. Without it, a look-alike never settles it alone.
    const bool readBefore = sending && co_await listedNow(apiBase, token, userRecord);
    if (sending)
        if (const auto no = refusal()) // as the server holds it now
            co_return *no;
    const QJsonObject record = cache.at(at).toObject();
    amount = settledAmount(amount, owedAfterWaiting(record, marks)); // "100%" of a remaining with a fraction pays it off

    const QDateTime now = Clock::now();
    const QString ref = QString::fromLatin1(ApiRequest::newIdempotencyKey());
    QJsonObject entry{{QStringLiteral("id"), QStringLiteral("REP-") + QString::number(now.toMSecsSinceEpoch())},
                      {QStringLiteral("kasbon_id"), kasbonId},
                      {QStringLiteral("invoice_no"), record.value(QLatin1String("invoice_no"))},
                      {QStringLiteral("customer_name"), record.value(QLatin1String("customer_name"))},
                      {QStringLiteral("amount"), amount.toJson()},
                      {QStringLiteral("payment_method"), paymentMethod},
                      {QStringLiteral("created_at"), isoLocal(now)},
                      {QStringLiteral("notes"), notes},
                      {QStringLiteral("cashier_name"), cashierName},
                      {kClientRef, ref},
                      {kSyncStatus, kPending},
                      {kQueuedAt, nextQueuedAt()}};
    // What the note listed before: a list that echoes nothing is read against it.
    QJsonObject entryMarks{{kSeenBefore, listedPaymentKeys(record)}, {kPaidBefore, serverPaid(record, marks).toJson()}};
    if (sending && !readBefore)
        entryMarks.insert(kUnreadBefore, true);
    if (sending)
        markGoingOut(entry, entryMarks);
    QJsonObject updated = applyRepayment(record, entry);
    cache.replace(at, updated);
    whose.keep(cache);
    whose.logRepayment(entry);
    noteWrite(ref);

    const Money left = owedAfterWaiting(updated, marks); // as it will be once this payment settles
    const bool lunas = !left.isPositive();
    QJsonObject out = result(true, lunas ? QStringLiteral("Pelunasan Kasbon ") + json::text(record.value(QLatin1String("customer_name")))
                                               + QStringLiteral(" Berhasil! Status: LUNAS ✨")
                                         : QStringLiteral("Pembayaran cicilan Rp ") + formatRupiah(amount)
                                               + QStringLiteral(" disimpan. Sisa Kasbon Real-time: Rp ") + formatRupiah(left));
    const QString customer = json::text(record.value(QLatin1String("customer_name")));
    if (!sending) {
        out.insert(QStringLiteral("message"), pendingWriteMessage(false, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
    } else if (!fileWrite(apiBase, whose, Waiting{false, paymentsPath(kasbonId), customer, entry, updated, entryMarks})) {
        editWrite(whose, ref, [](QJsonObject &e) { markNotSent(e, {}); });
        markNotSent(entry, {});
        out.insert(QStringLiteral("message"), pendingWriteMessage(false, customer, amount, WaitState::NotSent));
        out.insert(kPending, true);
    } else {
        noteSend(ref);
        const ApiResult r = co_await postWrite(apiBase, paymentsPath(kasbonId), token, repaymentBody(entry, userRecord), ref);
        switch (classifyWrite(r)) {
        case WriteOutcome::Accepted:
            forgetFiled(ref);
            if (const QJsonObject confirmed = confirmRepayment(whose, ref); !confirmed.isEmpty())
                updated = confirmed;
            ownPayment(whose, kasbonId, ref, r, amount);
            dropSyncMarks(entry);
            break;
        case WriteOutcome::Refused:
            forgetFiled(ref);
            refuseRepayment(whose, ref, false);
            co_return refused(r, userRecord, false, json::text(record.value(QLatin1String("customer_name"))));
        case WriteOutcome::Pending:
            if (!wentOut(r)) {
                forgetFiled(ref);
                editWrite(whose, ref, [](QJsonObject &e) { markNotSent(e, {}); });
                markNotSent(entry, {});
            }
            out.insert(QStringLiteral("message"), pendingWriteMessage(false, customer, amount,
                                                                      wentOut(r) ? WaitState::Unsure : WaitState::NotSent));
            out.insert(kPending, true);
            out.insert(QStringLiteral("went_out"), wentOut(r));
            break;
        }
    }
    out.insert(kClientRef, ref);
    out.insert(QStringLiteral("remaining_amount"), left.toJson());
    out.insert(QStringLiteral("is_lunas"), lunas);
    out.insert(QStringLiteral("kasbon"), updated);
    out.insert(QStringLiteral("repayment"), entry);
    co_return out;
}

QCoro::Task<ResendOutcome> lookForWrite(QString apiBase, QString token, QJsonObject user, QString ref)
{
    co_return co_await resendWrite(apiBase, token, user, ref, false, false);
}

QCoro::Task<ResendOutcome> resendWrite(QString apiBase, QString token, QJsonObject userRecord, QString ref,
                                       bool notTheLookAlikes, bool send)
{
    const KasbonCache whose{apiBase, userRecord};
    // The write as the cache holds it now, with its marks.
    const auto waitingNow = [&whose, &ref] {
        const QJsonArray notes = whose.notes();
        return findWaiting(notes, ref, KasbonMarks().book(notes));
    };
    if (token.isEmpty() || apiBase.isEmpty() || ref.isEmpty() || isSending(ref) || isChecking(ref) || !waitingNow()
        || !filedHere(ref, whose))
        co_return ResendOutcome::NotWaiting;
    // Look first: the first send may be on the server although its answer never came.
    setChecking(ref, true);
    const Clock::Moment lookStart = Clock::moment();
    const KasbonList look = co_await fetchNotes(apiBase, QString(), QStringLiteral("all"), token, userRecord);
    setChecking(ref, false);
    if (look.source != KasbonList::Source::Server)
        co_return ResendOutcome::LookFailed;
    // Read now, not from what a list showed: the look or another send may have settled it.
    auto waiting = waitingNow();
    if (!waiting)
        co_return ResendOutcome::OnServer;
    if (isSending(ref))
        co_return ResendOutcome::NotWaiting;
    if (isHeld(waiting->entry, {{ref, waiting->marks}})) {
        if (!notTheLookAlikes)
            co_return ResendOutcome::LookAlikes;
        // The cashier's word: the look-alikes listed are others' records, never this write; so
        // this look found nothing of it.
        const QString rowPrefix = json::text(waiting->record.value(QLatin1String("id"))) + u'/';
        const Money paidNow = serverPaid(waiting->record, KasbonMarks().book(QJsonArray{waiting->record}));
        // What the payments ruled out added to the note's paid amount is theirs, not this one's:
        // a later list never asks about them again as the note's grown total.
        const Money ruledOut = waiting->create ? Money() : listedPaid(waiting->record, waiting->marks.value(kLookAlikeKeys).toArray());
        KasbonMarks().change(whose, ref, [&](QJsonObject &e) {
            QJsonArray seen = e.value(kSeenBefore).toArray();
            bool grownTotal = false;
            for (const QJsonValue &k : e.value(kLookAlikeKeys).toArray()) {
                QString key = k.toString();
                if (!waiting->create && key.startsWith(rowPrefix))
                    key = key.mid(rowPrefix.size());
                if (!waiting->create && key.startsWith(QLatin1String("paid"))) {
                    e.insert(kPaidBefore, paidNow.toJson()); // its note's total grew by another's payment
                    grownTotal = true;
                } else if (!seen.contains(QJsonValue(key))) {
                    seen.append(key);
                }
            }
            if (!grownTotal && ruledOut.isPositive() && json::isPresent(e.value(kPaidBefore)))
                e.insert(kPaidBefore, (json::money(e.value(kPaidBefore)) + ruledOut).toJson());
            e.insert(kSeenBefore, seen);
            e.remove(kLookAlikes);
            e.remove(kLookAlikeKeys);
        });
        if (const auto filed = filedWrite(ref)) {
            UnsettledWrite life = lifeOf(*filed);
            life.lookFoundNothing(lookStart);
        }
        waiting = waitingNow();
        if (!waiting)
            co_return ResendOutcome::OnServer;
    }
    const bool wasUnsure = isUnsure(waiting->entry);
    if (wasUnsure) {
        // Only a look begun late enough, after its latest send, that found nothing: before that
        // the server may still be storing the first one.
        const auto filed = filedWrite(ref);
        if (!filed || !filed->gate.mayResend())
            co_return ResendOutcome::TooEarly;
    }
    if (!send)
        co_return ResendOutcome::Missing; // a look, never a send: the cashier sends it, if at all
    // What the look showed cannot be this send: a list after it is read against that.
    const QJsonArray cache = whose.notes();
    const QJsonObject before = waiting->entry;
    const QJsonValue daysBefore = waiting->marks.value(kSentDays);
    const QJsonArray seen = waiting->create ? lookAlikeIds(cache, waiting->entry) : listedPaymentKeys(waiting->record);
    const QJsonValue paidBefore = serverPaid(waiting->record, KasbonMarks().book(QJsonArray{waiting->record})).toJson();
    const bool create = waiting->create;
    const auto goingOut = [&](QJsonObject &marks) {
        QJsonArray all = marks.value(kSeenBefore).toArray();
        for (const QJsonValue &k : seen)
            if (!all.contains(k))
                all.append(k);
        marks.insert(kSeenBefore, all);
        if (!create)
            marks.insert(kPaidBefore, paidBefore);
    };
    if (wasUnsure) {
        KasbonMarks().change(whose, ref, [&](QJsonObject &marks) { // its marks live with its life in the store
            goingOut(marks);
            markGoingOut(waiting->entry, marks);
        });
    } else {
        // Never filed: its marks go into the store with it, or it stays as it was.
        goingOut(waiting->marks);
        markGoingOut(waiting->entry, waiting->marks);
        if (create)
            waiting->record = waiting->entry;
        if (!fileWrite(apiBase, whose, *waiting))
            co_return ResendOutcome::NotSent;
    }
    noteSend(ref);
    const QJsonObject body = create ? createBody(waiting->record, userRecord) : repaymentBody(waiting->entry, userRecord);
    const ApiResult r = co_await postWrite(apiBase, waiting->path, token, body, ref);
    switch (classifyWrite(r)) {
    case WriteOutcome::Accepted:
        forgetFiled(ref);
        if (create) {
            confirmCreate(whose, ref, r);
        } else {
            confirmRepayment(whose, ref);
            ownPayment(whose, json::text(waiting->record.value(QLatin1String("id"))), ref, r,
                       json::money(waiting->entry.value(QLatin1String("amount"))));
        }
        co_return ResendOutcome::Accepted;
    case WriteOutcome::Refused:
        forgetFiled(ref);
        if (create)
            refuseCreate(whose, ref);
        else
            refuseRepayment(whose, ref, true);
        KasbonRefusals(userRecord).keep(KasbonRefusals::line(create, waiting->customer, refusalMessage(r)));
        co_return ResendOutcome::Refused;
    case WriteOutcome::Pending:
        break;
    }
    if (wentOut(r))
        co_return ResendOutcome::Unknown;
    if (!wasUnsure)
        forgetFiled(ref);
    editWrite(whose, ref, [&](QJsonObject &e) { markNotSent(e, before); });
    KasbonMarks().change(whose, ref, [&](QJsonObject &marks) { // the day it never went out on goes
        if (daysBefore.isUndefined())
            marks.remove(kSentDays);
        else
            marks.insert(kSentDays, daysBefore);
    });
    co_return ResendOutcome::NotSent;
}

bool settleAsStored(const QString &server, const QJsonObject &userRecord, const QString &ref)
{
    const KasbonCache whose{server, userRecord};
    const QJsonArray notes = whose.notes();
    const auto waiting = findWaiting(notes, ref, KasbonMarks().book(notes));
    if (!waiting || !isHeld(waiting->entry, {{ref, waiting->marks}}) || isSending(ref) || isChecking(ref) || !filedHere(ref, whose))
        return false;
    // What the cashier took for it is the till's own now: never a look-alike of another write.
    QStringList taken;
    for (const QJsonValue &k : waiting->marks.value(kLookAlikeKeys).toArray())
        if (const QString key = k.toString(); !key.endsWith(QLatin1String("/paid")) && !key.endsWith(QLatin1String("/paid+")))
            taken.append(key);
    keepOwn(whose, waiting->create ? kOwnKasbon : kOwnPayment, taken);
    if (!waiting->create) // its note's paid amount holds it now
        raisePaidBefore(whose, json::text(waiting->record.value(QLatin1String("id"))), ref,
                        json::money(waiting->entry.value(QLatin1String("amount"))));
    forgetFiled(ref);
    dropWaiting(whose, *waiting, ref); // the server's row stands for it
    return true;
}

QList<UnsentWrite> waitingWrites(const QString &server, const QJsonObject &user)
{
    const QJsonArray notes = KasbonCache(server, user).notes();
    QList<UnsentWrite> out = unsentWrites(notes, KasbonMarks().book(notes));
    for (UnsentWrite &w : out) {
        w.mayResend = !w.wentOut;
        if (!w.wentOut)
            continue;
        if (const auto filed = filedWrite(w.ref)) {
            w.lookDue = filed->gate.lookDue();
            const Clock::Moment now = Clock::moment();
            w.lookDueMono = now.mono + filed->gate.msUntilDue(now);
            w.sentAt = filed->gate.sentAt();
            w.wasMissing = filed->gate.wasMissing();
            w.mayResend = filed->gate.mayResend();
        }
    }
    // This user's writes kept for another server: only that server can tell whether it holds one.
    const QString me = WriteOwner::userOf(user);
    for (const PendingWrite &p : PendingWrites(LocalStore::instance()).all()) {
        const auto owner = p.owner();
        if (!isKasbonRoad(p.road) || !owner || owner->user != me || WriteOwner::sameServer(owner->server, server))
            continue;
        UnsentWrite w;
        w.ref = QString::fromLatin1(p.key);
        w.create = p.road == kCreateRoad;
        w.customer = p.place;
        w.amount = p.amount.value_or(Money());
        w.createdAt = isoLocal(p.sentAt.toLocalTime());
        w.queuedAt = p.sentAt.toMSecsSinceEpoch();
        w.wentOut = true;
        w.elsewhere = serverName(owner->server);
        out.append(w);
    }
    return out;
}

} // namespace kasbon
