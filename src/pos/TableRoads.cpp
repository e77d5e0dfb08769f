#include "TableRoads.h"

#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "PendingWrites.h"
#include "SessionContext.h"
#include "TableWriteEnd.h"
#include "WriteNotices.h"

#include "core/Logging.h"

TableRoads::TableRoads(QObject *parent)
    : QObject(parent), m_orders(new TableOrderWrites(this)), m_payment(new TablePayment(this)),
      m_split(new SplitBill(this)), m_heldTable(new HeldTable(this))
{
    for (TableWrite *w : writes())
        connect(w, &TableWrite::changed, this, &TableRoads::changed);
    // Settled: the next write waiting its turn comes back.
    connect(this, &TableRoads::changed, this, [this] {
        if (!busy() && !m_asideTimer.isActive())
            armAside();
    });
    // Its stored sale looked for after a lost answer holds the table too.
    connect(m_payment, &TablePayment::changed, this, &TableRoads::changed);
    connect(m_split, &SplitBill::changed, this, &TableRoads::changed);
    for (TableWrite *w : writes()) {
        connect(w, &TableWrite::putAside, this, &TableRoads::armAside);
        connect(w, &TableWrite::heldByOther, this, [this](const QString &road, const QString &scope) {
            if (const auto held = PendingWrites(LocalStore::instance()).load(road, scope))
                m_heldTable->show(*held);
        });
    }
    connect(&m_asideTimer, &DueTimer::timeout, this, &TableRoads::asideDue);
}

std::optional<QDateTime> TableRoads::nextAside() const
{
    std::optional<QDateTime> due;
    for (TableWrite *w : writes())
        if (const auto d = w->asideDue())
            due = due ? std::min(*due, *d) : *d;
    return due;
}

void TableRoads::armAside()
{
    if (!nextAside()) {
        m_asideTimer.stop();
        return;
    }
    m_asideTimer.start([this] {
        const auto due = nextAside();
        return due ? Clock::now().msecsTo(*due) : 0;
    });
}

void TableRoads::asideDue()
{
    // Another table write on its way or unsettled, or a sheet in use over the terminal (the next
    // payment's receipt): it comes back once that is done, and says once that it is due.
    if (busy() || m_held) {
        std::optional<PendingWrite> due;
        for (TableWrite *w : writes())
            if (const auto a = w->earliestAside(); a && (!due || a->backAt() < due->backAt()))
                due = a;
        if (due && due->back() && due->key != m_toldDue) {
            m_toldDue = due->key;
            emit asideWaiting(pos::asideDueNotice(due->description()));
        }
        m_asideTimer.startIn(1000);
        return;
    }
    m_toldDue.clear(); // set aside again later, it is told of again
    if (TableWrite *w = restore())
        emit asideBack(w);
    else
        armAside();
}

void TableRoads::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    // Released: one due meanwhile comes back now.
    if (!held && !busy())
        armAside();
}

QString TableRoads::asideNote(qint64 tableId) const
{
    const auto held = pos::heldBy(owner(), tableId);
    if (!held || !held->setAside() || !(held->owner() == owner()))
        return {};
    return UnsettledWrite::setAsideText(held->what, held->backAt());
}

QList<TableWrite *> TableRoads::writes() const
{
    return m_orders->writes() + QList<TableWrite *>{m_payment->write(), m_split->write()};
}

TableWrite *TableRoads::unsettled() const
{
    for (TableWrite *w : writes())
        if (w->unsettled())
            return w;
    return nullptr;
}

bool TableRoads::busy() const
{
    return m_orders->busy() || m_payment->busy() || m_split->busy();
}

void TableRoads::setSession(SessionContext *session)
{
    m_session = session;
    m_payment->setSession(session);
    m_split->setSession(session);
    m_heldTable->setSession(session);
    ownersChanged();
}

void TableRoads::setShift(qint64 shiftId, std::optional<qint64> branchId)
{
    m_shiftId = shiftId;
    m_branchId = branchId;
    ownersChanged();
}

void TableRoads::ownersChanged()
{
    // Each write is its server's, its cashier's and its shift's.
    const WriteOwner me = owner();
    const QString name = m_session ? json::text(m_session->userRecord().value(QLatin1String("name"))) : QString();
    m_payment->setShift({me.server, m_shiftId, m_branchId});
    m_split->setShift({me.server, m_shiftId, m_branchId});
    m_heldTable->setOwner(me);
    for (TableWrite *w : writes())
        if (w->idle())
            w->setOwner(me, name);
}

WriteOwner TableRoads::owner() const
{
    const QString server = m_session ? m_session->apiBase() : QString();
    return {server, m_session ? WriteOwner::userOf(m_session->userRecord()) : QString(), m_shiftId};
}

TableWrite *TableRoads::restore()
{
    // One at a time, on its own table's page: one left on its way first, then the earliest due,
    // whatever road it is on (each road's nextKept orders its own the same way). Each other one
    // waiting is filed aside (its table held) and comes back once this one is settled.
    const auto before = [](const PendingWrite &a, const PendingWrite &b) {
        if (a.setAside() != b.setAside())
            return !a.setAside();
        if (a.setAside() && a.backMono() != b.backMono())
            return a.backMono() < b.backMono();
        return a.sentAt < b.sentAt;
    };
    TableWrite *first = nullptr;
    std::optional<PendingWrite> firstKept;
    QList<PendingWrite> others;
    for (TableWrite *w : writes()) {
        const auto k = w->idle() ? w->nextKept() : std::nullopt;
        if (!k)
            continue;
        if (firstKept && !before(*k, *firstKept)) {
            others.append(*k);
            continue;
        }
        if (firstKept)
            others.append(*firstKept);
        first = w;
        firstKept = k;
    }
    for (const PendingWrite &k : std::as_const(others))
        if (!k.setAside()
            && !UnsettledWrite::fileAside(k, QStringLiteral("table:") + QString::number(pos::tableOfWrite(k)) + u'/'
                                                + PendingWrite::asidePlace(k.key)))
            qCWarning(lcPos) << "A table write waiting its turn could not be filed aside";
    if (first == m_payment->write())
        m_payment->restore();
    else if (first == m_split->write())
        m_split->restore();
    else if (first)
        first->restore(m_session ? m_session->token() : QString());
    armAside();
    return first && !first->idle() ? first : nullptr;
}
