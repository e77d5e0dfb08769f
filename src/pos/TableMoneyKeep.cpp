/*
 * Stores small JSON records of a table order's money, and marks for tables where an order was
 * placed, as entries of the local store. Both kinds of key grow from a head built for the server,
 * so the same order number on two servers does not share a record. Nothing is cached in memory:
 * each call reads or writes the store.
 */
#include "TableMoneyKeep.h"

#include "Json.h"
#include "LocalStore.h"
#include "LogoutKeeps.h"
#include "ServerAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kPrefix = QStringLiteral("table_money:");
const QString kOrder = QStringLiteral("/order:");
const QString kPlaced = QStringLiteral("/placed:");

const bool keptAtLogout = LogoutKeeps::add(&TableMoneyKeep::keysKeptAtLogout);

QJsonObject toJson(const TableMoney &m)
{
    QJsonObject o{{QStringLiteral("table"), m.tableId},
                  {QStringLiteral("added"), m.added},
                  {QStringLiteral("offset_cents"), m.offset.cents()},
                  {QStringLiteral("note"), m.note}};
    // An absent expected figure leaves its key out, so it reads back as none and not as zero.
    if (m.expected)
        o.insert(QStringLiteral("expected_cents"), m.expected->cents());
    return o;
}

// Cents kept as a whole number; none when missing or not one.
std::optional<Money> centsOf(const QJsonValue &v)
{
    const auto cents = json::wholeOpt(v);
    return cents ? std::optional(Money::fromCents(*cents)) : std::nullopt;
}

} // namespace

// The address is made canonical first, so that its different forms lead to the same records.
// Percent-encoding turns its "/" and ":" into %2F and %3A, which keeps it apart from the "/order:"
// that follows.
TableMoneyKeep::TableMoneyKeep(LocalStore &store, const QString &server)
    : m_store(store),
      m_head(kPrefix + QStringLiteral("server:") + QString::fromLatin1(QUrl::toPercentEncoding(canonicalServer(server))))
{
}

QString TableMoneyKeep::orderKey(qint64 orderId) const
{
    return m_head + kOrder + QString::number(orderId);
}

QString TableMoneyKeep::placedKey(qint64 tableId) const
{
    return m_head + kPlaced + QString::number(tableId);
}

std::optional<TableMoney> TableMoneyKeep::of(qint64 orderId) const
{
    const auto text = m_store.getString(orderKey(orderId));
    if (!text)
        return std::nullopt;
    const QJsonObject o = json::parse(text->toUtf8()).toObject();
    const auto offset = centsOf(o.value(QLatin1String("offset_cents")));
    if (!offset)
        return std::nullopt; // not ours to read: as if nothing were kept
    TableMoney m;
    m.tableId = json::whole(o.value(QLatin1String("table")));
    m.added = o.value(QLatin1String("added")).toArray();
    m.offset = *offset;
    m.expected = centsOf(o.value(QLatin1String("expected_cents")));
    m.note = json::text(o.value(QLatin1String("note")));
    return m;
}

bool TableMoneyKeep::keep(qint64 orderId, const TableMoney &money)
{
    return m_store.setString(orderKey(orderId),
                             QString::fromUtf8(QJsonDocument(toJson(money)).toJson(QJsonDocument::Compact)));
}

void TableMoneyKeep::closedBut(qint64 tableId, qint64 openOrderId)
{
    // With openOrderId 0 this is the key of order 0, so the table's records under other order ids
    // go.
    const QString open = orderKey(openOrderId);
    for (const QString &key : m_store.keysWithPrefix(m_head + kOrder)) {
        if (key == open)
            continue;
        const auto text = m_store.getString(key);
        // The key names the order and not the table, so the table has to be read from the record
        // itself.
        if (text && json::whole(json::parse(text->toUtf8()).toObject().value(QLatin1String("table"))) == tableId)
            m_store.remove(key);
    }
    if (openOrderId == 0)
        m_store.remove(placedKey(tableId));
}

bool TableMoneyKeep::placedOn(qint64 tableId)
{
    return m_store.setInt(placedKey(tableId), 1);
}

bool TableMoneyKeep::takePlaced(qint64 tableId)
{
    if (!m_store.contains(placedKey(tableId)))
        return false;
    // The mark works once: a second call returns false until placedOn sets it again.
    m_store.remove(placedKey(tableId));
    return true;
}

QStringList TableMoneyKeep::keysKeptAtLogout()
{
    // The bare prefix, without a server's head, so the entries of every server are kept.
    return LocalStore::instance().keysWithPrefix(kPrefix);
}
