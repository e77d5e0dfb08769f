#include "TableRoad.h"

#include "Guarded.h"
#include "SessionContext.h"

TableRoad::TableRoad(const QString &subject, const QString &road, QObject *parent)
    : QObject(parent), m_write(new TableWrite(subject, road, this))
{
    connect(m_write, &TableWrite::changed, this, [this] {
        // On its way and now idle: answered, its answer read right after.
        if (m_sending && m_write->idle())
            m_answering = true;
        m_sending = m_write->sending();
        emit changed();
    });
}

void TableRoad::setSession(SessionContext *session)
{
    m_session = session;
    emit changed();
}

bool TableRoad::close()
{
    if (busy())
        return false;
    m_done = false;
    if (m_open) {
        m_open = false;
        emit changed();
        emit closed();
    }
    return true;
}

void TableRoad::settle()
{
    m_done = true;
    m_open = false;
    emit changed();
    emit closed();
}

QCoro::Task<void> TableRoad::findReceipt(pos::ExpectedSale expected)
{
    m_finding = true;
    emit changed();
    const ApiRequest server = TableWrite::serverOf(m_session);
    const QDateTime local = m_write->sentAt(), remote = m_write->serverSentAt();
    const pos::SaleLook look = co_await guarded(this, pos::findTableSale(this, server, m_shift, expected, local, remote));
    m_finding = false;
    // A sale another unsettled write of the till may have stored is never this receipt's alone.
    QStringList others;
    for (const QList<pos::OtherWrite> &l : look.alsoFits)
        for (const QString &label : pos::labelsOf(l))
            if (!others.contains(label))
                others.append(label);
    m_receiptDoubt = others.join(QStringLiteral("; "));
    if (look.outcome == pos::SaleLook::Outcome::Found) {
        pos::saleSeen(m_shift, look.found().value(QLatin1String("id")));
        receiptFound(look.found());
        co_return;
    }
    settle();
    receiptUnknown();
}
