/*
 * Fetches, merges and filters the list in one coroutine. noteWrite gives each write a rising
 * number; fetchNotes remembers the number at its start and hands the merge the refs stamped later,
 * so writes made while a request was out are not lost to a list that predates them. Marks changed
 * by the merge are stored in one transaction with the merged rows, and settled writes are logged
 * and forgotten after that. When no endpoint can be read to its end, the same filter runs over the
 * cache or the samples.
 */
#include "KasbonNotes.h"
#include "KasbonCache.h"
#include "KasbonCacheEdits.h"
#include "KasbonLookAlikes.h"
#include "KasbonMarks.h"
#include "KasbonOwnRecords.h"
#include "KasbonRecord.h"
#include "KasbonSamples.h"
#include "KasbonWriteLife.h"
#include "ApiClient.h"
#include "Clock.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "PendingWrites.h"

#include <QHash>
#include <QPointer>

namespace kasbon {

namespace {

constexpr int kPageSize = 50;
// At 50 rows a page, one endpoint is asked for at most 10000 rows; reaching the cap counts as a
// complete read.
constexpr int kMaxPages = 200; // a server that never ends its paging stops here

quint64 s_writeSeq = 0;
// A ref written again keeps only its latest number: stamped 3 and later 7, it counts as newer for
// a fetch that began at 5.
QHash<QString, quint64> s_writtenAt;

QSet<QString> writtenSince(quint64 seq)
{
    QSet<QString> refs;
    for (auto it = s_writtenAt.cbegin(); it != s_writtenAt.cend(); ++it)
        if (it.value() > seq)
            refs.insert(it.key());
    return refs;
}


KasbonList shownList(const QJsonArray &all, const MarkBook &marks, const QString &search, const QString &filter,
                     KasbonList::Source source)
{
    // Facts are worked out over the whole list before filtering, so one index fits both arrays and
    // each record stays paired with its own facts. The marks are passed on whole, including those
    // of writes the filter leaves out.
    const QList<kasbon::RecordFacts> facts = kasbon::factsOf(all, marks);
    KasbonList list;
    list.source = source;
    list.marks = marks;
    for (const qsizetype i : kasbon::matchingRecords(facts, search, filter, Clock::now())) {
        list.records.append(all.at(i));
        list.facts.append(facts.at(i));
    }
    return list;
}

} // namespace

void noteWrite(const QString &ref)
{
    s_writtenAt.insert(ref, ++s_writeSeq);
}

QCoro::Task<KasbonList> fetchNotes(QString apiBase, QString search, QString statusFilter, QString token,
                                   QJsonObject userRecord, QObject *owner)
{
    const KasbonCache whose{apiBase, userRecord};
    // Must be read before the first wait: taken later, a write made during a request would look
    // older than the fetch and lose its protection in the merge.
    const quint64 since = s_writeSeq;
    const QPointer<QObject> alive(owner);
    // A destroyed owner and one never given both read as null through the QPointer, so this
    // remembers which it was. Without it a call with no owner, such as the one from listedNow,
    // would stop after its first answer.
    const bool owned = owner != nullptr;
    if (!token.isEmpty() && !apiBase.isEmpty()) {
        takeUpWaiting(apiBase, whose);
        const Clock::Moment lookStart = Clock::moment(); // every complete read is a look for the waiting writes
        QString branch = QString::number(LocalStore::instance().getInt(QStringLiteral("branch_id")).value_or(0));
        // A branch missing from the store reads as 0 here and falls back to the one in the user
        // record.
        if (branch.isEmpty() || branch == QLatin1String("0"))
            branch = json::text(userRecord.value(QLatin1String("branch_id")));
        const QString outlet = json::text(json::first(userRecord, {"outlet_id", "merchant_id"}));
        qCInfo(lcKasbon).noquote() << "Kasbon filter: branch_id=" + branch + ", outlet_id=" + outlet;

        const QList<std::pair<QString, QueryItems>> endpoints{
            {QStringLiteral("/kasbon/list"), {}},
            {QStringLiteral("/kasbon"), {}},
            {QStringLiteral("/orders"), {{QStringLiteral("payment_method"), QStringLiteral("kasbon")}}}};
        for (const auto &[path, fixed] : endpoints) {
            // Started afresh for each endpoint, so rows from one that failed halfway never mix
            // with those of the next.
            QJsonArray collected, previous;
            bool succeeded = false;
            int page = 1;
            for (;; ++page) {
                QueryItems query = fixed;
                query.append({QStringLiteral("limit"), QString::number(kPageSize)});
                query.append({QStringLiteral("page"), QString::number(page)});
                query.append({QStringLiteral("per_page"), QString::number(kPageSize)});
                if (!outlet.isEmpty() && outlet != QLatin1String("null"))
                    query.append({QStringLiteral("outlet_id"), outlet});
                if (!branch.isEmpty() && branch != QLatin1String("null"))
                    query.append({QStringLiteral("branch_id"), branch});
                const ApiResult r = co_await ApiClient::instance().get(apiBase, path, token, query, timing().request,
                                                                       alive.data());
                if (owned && !alive)
                    co_return KasbonList{}; // the page that asked is gone
                qCDebug(lcKasbon).noquote() << "Kasbon API [" + path + "] → HTTP" << r.status;
                // A failure on page 3 gives up pages 1 and 2 too: succeeded stays false and the
                // next endpoint is tried. Only a list read to its end may be merged and count as a
                // look.
                if (!r.ok() || !json::isPresent(r.data())) {
                    if (r.answered() && r.status == 404)
                        qCInfo(lcKasbon).noquote() << "Kasbon: 404 for [" + path + "], trying next endpoint";
                    else
                        qCInfo(lcKasbon).noquote() << "Kasbon endpoint failed [" + path + "]:" << r.status << r.error;
                    break;
                }
                const QJsonValue data = r.data();
                QJsonValue rowsValue = data;
                if (data.isObject())
                    rowsValue = json::first(data.toObject(), {"kasbons", "customers", "orders", "kasbon", "data"});
                // No rows ends the list with success, even on page 1, where the empty list is
                // still merged as the server's answer.
                if (!json::isPresent(rowsValue) || (rowsValue.isArray() && rowsValue.toArray().isEmpty())) {
                    succeeded = true;
                    break;
                }
                if (!rowsValue.isArray())
                    break;
                const QJsonArray rows = rowsValue.toArray();
                // The repeated page is recognised before its rows are collected, so they are not
                // doubled.
                if (page > 1 && rows == previous) { // a server that ignores "page"
                    succeeded = true;
                    break;
                }
                const QDateTime now = Clock::now();
                bool readable = true;
                for (const QJsonValue &row : rows) {
                    const auto rec = recordFromRow(row, now);
                    if (!rec) {
                        readable = false;
                        break;
                    }
                    collected.append(*rec);
                }
                if (!readable) {
                    qCInfo(lcKasbon).noquote() << "Kasbon endpoint failed [" + path + "]: a row cannot be read";
                    break;
                }
                if (data.isObject()) {
                    const QJsonObject meta = json::first(data.toObject(), {"meta", "pagination", "paginator"}).toObject();
                    const auto last = json::wholeOpt(json::first(meta, {"last_page", "total_pages"}));
                    const auto current = json::wholeOpt(meta.value(QLatin1String("current_page")));
                    // With 100 notes, page 2 of 2 stops here. Without these numbers that page is
                    // full, so a third is asked for and its empty answer ends the loop.
                    if (last && current && *current >= *last) {
                        succeeded = true;
                        break;
                    }
                }
                if (rows.size() < kPageSize || page >= kMaxPages) {
                    succeeded = true;
                    break;
                }
                previous = rows;
            }
            if (!succeeded)
                continue;
            qCInfo(lcKasbon).noquote() << "Kasbon: total loaded" << collected.size() << "records across" << page << "page(s)";
            QStringList settled;
            // The cache is read after the last wait, so it includes writes made during the
            // requests. Nothing is awaited from here until the merged rows are stored; a wait in
            // between would let them overwrite newer changes.
            const QJsonArray cache = whose.notes();
            KasbonMarks kept;
            const MarkBook before = kept.book(cache);
            // The merge works on this copy, which leaves the earlier book intact for saveChanged
            // to compare with.
            MarkBook marks = before;
            const QJsonArray merged = mergeFetched(collected, cache, writtenSince(since), marks, &settled, ownRecords(whose));
            LocalStore &store = LocalStore::instance();
            if (!store.transaction([&] {
                    const bool marksKept = kept.saveChanged(whose, before, marks);
                    whose.keep(merged);
                    whose.noteRead(lookStart.wall);
                    return marksKept;
                }))
                qCWarning(lcKasbon) << "Kasbon: the marks of the waiting writes could not be kept";
            // Looks at the merged rows, not the cache read before, so a payment settled by this
            // very read no longer holds its note's records back.
            if (!dropPaidOffNotes(LocalStore::instance(), whose.server(), WriteOwner::userOf(whose.user()), collected, merged))
                qCWarning(lcKasbon) << "Kasbon: the till's own records of paid-off notes could not be dropped";
            if (!settled.isEmpty()) {
                qCInfo(lcKasbon).noquote() << "Kasbon: the list holds" << settled.size() << "write(s) without an answer";
                settleInLog(whose, settled);
                for (const QString &ref : std::as_const(settled))
                    forgetFiled(ref);
            }
            noteLookedFor(whose, merged, marks, lookStart, writtenSince(since));
            KasbonList shown = shownList(merged, marks, search, statusFilter, KasbonList::Source::Server);
            // The time is the start of the read, so a list that took long to page through is never
            // shown as fresher than it is.
            shown.readAt = lookStart.wall;
            co_return shown;
        }
    }
    // Also reached when there is no token or server address. The cache is shown without a merge
    // and no new read is noted.
    const QJsonArray cache = whose.notes();
    if (!cache.isEmpty()) {
        qCInfo(lcKasbon) << "Kasbon: using local cache (" << cache.size() << "records)";
        KasbonList shown = shownList(cache, KasbonMarks().book(cache), search, statusFilter, KasbonList::Source::Cache);
        shown.readAt = whose.readAt();
        co_return shown;
    }
    qCInfo(lcKasbon) << "Kasbon: API offline and cache empty — showing demo seed data";
    // The samples are only returned, not kept in the cache, and their read time stays invalid.
    co_return shownList(sampleNotes(), MarkBook(), search, statusFilter, KasbonList::Source::Samples);
}

QCoro::Task<bool> listedNow(QString apiBase, QString token, QJsonObject user)
{
    const KasbonList fresh = co_await fetchNotes(apiBase, QString(), QStringLiteral("all"), token, user);
    // The cache and the samples also come back as a list, so only the source tells whether the
    // server answered.
    co_return fresh.source == KasbonList::Source::Server;
}

} // namespace kasbon
