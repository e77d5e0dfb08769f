#include "TableRoad.h"

#include "Guarded.h"
#include "SessionContext.h"
#include "TableWriteEnd.h"
#include "WriteNotices.h"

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
    m_doneKey = m_write->doneKey();
    const pos::SaleLook look =
        co_await guarded(this, pos::findTableSale(this, server, m_shift, expected, local, remote, m_doneKey));
    m_finding = false;
    // A sale another unsettled write of the till may have stored is never this receipt's alone.
    QStringList others;
    for (const QList<pos::OtherWrite> &l : look.alsoFits)
        for (const QString &label : pos::labelsOf(l))
            if (!others.contains(label))
                others.append(label);
    m_receiptDoubt = others.join(QStringLiteral("; "));
    if (look.outcome == pos::SaleLook::Outcome::Found) {
        pos::endSaleKnown(m_shift, m_doneKey, look.found().value(QLatin1String("id")));
        receiptFound(look.found());
        co_return;
    }
    if (look.outcome == pos::SaleLook::Outcome::Several) {
        // The table stays held until the cashier says which: the write itself is done.
        m_finding = true;
        m_choices = look.matches;
        m_choiceAlso = look.alsoFits;
        m_choiceReason = look.reason;
        emit changed();
        co_return;
    }
    // Failed or not found: its sale is not known, so it stays weighed by every other look.
    settle();
    receiptUnknown();
}

QVariantList TableRoad::receiptChoices() const
{
    return QVariant(pos::saleChoiceRows(m_choices, m_choiceAlso)).toList();
}

QString TableRoad::receiptChoiceText() const
{
    if (m_choices.isEmpty())
        return {};
    if (!m_choiceReason.isEmpty())
        return m_choiceReason;
    // One: the shift could not be read before the send, so it may be a sale made elsewhere.
    return (m_choices.size() == 1
                ? QStringLiteral("Pembayaran ini sudah tercatat di server. Ada transaksi tersimpan yang sama persis, "
                                 "tetapi daftar transaksi shift tidak terbaca sebelum pembayaran dikirim, jadi bisa jadi "
                                 "itu transaksi lain. ")
                : QStringLiteral("Pembayaran ini sudah tercatat di server. Ada beberapa transaksi tersimpan yang sama "
                                 "persis dengan pembayaran ini. "))
           + pos::choosePrompt(m_choices.size());
}

QString TableRoad::noneLabel() const
{
    return pos::noneOfTheseLabel(m_choices.size());
}

void TableRoad::chooseReceipt(int index)
{
    if (index < 0 || index >= m_choices.size())
        return;
    const QJsonObject sale = m_choices.at(index);
    clearChoices();
    pos::endSaleKnown(m_shift, m_doneKey, sale.value(QLatin1String("id")));
    receiptFound(sale);
}

void TableRoad::noReceipt()
{
    if (m_choices.isEmpty())
        return;
    // No receipt, and its sale still unknown: it stays weighed by every other look.
    clearChoices();
    settle();
    receiptUnknown();
}

void TableRoad::clearChoices()
{
    m_choices.clear();
    m_choiceAlso.clear();
    m_choiceReason.clear();
    m_finding = false;
}
