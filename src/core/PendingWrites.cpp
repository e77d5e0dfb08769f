#include "PendingWrites.h"

#include "Json.h"
#include "LocalStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace {
const QString kPendingPrefix = QStringLiteral("pending_write:");
const QString kSeenPrefix = QStringLiteral("seen_records:");

QString timeText(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime timeOf(const QJsonValue &v)
{
    QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}
} // namespace

QJsonObject PendingWrite::toJson() const
{
    return {{QStringLiteral("road"), road},
            {QStringLiteral("scope"), scope},
            {QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("body"), body},
            {QStringLiteral("sent_at"), timeText(sentAt)},
            {QStringLiteral("server_sent_at"), timeText(serverSentAt)},
            {QStringLiteral("context"), context}};
}

std::optional<PendingWrite> PendingWrite::fromJson(const QJsonObject &o)
{
    PendingWrite w;
    w.road = o.value(QLatin1String("road")).toString();
    w.scope = o.value(QLatin1String("scope")).toString();
    w.key = o.value(QLatin1String("key")).toString().toLatin1();
    w.body = o.value(QLatin1String("body"));
    w.sentAt = timeOf(o.value(QLatin1String("sent_at")));
    w.serverSentAt = timeOf(o.value(QLatin1String("server_sent_at")));
    w.context = o.value(QLatin1String("context")).toObject();
    if (w.road.isEmpty() || w.scope.isEmpty() || w.key.isEmpty() || !w.sentAt.isValid())
        return std::nullopt;
    return w;
}

PendingWrites::PendingWrites(LocalStore &store) : m_store(store) {}

QString PendingWrites::keyOf(const QString &road, const QString &scope)
{
    return kPendingPrefix + road + u'|' + scope;
}

bool PendingWrites::save(const PendingWrite &w)
{
    const QByteArray text = QJsonDocument(w.toJson()).toJson(QJsonDocument::Compact);
    return m_store.setString(keyOf(w.road, w.scope), QString::fromUtf8(text));
}

std::optional<PendingWrite> PendingWrites::load(const QString &road, const QString &scope) const
{
    const auto text = m_store.getString(keyOf(road, scope));
    if (!text)
        return std::nullopt;
    auto w = PendingWrite::fromJson(json::parse(text->toUtf8()).toObject());
    if (!w || w->road != road || w->scope != scope)
        return std::nullopt;
    return w;
}

QList<PendingWrite> PendingWrites::all(const QString &road) const
{
    QStringList keys = m_store.keysWithPrefix(road.isEmpty() ? kPendingPrefix : kPendingPrefix + road + u'|');
    std::sort(keys.begin(), keys.end());
    QList<PendingWrite> out;
    for (const QString &k : keys) {
        const auto text = m_store.getString(k);
        if (!text)
            continue;
        if (auto w = PendingWrite::fromJson(json::parse(text->toUtf8()).toObject()); w && keyOf(w->road, w->scope) == k)
            out.append(*w);
    }
    return out;
}

bool PendingWrites::remove(const QString &road, const QString &scope)
{
    return m_store.remove(keyOf(road, scope));
}

QStringList PendingWrites::keysKeptAtLogout(const LocalStore &store)
{
    return store.keysWithPrefix(kPendingPrefix) + store.keysWithPrefix(kSeenPrefix);
}

SeenRecords::SeenRecords(LocalStore &store, QString scope) : m_store(store), m_key(kSeenPrefix + scope) {}

QSet<qint64> SeenRecords::ids() const
{
    QSet<qint64> out;
    const auto text = m_store.getString(m_key);
    if (!text)
        return out;
    for (const QJsonValue &v : json::parse(text->toUtf8()).toArray())
        if (const auto id = json::wholeOpt(v))
            out.insert(*id);
    return out;
}

bool SeenRecords::add(const QList<qint64> &ids)
{
    QSet<qint64> all = this->ids();
    const qsizetype before = all.size();
    for (qint64 id : ids)
        all.insert(id);
    if (all.size() == before && m_store.contains(m_key))
        return true;
    QList<qint64> sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    QJsonArray arr;
    for (qint64 id : sorted)
        arr.append(id);
    return m_store.setString(m_key, QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
}

bool SeenRecords::clear()
{
    return m_store.remove(m_key);
}
