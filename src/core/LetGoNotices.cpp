/*
 * Stores notices about ended writes and words them for the owner of the write. Each notice is one
 * JSON text in LocalStore, named by a common prefix and the write's key. add() writes it, of()
 * loads all and keeps those of one server and user, shownTo() pairs each text with its key, and
 * acknowledge() takes such a key to remove the entry. At program start the file also registers its
 * keys with LogoutKeeps.
 */
#include "LetGoNotices.h"

#include "Json.h"
#include "LocalStore.h"
#include "LogoutKeeps.h"

#include <QJsonDocument>
#include <algorithm>

namespace {

// Part of the name of each stored entry: with another prefix, notices already on a till would not
// be found.
const QString kLetGoPrefix = QStringLiteral("let_go_notice:");

// Here for the side effect of its initializer, which registers the function. It stands below
// kLetGoPrefix because keysKeptAtLogout reads that constant, and constants of one file are built
// in order.
const bool letGoKeptAtLogout = LogoutKeeps::add(&LetGoNotices::keysKeptAtLogout);

// These words are stored and matched again by fromJson. If one were renamed, notices already
// stored with it would read back as NotLooked.
QString letGoFoundName(LetGoNotice::Found f)
{
    switch (f) {
    case LetGoNotice::Found::Stored:
        return QStringLiteral("stored");
    case LetGoNotice::Found::NotSeen:
        return QStringLiteral("not_seen");
    case LetGoNotice::Found::NotRead:
        return QStringLiteral("not_read");
    case LetGoNotice::Found::NotLooked:
        break;
    }
    return QStringLiteral("not_looked");
}

} // namespace

// Only Stored is worded as settled. The other outcomes say the write was let go and send the owner
// to the shift's list of sales, NotSeen expressly before charging the guest again. The time is
// shown in the till's local zone.
QString LetGoNotice::text() const
{
    const QString when = at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // A sale the write stored is its owner's, on the owner's shift: that shift's list of sales
    // is where it shows, whatever the owner's own order history lists.
    const QString where = QStringLiteral("daftar transaksi Shift #") + QString::number(owner.shiftId)
                          + QStringLiteral(" di Riwayat Shift");
    switch (found) {
    case Found::Stored:
        return description + QStringLiteral(" diselesaikan oleh ") + by + QStringLiteral(" pada ") + when
               + QStringLiteral(": pemeriksaannya menemukan transaksi itu sudah tercatat di server. Transaksinya ada di ")
               + where + u'.';
    case Found::NotSeen:
        return description + QStringLiteral(" dilepaskan oleh ") + by + QStringLiteral(" pada ") + when
               + QStringLiteral(": pemeriksaannya belum menemukan transaksi itu tercatat di server. Bila tamu sudah "
                                "membayar, periksa ")
               + where + QStringLiteral(" sebelum menagih lagi.");
    case Found::NotRead:
        return description + QStringLiteral(" dilepaskan oleh ") + by + QStringLiteral(" pada ") + when
               + QStringLiteral(": pesanan meja tidak dapat diperiksa, jadi tidak diketahui apakah sudah tercatat di "
                                "server. Periksa ")
               + where + u'.';
    case Found::NotLooked:
        break;
    }
    return description + QStringLiteral(" dilepaskan oleh ") + by + QStringLiteral(" pada ") + when
           + QStringLiteral(" tanpa diperiksa, jadi tidak diketahui apakah sudah tercatat di server. Periksa ") + where
           + u'.';
}

// The owner goes in as its one scope text, which fromJson hands to WriteOwner::fromScope. The time
// is written in UTC with milliseconds, so a change of time zone does not alter the moment.
QJsonObject LetGoNotice::toJson() const
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("scope"), owner.scope()},
            {QStringLiteral("description"), description},
            {QStringLiteral("by"), by},
            {QStringLiteral("at"), at.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("found"), letGoFoundName(found)}};
}

std::optional<LetGoNotice> LetGoNotice::fromJson(const QJsonObject &o)
{
    LetGoNotice n;
    n.key = json::text(o.value(QLatin1String("key"))).toLatin1();
    const auto owner = WriteOwner::fromScope(json::text(o.value(QLatin1String("scope"))));
    n.description = json::text(o.value(QLatin1String("description")));
    n.by = json::text(o.value(QLatin1String("by")));
    n.at = QDateTime::fromString(json::text(o.value(QLatin1String("at"))), Qt::ISODateWithMs);
    const QString found = json::text(o.value(QLatin1String("found")));
    // An unknown or missing word matches nothing and leaves the default NotLooked, which claims
    // nothing about the server.
    for (const Found f : {Found::Stored, Found::NotSeen, Found::NotRead, Found::NotLooked})
        if (found == letGoFoundName(f))
            n.found = f;
    // Without a key the notice could not be acknowledged, without an owner it could be shown to
    // nobody, and without a time it could not be sorted. An empty description or name is let
    // through.
    if (n.key.isEmpty() || !owner || !n.at.isValid())
        return std::nullopt;
    n.owner = *owner;
    return n;
}

LetGoNotices::LetGoNotices(LocalStore &store) : m_store(store) {}

bool LetGoNotices::add(const LetGoNotice &n)
{
    // Named by the write's key, so a second notice for the same write goes to the same entry.
    return m_store.setString(kLetGoPrefix + QString::fromLatin1(n.key),
                             QString::fromUtf8(QJsonDocument(n.toJson()).toJson(QJsonDocument::Compact)));
}

QList<LetGoNotice> LetGoNotices::of(const QString &server, const QString &user) const
{
    QList<LetGoNotice> out;
    for (const QString &k : m_store.keysWithPrefix(kLetGoPrefix)) {
        const auto text = m_store.getString(k);
        const auto n = text ? LetGoNotice::fromJson(json::parse(text->toUtf8()).toObject()) : std::nullopt;
        // Servers are compared by sameServer, users by exact text, and the shift not at all. An
        // entry that cannot be read is passed over but stays in the store.
        if (n && WriteOwner::sameServer(n->owner.server, server) && n->owner.user == user)
            out.append(*n);
    }
    std::sort(out.begin(), out.end(), [](const LetGoNotice &a, const LetGoNotice &b) { return a.at < b.at; });
    return out;
}

QVariantList LetGoNotices::shownTo(const QString &server, const QString &user) const
{
    QVariantList out;
    for (const LetGoNotice &n : of(server, user))
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(n.key)}, {QStringLiteral("text"), n.text()}});
    return out;
}

bool LetGoNotices::acknowledge(const QByteArray &key)
{
    // An empty key would leave the bare prefix as the name, so it is refused before the store is
    // touched.
    return !key.isEmpty() && m_store.remove(kLetGoPrefix + QString::fromLatin1(key));
}

QStringList LetGoNotices::keysKeptAtLogout()
{
    // Being static, it has no m_store to use and asks the shared store instead.
    return LocalStore::instance().keysWithPrefix(kLetGoPrefix);
}
