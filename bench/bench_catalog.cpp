// The terminal's catalog at shop scale: 20,000 and 50,000 products served by the fake server.
// Prints the load-and-parse time (request, JSON, product records, filter index, first grid
// rows), the filter time per keystroke and per category chip, and the peak memory. The
// keystroke figure is also given as a ratio to two baselines measured in the same run: a bare
// scan over pre-lowered names, and QSortFilterProxyModel over the same names.
#include "CatalogModels.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "FakeDemoPos.h"
#include "LocalStore.h"
#include "PosTerminalScreen.h"
#include "SessionContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct Timing3 {
    double mean = 0, worst = 0;
};

template<typename F>
Timing3 perKeystroke(const QStringList &typed, F &&step)
{
    Timing3 t;
    QElapsedTimer clock;
    for (const QString &q : typed) {
        clock.start();
        step(q);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        t.mean += ms;
        t.worst = std::max(t.worst, ms);
    }
    t.mean /= typed.size();
    return t;
}

void run(int count)
{
    FakeBusinessServer server;
    server.start();
    const QJsonArray catalog = FakeDemoPos::largeCatalog(count);
    server.on("GET", QStringLiteral("/products"), FakeResponse::ok(QJsonObject{{QStringLiteral("products"), catalog}}));
    server.on("GET", QStringLiteral("/contacts"), FakeResponse::ok(QJsonArray{}));
    server.on("GET", QStringLiteral("/pos/employees"), FakeResponse::ok(QJsonObject{{QStringLiteral("employees"), QJsonArray{}}}));
    server.on("GET", QStringLiteral("/users/get-profile"), FakeResponse::fail(401, QStringLiteral("x")));

    // Load and parse, as the terminal does it on opening (best of three).
    double loadMs = 1e9;
    for (int round = 0; round < 3; ++round) {
        PosTerminalScreen terminal;
        SessionContext session({QStringLiteral("1|bench"), QJsonObject{}, {}, std::nullopt, server.apiBase()});
        terminal.setSession(&session);
        QElapsedTimer clock;
        clock.start();
        terminal.open();
        if (!QTest::qWaitFor([&] { return !terminal.catalog()->isLoading(); }, 60000))
            std::printf("  the catalog did not load within a minute\n");
        loadMs = std::min(loadMs, double(clock.nsecsElapsed()) / 1e6);
        if (terminal.catalog()->products()->products().size() != count)
            std::printf("  load failed: %lld products\n", qlonglong(terminal.catalog()->products()->products().size()));
    }

    // Keystrokes: "kopi susu varian 1" typed one letter at a time, then erased.
    const QString word = QStringLiteral("kopi susu varian 1");
    QStringList typed;
    for (int i = 1; i <= word.size(); ++i)
        typed.append(word.left(i));
    for (int i = word.size() - 1; i >= 0; --i)
        typed.append(word.left(i));

    const auto products = pos::readProducts(catalog);
    ProductListModel model;
    model.setProducts(*products);
    const Timing3 ours = perKeystroke(typed, [&](const QString &q) { model.applyFilter(QStringLiteral("Semua"), q); });
    const QStringList chips = pos::categoriesOf(*products);
    const Timing3 chip = perKeystroke(chips, [&](const QString &c) { model.applyFilter(c, QString()); });

    QStringList lowered;
    for (const auto &p : *products)
        lowered.append(p.name.toLower());
    QVector<int> rows;
    const Timing3 bare = perKeystroke(typed, [&](const QString &q) {
        rows.clear();
        const QString l = q.toLower();
        for (int i = 0; i < lowered.size(); ++i)
            if (lowered.at(i).contains(l))
                rows.append(i);
    });

    QStringList names;
    for (const auto &p : *products)
        names.append(p.name);
    QStringListModel source(names);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    const Timing3 qsfpm = perKeystroke(typed, [&](const QString &q) { proxy.setFilterFixedString(q); });

    std::printf("%d products\n", count);
    std::printf("  load and parse (request, JSON, records, index, grid): %.1f ms\n", loadMs);
    std::printf("  filter per keystroke: mean %.2f ms, worst %.2f ms\n", ours.mean, ours.worst);
    std::printf("  filter per category chip: mean %.2f ms, worst %.2f ms\n", chip.mean, chip.worst);
    std::printf("  baseline bare scan: mean %.2f ms (ours %.2fx)\n", bare.mean, ours.mean / bare.mean);
    std::printf("  baseline QSortFilterProxyModel: mean %.2f ms (ours %.2fx)\n", qsfpm.mean, ours.mean / qsfpm.mean);
    std::printf("  peak memory so far: %.0f MB\n", peakMb());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LocalStore store(QStringLiteral(":memory:"));
    LocalStore::setInstance(&store);
    timing().request = 60000;
    std::printf("start: peak memory %.0f MB\n", peakMb());
    run(20000);
    run(50000);
    LocalStore::setInstance(nullptr);
    return 0;
}
