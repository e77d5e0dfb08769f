#include "HeldTable.h"

#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "SessionContext.h"
#include "TableWrite.h"
#include "WriteNotices.h"

#include "core/Logging.h"

namespace {

const QString kHeldCheckLabel = QStringLiteral("Periksa");
const QString kHeldOursLabel = QStringLiteral("Ya, Transaksi Ini");

QJsonObject roadContext(const PendingWrite &w)
{
    return w.context.value(QLatin1String("road")).toObject();
}

// The order the write acted on, as its owner knew it (none for a new order).
QJsonObject actedOn(const PendingWrite &w)
{
    const QJsonObject c = roadContext(w);
    if (w.road == TableWrite::storeRoad(QStringLiteral("pay")))
        return c.value(QLatin1String("bill")).toObject().value(QLatin1String("order")).toObject();
    if (w.road == TableWrite::storeRoad(QStringLiteral("split")))
        return c.value(QLatin1String("order")).toObject();
    if (w.road == TableWrite::storeRoad(QStringLiteral("cancel")))
        return {{QStringLiteral("id"), c.value(QLatin1String("order_id"))}};
    return {};
}

} // namespace

HeldTable::HeldTable(QObject *parent) : QObject(parent) {}

void HeldTable::setSession(SessionContext *session)
{
    m_session = session;
}

std::optional<bool> HeldTable::seenIn(const PendingWrite &w, const pos::TableOrderRead &read)
{
    const QJsonObject c = roadContext(w);
    const QJsonArray items = c.value(QLatin1String("items")).toArray();
    if (w.road == TableWrite::storeRoad(QStringLiteral("pay")))
        return pos::orderClosedSeen(actedOn(w).value(QLatin1String("id")), read);
    if (w.road == TableWrite::storeRoad(QStringLiteral("cancel")))
        return pos::orderClosedSeen(c.value(QLatin1String("order_id")), read);
    if (w.road == TableWrite::storeRoad(QStringLiteral("split")))
        return pos::splitSeen(actedOn(w).value(QLatin1String("id")), c.value(QLatin1String("lines")).toArray(), read, items);
    if (w.road == TableWrite::storeRoad(QStringLiteral("place")))
        return pos::placedSeen(read, items);
    if (w.road == TableWrite::storeRoad(QStringLiteral("add")))
        return pos::itemsAddedSeen(c.value(QLatin1String("lines_before")).toArray(), read, items);
    return std::nullopt;
}

QString HeldTable::whose(const PendingWrite &w, const WriteOwner &me)
{
    const auto o = w.owner();
    if (o && o->user == me.user)
        return o->shiftId == me.shiftId ? QStringLiteral("Anda") : QStringLiteral("Anda (shift lain)");
    const QString name = json::text(w.context.value(QLatin1String("by"))).trimmed();
    if (!name.isEmpty())
        return name;
    return QStringLiteral("kasir lain (ID pengguna ") + (o ? o->user : QStringLiteral("?")) + u')';
}

qint64 HeldTable::tableId() const
{
    if (!m_write)
        return 0;
    return json::whole(m_write->context.value(QLatin1String("table")).toObject().value(QLatin1String("id")));
}

void HeldTable::show(const PendingWrite &held)
{
    if (m_stage == Stage::Checking)
        return;
    m_write = held;
    setStage(Stage::Refused);
}

QString HeldTable::notice() const
{
    if (!m_write)
        return {};
    const QString head = pos::heldTableNotice(whose(*m_write, m_me), m_write->description(), m_write->sentAt, false);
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
    return QStringLiteral("Yang dikirim: ") + m_write->description() + QStringLiteral(".\n")
           + pos::confirmRecordText(actedOn(*m_write), *m_shown);
}

QString HeldTable::letGoQuestion() const
{
    if (!m_write)
        return {};
    return QStringLiteral("Transaksi ini milik ") + whose(*m_write, m_me) + QStringLiteral(" (") + m_write->description()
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
    m_stage = s;
    if (s != Stage::Confirming)
        m_shown.reset();
    if (s == Stage::Hidden)
        m_firstGuard.reset();
    else
        m_firstGuard.shown(firstLabel());
    emit changed();
}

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
    if (as == kHeldOursLabel && m_stage == Stage::Confirming)
        settle(QStringLiteral("Transaksi itu sudah tercatat di server. Meja dapat dipakai lagi."));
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
    setStage(Stage::Checking);
    const Clock::Moment lookStart = Clock::moment();
    const qint64 id = tableId();
    ApiRequest get = TableWrite::serverOf(m_session);
    get.path = QStringLiteral("/pos/table-order/") + ApiClient::segment(QString::number(id));
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(get, this));
    const auto read = pos::tableOrderFrom(r);
    if (!reload())
        co_return;
    if (!read) {
        setStage(Stage::CheckFailed);
        co_return;
    }
    emit readBack(id, *read);
    const std::optional<bool> seen = seenIn(*m_write, *read);
    if (seen.value_or(false)) {
        if (m_write->gate.wasMissing()) {
            m_shown = *read;
            m_lookStart = lookStart;
            setStage(Stage::Confirming);
            co_return;
        }
        settle(QStringLiteral("Transaksi itu sudah tercatat di server. Meja dapat dipakai lagi."));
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

void HeldTable::settle(const QString &message)
{
    if (!m_write)
        return;
    const qint64 id = tableId();
    if (!PendingWrites(LocalStore::instance()).remove(m_write->road, m_write->scope)) {
        setStage(Stage::CheckFailed);
        return;
    }
    m_write.reset();
    setStage(Stage::Hidden);
    emit released(id, message);
}

void HeldTable::letGo()
{
    if (m_stage == Stage::Checking || !reload())
        return;
    settle(QStringLiteral("Transaksi meja yang belum pasti dilepaskan. Periksa riwayat transaksi sebelum mengirim lagi."));
}

void HeldTable::dismiss()
{
    if (m_stage == Stage::Checking)
        return;
    m_write.reset();
    setStage(Stage::Hidden);
}
