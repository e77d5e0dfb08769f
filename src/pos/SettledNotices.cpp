/*
 * Keeps each message as its own JSON entry in the local store, keyed by a shared prefix plus a
 * fresh id, so adding or removing one never rewrites the others. Nothing is cached: a listing
 * scans the prefix, decodes each entry and filters by server and user. Removal needs the id that
 * adding or listing filled in.
 */
#include "SettledNotices.h"

#include "Checkout.h"
#include "Json.h"
#include "LocalStore.h"
#include "LogoutKeeps.h"
#include "PendingWrites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <algorithm>

namespace {

// Entries already stored are found only by this prefix, so changing it would orphan them.
const QString kSettledPrefix = QStringLiteral("table_settled_notice:");

// Registers during static initialisation. The function is handed over, not its result, so the
// store is not read this early.
const bool settledKeptAtLogout = LogoutKeeps::add(&SettledNotices::keysKeptAtLogout);

// The category name is written beside the line because reading back passes it to cartItemFromSent
// separately.
QJsonObject settledToJson(const SettledNotice &n)
{
    QJsonArray items;
    for (const CartItem &i : n.items)
        items.append(QJsonObject{{QStringLiteral("line"), i.toJson()}, {QStringLiteral("category"), i.product.categoryName}});
    QJsonObject o{{QStringLiteral("server"), n.server},
                  {QStringLiteral("user"), n.user},
                  {QStringLiteral("text"), n.text},
                  {QStringLiteral("items"), items},
                  {QStringLiteral("at"), n.at.toUTC().toString(Qt::ISODateWithMs)}};
    if (n.receipt)
        o.insert(QStringLiteral("receipt"), *n.receipt);
    return o;
}

// The id comes from the store key, not the JSON.
std::optional<SettledNotice> settledFromJson(const QString &id, const QJsonObject &o)
{
    SettledNotice n;
    n.id = id;
    n.server = json::text(o.value(QLatin1String("server")));
    n.user = json::text(o.value(QLatin1String("user")));
    n.text = json::text(o.value(QLatin1String("text")));
    n.at = QDateTime::fromString(json::text(o.value(QLatin1String("at"))), Qt::ISODateWithMs);
    if (o.value(QLatin1String("receipt")).isObject())
        n.receipt = o.value(QLatin1String("receipt")).toObject();
    for (const QJsonValue &v : o.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = v.toObject();
        n.items.append(pos::cartItemFromSent(item.value(QLatin1String("line")).toObject(),
                                             json::text(item.value(QLatin1String("category")))));
    }
    // Without a text, a user or a readable time the entry could not be shown, matched or sorted.
    if (n.text.isEmpty() || n.user.isEmpty() || !n.at.isValid())
        return std::nullopt;
    return n;
}

} // namespace

SettledNotices::SettledNotices(LocalStore &store) : m_store(store) {}

bool SettledNotices::add(SettledNotice &n)
{
    n.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return m_store.setString(kSettledPrefix + n.id, QString::fromUtf8(QJsonDocument(settledToJson(n)).toJson(QJsonDocument::Compact)));
}

QList<SettledNotice> SettledNotices::of(const QString &server, const QString &user) const
{
    QList<SettledNotice> out;
    for (const QString &k : m_store.keysWithPrefix(kSettledPrefix)) {
        const auto text = m_store.getString(k);
        // Cutting the prefix leaves the id: "table_settled_notice:ab12" gives "ab12".
        const auto n = text ? settledFromJson(k.mid(kSettledPrefix.size()), json::parse(text->toUtf8()).toObject()) : std::nullopt;
        if (n && WriteOwner::sameServer(n->server, server) && n->user == user)
            out.append(*n);
    }
    // Entries with equal times keep the order in which the store listed them.
    std::stable_sort(out.begin(), out.end(), [](const SettledNotice &a, const SettledNotice &b) { return a.at < b.at; });
    return out;
}

bool SettledNotices::remove(const QString &id)
{
    // An empty id would address the bare prefix, which is no entry's key.
    return !id.isEmpty() && m_store.remove(kSettledPrefix + id);
}

QStringList SettledNotices::keysKeptAtLogout()
{
    return LocalStore::instance().keysWithPrefix(kSettledPrefix);
}
