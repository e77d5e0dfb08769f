/*
 * Remembers sets of record ids in the local store, one row per server and list, each holding a
 * sorted JSON array of texts. Factories build the row's key from a shift or a user; the methods
 * then read the whole set, change it in memory and write it back. Because the keys share one
 * prefix, the shifts with kept records and the rows a logout spares are found by prefix search.
 */
#include "OwnRecords.h"

#include "Json.h"
#include "LocalStore.h"
#include "ServerAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>

namespace {
const QString kPrefix = QStringLiteral("own_records:");

// Percent-encoding turns "/" into "%2F" and ":" into "%3A", so an encoded part cannot be mistaken
// for the key's own separators.
QString recordKeyPart(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}
} // namespace

OwnRecords::OwnRecords(LocalStore &store, const QString &server, const QString &list)
    : m_store(store), m_key(kPrefix + QStringLiteral("server:") + recordKeyPart(canonicalServer(server)) + u'/' + list)
{
}

OwnRecords OwnRecords::shiftSales(LocalStore &store, const QString &server, qint64 shiftId)
{
    return OwnRecords(store, server, QStringLiteral("shift:") + QString::number(shiftId) + QStringLiteral("/sales"));
}

QList<qint64> OwnRecords::keptShifts(const LocalStore &store, const QString &server)
{
    const QString head = kPrefix + QStringLiteral("server:") + recordKeyPart(canonicalServer(server))
                         + QStringLiteral("/shift:");
    const QString tail = QStringLiteral("/sales");
    QList<qint64> out;
    for (const QString &key : store.keysWithPrefix(head)) {
        if (!key.endsWith(tail))
            continue;
        bool ok = false;
        // What lies between head and tail is the shift id: "…/shift:12/sales" gives 12. Text that
        // is not a positive number is skipped.
        const qint64 id = QStringView(key).mid(head.size(), key.size() - head.size() - tail.size()).toLongLong(&ok);
        if (ok && id > 0)
            out.append(id);
    }
    // Sorted as numbers, so 9 comes before 10, which key order would reverse.
    std::sort(out.begin(), out.end());
    return out;
}

OwnRecords OwnRecords::ofUser(LocalStore &store, const QString &server, const QString &kind, const QString &user)
{
    return OwnRecords(store, server, QStringLiteral("user:") + recordKeyPart(user) + u'/' + recordKeyPart(kind));
}

QSet<QString> OwnRecords::ids() const
{
    QSet<QString> out;
    const auto text = m_store.getString(m_key);
    if (!text)
        return out;
    for (const QJsonValue &v : json::parse(text->toUtf8()).toArray())
        if (const QString id = json::text(v).trimmed(); !id.isEmpty())
            out.insert(id);
    return out;
}

QSet<qint64> OwnRecords::wholeIds() const
{
    QSet<qint64> out;
    // Ids that json::wholeOpt gives no number for are left out, not reported.
    for (const QString &id : ids())
        if (const auto n = json::wholeOpt(QJsonValue(id)))
            out.insert(*n);
    return out;
}

bool OwnRecords::add(const QStringList &ids)
{
    QSet<QString> all = this->ids();
    const qsizetype before = all.size();
    for (const QString &id : ids)
        if (!id.trimmed().isEmpty())
            all.insert(id.trimmed());
    // Nothing new means no write, and counts as success.
    if (all.size() == before)
        return true;
    QStringList sorted(all.cbegin(), all.cend());
    // A QSet has no stable order; sorting gives the same set the same stored text.
    std::sort(sorted.begin(), sorted.end());
    return m_store.setString(m_key, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(sorted))
                                                          .toJson(QJsonDocument::Compact)));
}

bool OwnRecords::add(const QList<qint64> &ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    return add(texts);
}

bool OwnRecords::clear()
{
    return m_store.remove(m_key);
}

bool OwnRecords::remove(const QSet<QString> &ids)
{
    const QSet<QString> all = this->ids();
    // Ids are compared exactly as given, while the stored ones were trimmed on reading.
    const QSet<QString> left = all - ids;
    if (left.size() == all.size())
        return true;
    // The row is removed rather than stored as "[]", which is not empty text and would still be
    // found by keysWithPrefix().
    if (left.isEmpty())
        return clear();
    QStringList sorted(left.cbegin(), left.cend());
    std::sort(sorted.begin(), sorted.end());
    return m_store.setString(m_key, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(sorted))
                                                          .toJson(QJsonDocument::Compact)));
}

QStringList OwnRecords::keysKeptAtLogout(const LocalStore &store)
{
    return store.keysWithPrefix(kPrefix);
}
