// Kasbon at shop size: 5,000 notes as 100 server pages of 50. Converting and merging the rows
// (with the facts the list reads, read once per fetch), writing and rereading the per-user
// cache, then the filter, grouping and summary a keystroke redraws. Prints each median beside its budget and beside a plain copy of the same rows
// measured in this run.
#include "Json.h"
#include "KasbonCache.h"
#include "KasbonFacts.h"
#include "KasbonGroups.h"
#include "KasbonLookAlikes.h"
#include "KasbonRecord.h"
#include "LocalStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Ids run on across pages, so 100 pages give 1 to 5000 without a repeat, while id % 1200 shares
// names and phones among 1,200 customers. Id 21, for example, gets amount "10525", paid_amount 0,
// status unpaid (21 % 3 is 0) and the early due date (21 % 7 is 0). Some numbers are sent as
// strings and others as numbers, so the conversion meets both forms.
QList<QJsonArray> serverPages(int pages)
{
    QList<QJsonArray> out;
    int id = 1;
    for (int p = 0; p < pages; ++p) {
        QJsonArray rows;
        for (int i = 0; i < 50; ++i, ++id) {
            rows.append(QJsonObject{
                {"id", id},
                {"kasbon_number", QStringLiteral("KSB/%1").arg(id, 6, 10, QLatin1Char('0'))},
                {"contact", QJsonObject{{"name", QStringLiteral("Pelanggan %1").arg(id % 1200)},
                                        {"phone", QStringLiteral("0812%1").arg(id % 1200, 6, 10, QLatin1Char('0'))}}},
                {"amount", QString::number(10000 + id * 25)},
                {"paid_amount", (id % 3) * 5000},
                {"status", id % 3 == 0 ? "unpaid" : "partial"},
                {"kasbon_date", "2024-03-01T10:00:00"},
                {"due_date", id % 7 == 0 ? "2024-02-20" : "2024-04-01"},
                {"notes", "Belanja harian"},
                {"items", QJsonArray{QJsonObject{{"item_name", "Beras 5kg"}, {"quantity", 1}, {"unit_price", 70000}},
                                     QJsonObject{{"item_name", "Minyak 2L"}, {"quantity", "2"}, {"unit_price", "35000"}}}},
                {"repayments", QJsonArray{QJsonObject{{"amount", 5000}, {"created_at", "2024-03-05T02:00:00Z"}}}}});
        }
        out.append(rows);
    }
    return out;
}

// Takes its own copy, so sorting leaves the caller's samples in run order. The list must not be
// empty. Seven samples give index 3, the true middle; an even count gives the upper of the two
// middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The budget is only printed for comparison; going over it does not change the exit code.
void line(const char *what, double ms, double budget, double baseline)
{
    std::printf("%-34s %8.2f ms  (budget %5.0f ms, %5.1fx the plain copy)\n", what, ms, budget, ms / baseline);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Declared after dir, so the store is destroyed before the temporary folder holding its file
    // is removed.
    LocalStore store(dir.filePath(QStringLiteral("bench.db")));
    LocalStore::setInstance(&store);
    const QList<QJsonArray> pages = serverPages(100);
    // A fixed time between the two due dates in the rows, so the results do not depend on the day
    // of the run.
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 0));
    const QJsonObject user{{"id", 17}};
    const QString kServer = QStringLiteral("http://127.0.0.1:8000/velko/public/api/v1");
    const int runs = 7;

    // Baseline: every row copied once, nothing read.
    std::vector<double> copyMs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        QJsonArray all;
        for (const QJsonArray &p : pages)
            for (const QJsonValue &v : p)
                all.append(QJsonObject(v.toObject()));
        copyMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double baseline = median(copyMs);

    // Convert and merge: the rows read into records and joined with the cache, two writes pending.
    QJsonArray cache;
    std::vector<double> convertMs;
    QJsonArray merged;
    QList<kasbon::RecordFacts> facts;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        QJsonArray records;
        for (const QJsonArray &p : pages)
            for (const QJsonValue &v : p)
                records.append(*kasbon::recordFromRow(v, now));
        // Filled in the first run only, so each run merges against the same cache. The extra cost
        // of filling it falls on one sample of seven, which the median sets aside.
        if (cache.isEmpty()) {
            cache = records;
            cache.prepend(QJsonObject{{"id", "KB-1"}, {"client_ref", "c1"}, {"sync_status", "pending"}});
        }
        // A new book per run keeps marks from one merge out of the next; factsOf needs the book
        // after mergeFetched has had it.
        kasbon::MarkBook marks;
        merged = kasbon::mergeFetched(records, cache, {}, marks);
        facts = kasbon::factsOf(merged, marks); // read once per fetch, as the list service does
        convertMs.push_back(t.nsecsElapsed() / 1e6);
    }

    std::vector<double> writeMs, readMs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        KasbonCache(kServer, user).keep(merged);
        writeMs.push_back(t.nsecsElapsed() / 1e6);
        // Restarted so the reread does not include the write; it also goes through a new
        // KasbonCache object.
        t.restart();
        const QJsonArray back = KasbonCache(kServer, user).notes();
        readMs.push_back(t.nsecsElapsed() / 1e6);
        // Checked after both times are taken, so the comparison costs neither figure anything.
        if (back.size() != merged.size())
            return 1;
    }

    std::vector<double> redrawMs, filterMs, groupMs, summaryMs;
    const QStringList typed{"p", "pe", "pel", "pela", "pelanggan 1", "0812"};
    int groups = 0;
    for (int r = 0; r < runs; ++r)
        for (const QString &search : typed) {
            QElapsedTimer t;
            t.start();
            QJsonArray shown;
            QList<kasbon::RecordFacts> shownFacts;
            // The indexes come from facts but also pick from merged, so the two lists must stay in
            // the same order. Appending to both keeps each shown record beside its facts.
            for (const qsizetype i : kasbon::matchingRecords(facts, search, QStringLiteral("all"), now)) {
                shown.append(merged.at(i));
                shownFacts.append(facts.at(i));
            }
            // One timer runs through all three steps and the parts are differences: readings of 2,
            // 5 and 6 ms mean filter 2, group 3, summary 1, redraw 6.
            const qint64 filtered = t.nsecsElapsed();
            groups = int(kasbon::groupByCustomer(shown, shownFacts, now, {}).size());
            const qint64 grouped = t.nsecsElapsed();
            // Works on all the facts, not the filtered ones, so the search text does not change
            // its input.
            const kasbon::Summary s = kasbon::summarise(facts, now.date());
            if (s.unpaidCount < 0)
                return 1;
            const qint64 all = t.nsecsElapsed();
            redrawMs.push_back(all / 1e6);
            filterMs.push_back(filtered / 1e6);
            groupMs.push_back((grouped - filtered) / 1e6);
            summaryMs.push_back((all - grouped) / 1e6);
        }

    std::printf("kasbon: %lld records in %lld pages, %d groups at the last keystroke\n", qlonglong(merged.size()),
                qlonglong(pages.size()), groups);
    std::printf("%-34s %8.2f ms\n", "plain copy of the rows (baseline)", baseline);
    line("convert + merge", median(convertMs), 300, baseline);
    line("write the cache", median(writeMs), 100, baseline);
    line("reread the cache", median(readMs), 100, baseline);
    line("filter + group + summary", median(redrawMs), 16, baseline);
    // Each median is taken on its own over 42 samples (7 runs of 6 searches), so the three need
    // not add up to the redraw figure above.
    std::printf("  of which filter %.2f ms, group %.2f ms, summary %.2f ms\n", median(filterMs), median(groupMs),
                median(summaryMs));
    // The store is local to main, so the shared pointer is cleared before it goes.
    LocalStore::setInstance(nullptr);
    return 0;
}
