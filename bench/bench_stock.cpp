// The stock list at catalog size: 20,000 items read from the server's JSON, then the search
// field typed one key at a time. Prints each step's time beside the frame budget (16.7 ms) and
// beside a plain scan of the same names measured in this run.
#include "Json.h"
#include "StockItem.h"
#include "StockListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the body in the shape main reads back, the list under data.stocks. The first word changes
// with every item and the second with every tenth, giving 100 pairs, and the number keeps names
// unique. Item 123 becomes "Teh Gula 123", SKU-000123, an asset, with total_qty as the text "11.5"
// and 5.75 as a number in each of the two warehouses.
QByteArray catalogJson(int items)
{
    static const char *words[] = {"Kopi", "Susu", "Gula", "Teh", "Coklat", "Roti", "Keju", "Mentega", "Sirup", "Es"};
    static const char *types[] = {"product", "raw_material", "finished_goods", "asset"};
    QJsonArray stocks;
    for (int i = 0; i < items; ++i) {
        const QString name = QString::fromLatin1(words[i % 10]) + u' ' + QString::fromLatin1(words[(i / 10) % 10])
                             + u' ' + QString::number(i);
        stocks.append(QJsonObject{{"item_name", name},
                                  {"item_sku", QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'))},
                                  {"item_type", QString::fromLatin1(types[i % 4])},
                                  {"total_qty", QString::number((i % 50) * 0.5)},
                                  {"unit_name", "pcs"},
                                  {"warehouse_stocks", QJsonArray{QJsonObject{{"warehouse_name", "Gudang Utama"},
                                                                              {"qty", (i % 50) * 0.25}},
                                                                  QJsonObject{{"warehouse_name", "Gudang Kemang"},
                                                                              {"qty", (i % 50) * 0.25}}}}});
    }
    const QJsonObject body{{"status", true}, {"data", QJsonObject{{"stocks", stocks}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Takes its own copy, so sorting leaves the caller's order alone. The vector must not be empty.
// With 7 values it returns the fourth smallest; with an even count, the upper of the two middle
// ones.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int items = 20000;
    const QByteArray body = catalogJson(items);
    const int runs = 7;

    // Parse: the body decoded and every item read.
    std::vector<double> parseMs;
    QList<StockItem> parsed;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const QJsonValue doc = json::parse(body);
        // Each run replaces the list of the run before, and the last one feeds the baseline and
        // the model below.
        parsed = parseStockItems(json::at(doc, {"data", "stocks"}).toArray());
        parseMs.push_back(t.nsecsElapsed() / 1e6);
    }

    // Baseline: lower-casing and searching every name once, with nothing else.
    QStringList names;
    // Names are copied out first, so the timed scan walks plain strings and not whole items.
    for (const StockItem &i : parsed)
        names.append(i.name);
    std::vector<double> scanMs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        int hits = 0;
        for (const QString &n : names)
            hits += n.toLower().contains(QLatin1String("kopi")) ? 1 : 0;
        scanMs.push_back(t.nsecsElapsed() / 1e6);
        // Using the count after the timing keeps the compiler from dropping the scan as unused
        // work. It starts at 0 and only grows, so this return is not taken; "kopi" is in 19 of the
        // 100 word pairs, which makes 3,800 hits.
        if (hits < 0)
            return 1;
    }

    // Keystrokes: the query grows one letter at a time, then is erased again.
    StockListModel model;
    model.setItems(parsed);
    const QString typed = QStringLiteral("kopi susu 1");
    std::vector<double> keyMs;
    // Three rounds of 11 letters typed and 11 steps back give 66 timings.
    for (int r = 0; r < 3; ++r) {
        for (int n = 1; n <= typed.size(); ++n) {
            QElapsedTimer t;
            t.start();
            // Trimming means a typed space leaves the query as it was: lengths 4 and 5 both give
            // "kopi". Such repeated queries are among the timings too.
            model.setQuery(typed.left(n).trimmed());
            keyMs.push_back(t.nsecsElapsed() / 1e6);
        }
        // Starts one letter short, as the full text was set by the last step above, and ends with
        // the empty query.
        for (int n = typed.size() - 1; n >= 0; --n) {
            QElapsedTimer t;
            t.start();
            model.setQuery(typed.left(n).trimmed());
            keyMs.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    const double worstKey = *std::max_element(keyMs.begin(), keyMs.end());

    const double scan = median(scanMs);
    std::printf("%d stock items, %lld KB of JSON\n", items, static_cast<long long>(body.size() / 1024));
    std::printf("baseline plain scan of the names: %.2f ms\n", scan);
    std::printf("parse (decode + read every item):  %.2f ms median (%.1fx the scan, %.2f frames of 16.7 ms)\n",
                median(parseMs), median(parseMs) / scan, median(parseMs) / 16.7);
    // The two ratios have different bases: the scan ratio uses the median key, the frame figure
    // the worst one. A worst key of 8.35 ms shows as 0.50 frames.
    std::printf("filter per keystroke:              %.2f ms median, %.2f ms worst (%.1fx the scan, %.2f frames)\n",
                median(keyMs), worstKey, median(keyMs) / scan, worstKey / 16.7);
    return 0;
}
