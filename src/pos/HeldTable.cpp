/*
 * Takes one write that holds a table from refusal to its end. show opens the box, look reads the
 * table from the server, and the answer settles the write, asks the cashier to confirm it, or
 * leaves it at NotSeen or CheckFailed. m_write is a copy of the stored write, refreshed by reload
 * because the store can change meanwhile. Both endings, shown done and let go, pass through
 * settle, which emits released; dismiss drops the copy alone.
 */
#include "HeldTable.h"

#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LetGoNotices.h"
#include "LocalStore.h"
#include "SessionContext.h"
#include "TableWriteEnd.h"
#include "UnsettledWrite.h"
#include "WriteNotices.h"

#include "core/Logging.h"

namespace {

const QString kHeldCheckLabel = QStringLiteral("Periksa");
const QString kHeldOursLabel = QStringLiteral("Ya, Transaksi Ini");

} // namespace

HeldTable::HeldTable(QObject *parent) : QObject(parent) {}

void HeldTable::setSession(SessionContext *session)
{
    m_session = session;
}

qint64 HeldTable::tableId() const
{
    if (!m_write)
        return 0;
    return pos::tableOfWrite(*m_write);
}

void HeldTable::show(const PendingWrite &held)
{
    // look is suspended during Checking and goes on with m_write afterwards; swapping the write
    // now would judge the new one by a read of the old one's table.
    if (m_stage == Stage::Checking)
        return;
    m_write = held;
    setStage(Stage::Refused);
}

QString HeldTable::notice() const
{
    if (!m_write)
        return {};
    const QString head = pos::heldTableNotice(pos::whoseWrite(*m_write, m_me), m_write->description(), m_write->sentAt, false);
    // A refused let-go leaves the stage as it was, so its reason takes the place of the stage's
    // text until setStage clears it.
    if (!m_refusal.isEmpty())
        return head + u' ' + m_refusal;
    switch (m_stage) {
    case Stage::Refused:
        return head + QStringLiteral(" Periksa pesanan meja untuk memastikannya, atau lepaskan transaksi itu.");
    case Stage::Checking:
        return head + QStringLiteral(" Memeriksa pesanan meja di server...");
    case Stage::NotSeen:
        return head + QStringLiteral(" Pesanan meja belum menunjukkannya; server mungkin masih memprosesnya. Periksa lagi "
                                     "nanti, atau lepaskan bila sudah dipastikan tidak tercatat.");
    case Stage::CheckFailed:
        return head + QStringLiteral(" Pesanan meja tidak dapat diperiksa. Periksa lagi.");
    case Stage::Confirming:
        return head + QStringLiteral(" Transaksi itu baru terlihat tercatat setelah pemeriksaan sebelumnya tidak "
                                     "menemukannya: bisa jadi itu transaksi tersebut yang tersimpan terlambat, atau "
                                     "transaksi lain. Apakah itu transaksi tersebut?");
    case Stage::Hidden:
        break;
    }
    return {};
}

QString HeldTable::shownRecord() const
{
    if (m_stage != Stage::Confirming || !m_write || !m_shown)
        return {};
    const QJsonObject before = pos::actedOnBy(*m_write);
    // A split payment with an amount covers part of the order, so its record is described against
    // that amount; other writes are compared without one.
    const bool part = m_write->road == pos::tableStoreRoad(QStringLiteral("split")) && m_write->amount;
    return QStringLiteral("Yang dikirim: ") + m_write->description() + QStringLiteral(".\n")
           + (part ? pos::partRecordText(before, *m_shown, *m_write->amount) : pos::confirmRecordText(before, *m_shown));
}

QString HeldTable::letGoQuestion() const
{
    if (!m_write)
        return {};
    return QStringLiteral("Transaksi ini milik ") + pos::whoseWrite(*m_write, m_me) + QStringLiteral(" (") + m_write->description()
           + QStringLiteral(") dan mungkin sudah tercatat di server. Jika dilepas, periksa pesanan meja dan riwayat "
                            "transaksi sebelum mengirim lagi. Lepaskan?");
}

QString HeldTable::firstLabel() const
{
    if (m_stage == Stage::Confirming)
        return kHeldOursLabel;
    return m_stage == Stage::Checking || m_stage == Stage::Hidden ? QString() : kHeldCheckLabel;
}

void HeldTable::setStage(Stage s)
{
    // The stage is set first because firstLabel reads it. The guard is then told the label now on
    // the button, before changed makes the screen read everything again.
    m_stage = s;
    m_refusal.clear();
    // The record is kept for Confirming alone, so look has to fill m_shown before it moves to that
    // stage.
    if (s != Stage::Confirming)
        m_shown.reset();
    if (s == Stage::Hidden)
        m_firstGuard.reset();
    else
        m_firstGuard.shown(firstLabel());
    emit changed();
}

// Replaces the copy with what the store holds now. When nothing is left there the box closes and
// false is returned, and the caller must stop, since m_write is then empty.
bool HeldTable::reload()
{
    // Its owner may have settled it meanwhile (the same till, another sign-in).
    if (m_write)
        m_write = PendingWrites(LocalStore::instance()).load(m_write->road, m_write->scope);
    if (m_write)
        return true;
    setStage(Stage::Hidden);
    return false;
}

void HeldTable::pressFirst()
{
    const QString as = m_firstGuard.pressed();
    // The write ends only if the guard returns the confirming label in the confirming stage. Any
    // other press while Confirming reads the table again.
    if (as == kHeldOursLabel && m_stage == Stage::Confirming)
        settle(QStringLiteral("Transaksi itu sudah tercatat di server. Meja dapat dipakai lagi."), true);
    else if (m_stage != Stage::Checking && m_stage != Stage::Hidden)
        look();
}

void HeldTable::notThisOne()
{
    if (m_stage != Stage::Confirming || !reload())
        return;
    // Not that write's: the read found nothing of it, as its owner's "Bukan" would keep.
    m_write->gate.missing(m_lookStart);
    if (!PendingWrites(LocalStore::instance()).save(*m_write))
        qCWarning(lcPos) << "A look's verdict on a held table could not be kept";
    setStage(Stage::NotSeen);
}

QCoro::Task<void> HeldTable::look()
{
    if (!reload())
        co_return;
    // Set before the request leaves: until the answer comes, this stage turns away show, letGo,
    // dismiss and further presses.
    setStage(Stage::Checking);
    const Clock::Moment lookStart = Clock::moment();
    const qint64 id = tableId();
    ApiRequest get = pos::tableServerOf(m_session);
    get.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(id));
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(get, this));
    const auto read = pos::tableOrderFrom(r);
    // The write may have ended while the request was under way, so it is loaded again before the
    // answer is judged or a verdict is saved.
    if (!reload())
        co_return;
    if (!read) {
        setStage(Stage::CheckFailed);
        co_return;
    }
    // The table's page gets the read whatever it turns out to say about the write.
    emit readBack(id, *read);
    const std::optional<bool> seen = pos::seenIn(*m_write, *read);
    if (seen.value_or(false)) {
        // A record that appears after an earlier look found none may belong to another sale, so
        // the cashier is asked. Without such a look it is taken as this write's and settled at
        // once.
        if (m_write->gate.wasMissing()) {
            m_shown = *read;
            m_lookStart = lookStart;
            setStage(Stage::Confirming);
            co_return;
        }
        settle(QStringLiteral("Transaksi itu sudah tercatat di server. Meja dapat dipakai lagi."), true);
        co_return;
    }
    // Nothing of it: kept as its owner's look would be, so a record shown later is confirmed.
    if (seen) {
        m_write->gate.missing(lookStart);
        if (!PendingWrites(LocalStore::instance()).save(*m_write))
            qCWarning(lcPos) << "A look's verdict on a held table could not be kept";
    }
    setStage(Stage::NotSeen);
}

void HeldTable::settle(const QString &message, bool shownDone)
{
    if (!m_write)
        return;
    // Taken before m_write is cleared, because tableId gives 0 without a write and the steps after
    // the reset still need both.
    const qint64 id = tableId();
    const PendingWrite w = *m_write;
    // Shown done, it ends as its owner's road would end it: a sale it stored stays weighed until
    // the look below (the one its owner's road makes) finds it alone.
    // Let go, a sale it may have stored stays weighed too: never taken alone by a twin. Its
    // owner's notice goes with it or neither does: a let-go nobody is told of would leave its
    // cashier unaware that a payment of theirs may be stored.
    LocalStore &store = LocalStore::instance();
    const bool ended = shownDone ? pos::endShownDone(w)
                                 : store.transaction([&] { return PendingWrites(store).letGo(w) && tellOwner(w, false); });
    if (!ended && !shownDone) {
        // changed is emitted directly here, since going through setStage would wipe the refusal
        // just written.
        m_refusal = UnsettledWrite::letGoRefusedText(QStringLiteral("Transaksi"));
        emit changed();
        return;
    }
    if (!ended) {
        // The write stays in hand, so a later press can read the table and try to end it again.
        setStage(Stage::CheckFailed);
        return;
    }
    // The write has already ended, so a lost notice is logged and does not bring it back.
    if (shownDone && !tellOwner(w, true))
        qCWarning(lcPos) << "A notice for the owner of a write ended here could not be kept";
    // Cleared and hidden before released goes out, so whoever hears the signal finds this box
    // already closed.
    m_write.reset();
    setStage(Stage::Hidden);
    emit released(id, message);
    if (const auto done = shownDone ? pos::doneWrite(w.key) : std::nullopt)
        pos::lookForDoneSale(this, pos::tableServerOf(m_session), *done);
}

bool HeldTable::tellOwner(const PendingWrite &w, bool shownDone) const
{
    // Its owner, on this till's next screen of theirs, learns who ended it and what was found.
    const auto owner = w.owner();
    // True means no notice is owed, which keeps the let-go transaction in settle from failing over
    // one's own write or one without an owner.
    if (!owner || owner->user == m_me.user)
        return true;
    LetGoNotice n;
    n.key = w.key;
    n.owner = *owner;
    n.description = w.description();
    n.by = m_session ? json::text(m_session->userRecord().value(QLatin1String("name"))).trimmed() : QString();
    if (n.by.isEmpty())
        n.by = QStringLiteral("kasir lain (ID pengguna ") + m_me.user + u')';
    n.at = Clock::now().toUTC();
    // A let-go reports the last look through the stage, so this has to run before settle hides the
    // box: NotSeen stays NotSeen, CheckFailed becomes NotRead, and a let-go straight from Refused
    // gives NotLooked.
    n.found = shownDone                         ? LetGoNotice::Found::Stored
              : m_stage == Stage::NotSeen       ? LetGoNotice::Found::NotSeen
              : m_stage == Stage::CheckFailed   ? LetGoNotice::Found::NotRead
                                                : LetGoNotice::Found::NotLooked;
    return LetGoNotices(LocalStore::instance()).add(n);
}

void HeldTable::letGo()
{
    // If the write is already gone from the store, reload closes the box and there is nothing left
    // to let go or to tell its owner.
    if (m_stage == Stage::Checking || !reload())
        return;
    settle(QStringLiteral("Transaksi meja yang belum pasti dilepaskan. Periksa riwayat transaksi sebelum mengirim lagi."),
           false);
}

void HeldTable::dismiss()
{
    if (m_stage == Stage::Checking)
        return;
    // Only the copy goes; the stored write is not touched and still holds its table.
    m_write.reset();
    setStage(Stage::Hidden);
}
