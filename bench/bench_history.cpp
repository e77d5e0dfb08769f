// The histories at the size a cashier reaches scrolling back over months, in the real views
// (run under xvfb-run). Pages of 20 rows shaped as the fake server sends them:
// - parse and append per page at 1,000, 5,000 and 20,000 orders (and 1,000 / 5,000 shifts),
//   beside a bare JSON parse of the same page;
// - memory at 20,000 orders paged in through the real screen and the fake server, above the
//   window showing its first page;
// - the longest frame while the real order list scrolls from its first row to its last, beside
//   the longest frame the same window takes with nothing changing;
// - a shift detail of 1,000 sales and 200 products: from the request to the sheet drawn, and
//   its report text.
#include "ApiResult.h"
#include "Clock.h"
#include "FakeBusinessServer.h"
#include "HistoryScreenBase.h"
#include "LocalStore.h"
#include "OrderHistoryScreen.h"
#include "OrderRecords.h"
#include "SessionContext.h"
#include "ShiftHistoryScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The last marks given to appendPages equal these two counts. A smaller count leaves its last mark
// unreached, and that line is then not printed.
constexpr int kOrders = 20000;
constexpr int kShifts = 5000;

// Resident and peak resident memory of this process in MB (Linux).
double statusMb(const char *key)
{
    // The kernel writes these lines as a key, padding and a number in kB: "VmRSS:  204800 kB"
    // becomes 204800 / 1024 = 200 MB. An unreadable file or an absent key gives 0, which the
    // report prints like a measured value.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // An even count gives the upper middle value: of 20 pages, index 10, the eleventh smallest.
    return v[v.size() / 2];
}

QJsonArray orderRows(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        // Ids fall as the index rises, as in a newest-first list: 20,000 rows run from 900000 down
        // to 880001, with no id repeated. Totals cycle through 97 values, from 15,000 to 255,000.
        const int id = 900000 - i;
        const double total = 15000 + (i % 97) * 2500;
        out.append(QJsonObject{{"id", id},
                               {"invoice_no", QStringLiteral("INV/20240610/%1").arg(id, 6, 10, QLatin1Char('0'))},
                               {"created_at", QStringLiteral("2024-06-10 %1:%2:00").arg(8 + i % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
                               {"total", total},
                               {"grand_total", total},
                               {"status", "completed"}});
    }
    return out;
}

QJsonArray shiftRows(int count)
{
    // Ids count down from kShifts, so a full set runs from 5000 to 1. A count above kShifts would
    // produce zero and negative ids.
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"id", kShifts - i},
                               {"status", "closed"},
                               {"branch_id", 1},
                               {"branch_name", "Cabang Utama"},
                               {"opened_at", "2024-06-10 08:00:00"},
                               {"started_at", "2024-06-10 08:00:00"},
                               {"closed_at", "2024-06-10 17:00:00"},
                               {"open_cash", 500000},
                               {"close_cash", 1250000 + (i % 5) * 10000},
                               {"resto_mode", 0},
                               {"username", "kasir"},
                               {"notes", QJsonValue()},
                               {"total_orders", 40 + i % 30},
                               {"total_sales", 2750000 + i * 100}});
    return out;
}

QJsonObject shiftDetail(int sales, int products)
{
    // Zero sales and zero products give empty arrays while the other fields stay the same, so two
    // details built here differ in their rows alone. The money totals are constants and are not
    // summed from the orders.
    QJsonArray orders, productRows;
    // The remainder is zero for sales 0, 4, 8 and so on, which makes one sale in four "qris" and
    // the others "cash".
    for (int i = 0; i < sales; ++i)
        orders.append(QJsonObject{{"id", 70000 + i},
                                  {"invoice_no", QStringLiteral("INV/20240610/%1").arg(i, 4, 10, QLatin1Char('0'))},
                                  {"created_at", "2024-06-10 12:00:00"},
                                  {"grand_total", 25000 + (i % 40) * 1000},
                                  {"payment_method", i % 4 ? "cash" : "qris"}});
    // Products 0, 3, 6 and so on carry a variant name and the rest a JSON null, so both shapes of
    // row are read and drawn.
    for (int i = 0; i < products; ++i)
        productRows.append(QJsonObject{{"product_name", QStringLiteral("Produk Menu Nomor %1").arg(i + 1)},
                                       {"variant_name", i % 3 ? QJsonValue() : QJsonValue(QStringLiteral("Large"))},
                                       {"total_qty", 1 + i % 17}});
    return QJsonObject{{"business_name", "Kopi Nuv"}, {"business_logo", "uploads/logo.png"},
                       {"branch_name", "Cabang Utama"}, {"branch_address", "Jl. Sudirman No. 10, Jakarta Pusat"},
                       {"branch_phone", "021-5550123"}, {"id", 42}, {"status", "closed"},
                       {"opened_at", "2024-06-10 08:00:00"}, {"closed_at", "2024-06-10 22:00:00"},
                       {"username", "kasir"}, {"open_cash", 500000}, {"close_cash", 29980000},
                       {"resto_mode", 0}, {"notes", "Ramai"}, {"total_revenue", 44500000},
                       {"expected_cash", 30000000}, {"difference", -20000}, {"orders", orders},
                       {"payments", QJsonArray{QJsonObject{{"method", "cash"}, {"amount", 29500000}},
                                               QJsonObject{{"method", "qris"}, {"amount", 15000000}}}},
                       {"products", productRows}};
}

// A page of `rows` as the server's answer body, by "limit" and "page".
QJsonArray pageOf(const QJsonArray &rows, int page, int limit = kHistoryPageSize)
{
    QJsonArray out;
    // Pages count from 1: with 20 rows a page, page 3 covers indexes 40 to 59. A page past the end
    // comes back empty, and a last page may be short.
    for (qsizetype i = qsizetype(page - 1) * limit; i < rows.size() && out.size() < limit; ++i)
        out.append(rows.at(i));
    return out;
}

QByteArray answerBytes(const char *key, const QJsonArray &rows)
{
    // The rows sit under data and then the key, so the reader must be given the same key as was
    // used here.
    return QJsonDocument(QJsonObject{{"status", true}, {"message", ""}, {"data", QJsonObject{{QLatin1String(key), rows}}}})
        .toJson(QJsonDocument::Compact);
}

// One frame drawn after a change: its whole time from now to the swap, and the part spent on
// this thread laying out and handing the scene over (polish and sync) before the rasteriser runs.
struct Frame {
    // Work stays 0 when no synchronisation happened before the wait ended.
    double total = 0, work = 0;
};
// Draws one frame and blocks until it is swapped, while a local event loop keeps the window's
// events running. The signals are connected before the update is requested, so the frame cannot
// pass unnoticed.
Frame frame(QQuickWindow *w)
{
    QElapsedTimer t;
    t.start();
    Frame f;
    QEventLoop loop;
    // A direct connection takes the time inside the signal itself; a queued one would add the wait
    // for the event loop. The test for zero keeps the first synchronisation if a second one falls
    // within the same wait.
    const auto synced = QObject::connect(w, &QQuickWindow::afterSynchronizing, &loop, [&] {
        if (f.work == 0)
            f.work = double(t.nsecsElapsed()) / 1e6;
    }, Qt::DirectConnection);
    QObject::connect(w, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    // A window that never swaps would block here for good, so the wait ends after two seconds and
    // the frame counts as about 2000 ms. The timer and the quit connection belong to the loop and
    // go with it, so neither can end a later frame's wait.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    // Asks for a redraw even when nothing in the scene has changed, which is what makes the idle
    // frames measurable.
    w->update();
    loop.exec();
    QObject::disconnect(synced);
    f.total = double(t.nsecsElapsed()) / 1e6;
    return f;
}
double frameMs(QQuickWindow *w)
{
    return frame(w).total;
}

// The engine owns the loaded window, and the two pointers are borrowed from it, so they are valid
// only while this object lives. The accessors below need a load that returned true.
struct Window {
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    QQuickItem *view = nullptr;

    // Returns false when the QML yields no root object, the root is not a window, the view is not
    // found by its object name, or the window is not exposed within ten seconds.
    bool load(SessionContext *session, const char *viewType)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        // The property must exist before the QML is loaded, because the view's session binding
        // reads it on creation. The engine does not take ownership, so the session has to outlive
        // this window.
        engine.rootContext()->setContextProperty(QStringLiteral("benchSession"), session);
        const QByteArray qml = QByteArray("import QtQuick\nimport QtQuick.Controls\nimport Velko\n"
                                          "ApplicationWindow { width: 1280; height: 800; visible: true\n  ")
                               + viewType + " { objectName: \"benchView\"; anchors.fill: parent; session: benchSession }\n}\n";
        engine.loadData(qml, QUrl(QStringLiteral("qrc:/bench/Window.qml")));
        if (engine.rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        view = window ? window->findChild<QQuickItem *>(QStringLiteral("benchView")) : nullptr;
        return view && QTest::qWaitForWindowExposed(window, 10000);
    }
    template <typename Screen>
    Screen *screen() const { return qvariant_cast<Screen *>(view->property("screen")); }
    QQuickItem *item(const char *name) const { return window->findChild<QQuickItem *>(QLatin1String(name)); }
};

// Parse and append, page by page, into the real screen's model in its shown list; the median of
// the 20 pages ending at each mark. The bare parse of each page is the baseline.
template <typename Row>
void appendPages(const char *what, const char *key, const QJsonArray &all, RowListModel<Row> &model,
                 QQuickWindow *window, std::initializer_list<int> marks)
{
    std::vector<double> parse, bare;
    // Whole pages only: rows beyond the last multiple of the page size are left out. The loop also
    // stops as soon as the last mark has been reported.
    const int pages = int(all.size()) / kHistoryPageSize;
    auto mark = marks.begin();
    for (int p = 1; p <= pages && mark != marks.end(); ++p) {
        // The page is built and serialised before the clock starts, so neither timing includes
        // making the answer.
        const QByteArray bytes = answerBytes(key, pageOf(all, p));
        QElapsedTimer t;
        t.start();
        const QJsonDocument plain = QJsonDocument::fromJson(bytes);
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
        if (plain.isNull())
            std::printf("  page %d did not parse\n", p);

        // The timed part repeats the JSON parse on the same bytes and adds the outcome check, the
        // row records and the model's append. The printed ratio therefore includes the bare parse
        // itself, and what lies above 1x is the extra work.
        t.restart();
        ApiResult r;
        r.kind = ApiResult::Kind::Answered;
        r.status = 200;
        r.raw = bytes;
        r.body = QJsonDocument::fromJson(bytes).object();
        const auto outcome = listPageOutcome(r, QLatin1String(key), QString(), QString());
        QList<Row> added;
        // The get throws if the outcome holds something other than a list, which would end the
        // run. The hand-made answer above is a plain 200 with its rows under the expected key.
        for (const QJsonValue &v : std::get<QJsonArray>(outcome))
            added.append(Row::from(v));
        model.append(std::move(added));
        // Taken before the frame is drawn, so the layout of the new rows does not count as parse
        // and append.
        parse.push_back(double(t.nsecsElapsed()) / 1e6);
        frameMs(window); // the list lays out the new rows as the window would
        // Marks are met by equality, so they must rise, be multiples of the page size and count
        // from an empty model. With 20 rows a page, mark 1000 is reached after page 50.
        if (model.count() == *mark) {
            // At mark 1000 this takes pages 31 to 50. The minimum keeps the start inside the
            // vector when fewer than 20 pages have been timed.
            const std::vector<double> last(parse.end() - std::min<qsizetype>(20, parse.size()), parse.end());
            const std::vector<double> lastBare(bare.end() - std::min<qsizetype>(20, bare.size()), bare.end());
            const double ms = median(last), base = median(lastBare);
            std::printf("  %-7s at %6d rows: %.3f ms per page (budget 1 ms; %.1fx the bare JSON parse of %.3f ms)\n",
                        what, *mark, ms, ms / base, base);
            ++mark;
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Frames are drawn on this thread and as soon as asked, so a frame's time is its work.
    qputenv("QSG_RENDER_LOOP", "basic");
    // The default format applies to windows created after it is set, so this comes before any
    // window. An interval of 0 stops a swap from waiting for the display's refresh, which would
    // hide short frame times.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    LocalStore store(QStringLiteral(":memory:"));
    // The registered pointer refers to a local of main, so it is cleared again before a normal
    // return.
    LocalStore::setInstance(&store);
    timing().request = 60000;

    const QJsonArray orders = orderRows(kOrders);
    const QJsonArray shifts = shiftRows(kShifts);
    const QJsonObject detail = shiftDetail(1000, 200);

    FakeBusinessServer server;
    server.start();
    SessionContext session({QStringLiteral("1|bench"), QJsonObject{{"id", 2}}, {}, std::nullopt, server.apiBase()});
    // Makes a request handler for one list. It holds its own copy of the array, so it can outlive
    // the call, but it keeps the key as a bare pointer, which suits string literals. A request
    // without a page number reads as 0 and is raised to page 1.
    const auto paged = [](const QJsonArray &rows, const char *key) {
        return [rows, key](const RecordedRequest &r) {
            const int page = std::max(1, r.queryValue(QStringLiteral("page")).toInt());
            return FakeResponse::ok(QJsonObject{{QLatin1String(key), pageOf(rows, page)}});
        };
    };

    // 1. Parse and append per page, into lists that start empty.
    server.on("GET", QStringLiteral("/orders"), FakeResponse::ok(QJsonObject{{"orders", QJsonArray()}}));
    server.on("GET", QStringLiteral("/shifts"), FakeResponse::ok(QJsonObject{{"shifts", QJsonArray()}}));
    std::printf("parse and append one page of %d rows:\n", kHistoryPageSize);
    {
        Window w;
        if (!w.load(&session, "OrderHistoryView"))
            return 1;
        auto *screen = w.screen<OrderHistoryScreen>();
        // The view's own first request has to end before pages are appended by hand, so that its
        // answer does not arrive in the middle of the timings.
        if (!QTest::qWaitFor([&] { return !screen->loading(); }, 10000))
            std::printf("  the list did not load\n");
        // The static cast is unchecked: the row type named here must be the one the screen's model
        // really holds. The same goes for the shifts below.
        appendPages("orders", "orders", orders, *static_cast<RowListModel<OrderRow> *>(screen->orders()), w.window,
                    {1000, 5000, 20000});
    }
    {
        Window w;
        if (!w.load(&session, "ShiftHistoryView"))
            return 1;
        auto *screen = w.screen<ShiftHistoryScreen>();
        if (!QTest::qWaitFor([&] { return !screen->loading(); }, 10000))
            std::printf("  the list did not load\n");
        appendPages("shifts", "shifts", shifts, *static_cast<RowListModel<ShiftRow> *>(screen->shifts()), w.window,
                    {1000, 5000});
    }

    // 2. Memory: 20,000 orders paged in through the real screen and the server.
    server.on("GET", QStringLiteral("/orders"), paged(orders, "orders"));
    {
        Window w;
        if (!w.load(&session, "OrderHistoryView"))
            return 1;
        auto *screen = w.screen<OrderHistoryScreen>();
        // Waiting for rows as well as for the end of loading avoids passing before the first
        // request has even begun.
        if (!QTest::qWaitFor([&] { return !screen->loading() && screen->orderRows().count() > 0; }, 10000))
            std::printf("  the first page did not load\n");
        // A few frames let the first page's rows be created and drawn, so their memory belongs to
        // the starting figure and not to the growth.
        for (int i = 0; i < 5; ++i)
            frameMs(w.window);
        // VmRSS is what is resident now, while VmHWM is the highest value since the process
        // started and never falls by itself. It includes the earlier sections, so the later peak
        // has to be read beside the one taken here.
        const double emptyRss = statusMb("VmRSS:"), emptyPeak = statusMb("VmHWM:");
        QElapsedTimer all;
        all.start();
        // One request is in flight at a time: each page has to finish before the next is asked
        // for. A page that takes over ten seconds ends the paging, and the figures then describe
        // the rows that did arrive.
        while (screen->hasMore()) {
            screen->loadMore();
            if (!QTest::qWaitFor([&] { return !screen->loading(); }, 10000))
                break;
        }
        const double pagedMs = double(all.nsecsElapsed()) / 1e6;
        for (int i = 0; i < 5; ++i)
            frameMs(w.window);
        const int rows = screen->orderRows().count();
        // The row count is turned back into pages for the average: 20,000 rows are 1,000 pages.
        // The minimum of 1 avoids dividing by zero when less than one page is there.
        std::printf("memory: %d orders paged in (%.1f ms a page through the local server, frames drawn between)\n", rows,
                    pagedMs / std::max(1, rows / kHistoryPageSize));
        std::printf("  window with its first page: %.1f MB resident (peak %.1f MB)\n", emptyRss, emptyPeak);
        std::printf("  with %d orders: %.1f MB resident, peak %.1f MB: +%.1f MB above the first page (budget 20 MB)\n",
                    rows, statusMb("VmRSS:"), statusMb("VmHWM:"), statusMb("VmHWM:") - emptyRss);

        // 3. The longest frame while the list scrolls from its first row to its last.
        QQuickItem *list = w.item("orderList");
        // A list view's content need not begin at 0, so the scroll starts from the origin the list
        // reports.
        list->setProperty("contentY", list->property("originY"));
        std::vector<double> idle, idleWork;
        // These frames change nothing and show what the window costs by itself. They run at the
        // first row with all the orders loaded, so the scroll is compared with the same model.
        for (int i = 0; i < 120; ++i) {
            const Frame f = frame(w.window);
            idle.push_back(f.total);
            idleWork.push_back(f.work);
        }
        // Half a height per step means each frame brings in about half a screen of new rows: a
        // list 700 px high moves by 350 px.
        const double step = list->height() / 2;
        std::vector<double> frames, work;
        // The end is asked of the list on every step, since its content height may be an estimate
        // until the rows are laid out. The cap stops the loop if the end is never reported, and
        // the summary then says so.
        for (int i = 0; i < 200000 && !list->property("atYEnd").toBool(); ++i) {
            QElapsedTimer t;
            t.start();
            // Moving the content can create rows at once, before any frame is requested. That time
            // is measured apart and added to both the frame's total and its work, or the costliest
            // part of a step could go missing.
            list->setProperty("contentY", list->property("contentY").toReal() + step);
            const double set = double(t.nsecsElapsed()) / 1e6;
            const Frame f = frame(w.window);
            frames.push_back(set + f.total);
            work.push_back(set + f.work);
        }
        // An empty list gives 0, because max_element would return an end iterator that must not be
        // read.
        const auto longestOf = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
        std::printf("scroll: %zu frames of %.0f px each (half the list's height), %s\n", frames.size(), step,
                    list->property("atYEnd").toBool() ? "first row to last" : "the end not reached");
        std::printf("  longest frame %.2f ms (budget 16 ms), median %.2f ms; idle frames: longest %.2f ms, median %.2f ms "
                    "(longest %.1fx, median %.1fx the idle ones)\n",
                    longestOf(frames), median(frames), longestOf(idle), median(idle), longestOf(frames) / longestOf(idle),
                    median(frames) / median(idle));
        std::printf("  of which layout and sync on the GUI thread: longest %.2f ms, median %.2f ms; idle: longest %.2f ms, "
                    "median %.2f ms\n",
                    longestOf(work), median(work), longestOf(idleWork), median(idleWork));
        std::vector<std::pair<double, size_t>> worst;
        for (size_t i = 0; i < work.size(); ++i)
            worst.push_back({work[i], i});
        // Sorting through reverse iterators puts the largest time first. The second member keeps
        // the frame's index, so a slow layout can be placed in the scroll: "12.5@340" is 12.5 ms
        // at frame 340.
        std::sort(worst.rbegin(), worst.rend());
        std::printf("  slowest layouts (ms @ frame):");
        for (size_t i = 0; i < std::min<size_t>(8, worst.size()); ++i)
            std::printf(" %.1f@%zu", worst[i].first, worst[i].second);
        std::printf("; frames over 16 ms of layout: %zd\n",
                    std::count_if(work.begin(), work.end(), [](double v) { return v > 16; }));
    }

    // 4. A shift detail of 1,000 sales and 200 products: request to the sheet drawn, beside the
    // same for a shift without sales (the round trip and an empty sheet).
    server.on("GET", QStringLiteral("/shifts"), paged(shifts, "shifts"));
    // The big and the empty detail have fixed paths of their own, so the two ids used below select
    // between them.
    server.on("GET", QStringLiteral("/shifts/42"), FakeResponse::ok(detail));
    server.on("GET", QStringLiteral("/shifts/7"), FakeResponse::ok(shiftDetail(0, 0)));
    {
        Window w;
        if (!w.load(&session, "ShiftHistoryView"))
            return 1;
        auto *screen = w.screen<ShiftHistoryScreen>();
        if (!QTest::qWaitFor([&] { return !screen->loading(); }, 10000))
            std::printf("  the shift list did not load\n");
        // Looked up as a plain object, since nothing but its close method and its visible property
        // is used.
        QObject *sheet = w.window->findChild<QObject *>(QStringLiteral("shiftDetailSheet"));
        struct Shown {
            std::vector<double> answered, drawn, drawWork;
        };
        // Times one opening of the sheet, from the request to the first frame after the answer.
        // The sheet is closed and the window drawn a few times first, so that each round opens it
        // anew and leftover drawing stays out of the figure.
        const auto show = [&](qint64 id, Shown &out) {
            QMetaObject::invokeMethod(sheet, "close");
            if (!QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 5000))
                std::printf("  the sheet did not close\n");
            for (int i = 0; i < 3; ++i)
                frame(w.window);
            bool requested = false;
            // The connection has no context object and writes to a local of this call, so it must
            // be cut before the call returns; otherwise a later signal would write to a variable
            // that is gone.
            const auto c = QObject::connect(screen, &ShiftHistoryScreen::detailSheetRequested, [&] { requested = true; });
            QElapsedTimer t;
            t.start();
            screen->showShiftDetail(id);
            if (!QTest::qWaitFor([&] { return requested; }, 10000))
                std::printf("  the detail did not come\n");
            // The wait polls, so this time can carry part of a polling step. The shift without
            // sales is timed in the same way, which is why the two are compared by their
            // difference.
            const double answered = double(t.nsecsElapsed()) / 1e6;
            const Frame f = frame(w.window);
            out.answered.push_back(answered);
            out.drawn.push_back(double(t.nsecsElapsed()) / 1e6);
            out.drawWork.push_back(f.work);
            QObject::disconnect(c);
        };
        Shown big, empty;
        std::vector<double> reads, reports, bares;
        const QByteArray bytes = QJsonDocument(QJsonObject{{"status", true}, {"data", detail}}).toJson(QJsonDocument::Compact);
        // The two shifts alternate, so a slow spell of the machine tends to touch both. The big
        // one comes second because the report text takes no id and works on the detail the screen
        // holds at that moment.
        for (int round = 0; round < 7; ++round) {
            show(7, empty);
            show(42, big);
            QElapsedTimer t;
            t.start();
            // Reads the same detail outside the screen, from bytes to records, so that parsing can
            // be told apart from the request and the drawing.
            const ShiftDetail d = ShiftDetail::from(QJsonDocument::fromJson(bytes).object().value(QLatin1String("data")).toObject());
            reads.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            const QString text = screen->reportText();
            reports.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            const QJsonDocument plain = QJsonDocument::fromJson(bytes);
            bares.push_back(double(t.nsecsElapsed()) / 1e6);
            // Checks that the three timed results are real: all 1,000 sales read, a report with
            // text and a valid document. A failure is printed, but the round's times still count.
            if (d.orders.size() != 1000 || text.isEmpty() || plain.isNull())
                std::printf("  the detail was not read whole\n");
        }
        const double base = median(bares);
        std::printf("shift detail, 1000 sales and 200 products (%lld bytes), medians of 7:\n", qlonglong(bytes.size()));
        // The difference removes what both openings share, the round trip and the empty sheet:
        // medians of 48 ms and 20 ms leave 28 ms for the rows.
        std::printf("  request to sheet drawn: %.1f ms; a shift without sales: %.1f ms; the difference %.1f ms (budget 100 ms)\n",
                    median(big.drawn), median(empty.drawn), median(big.drawn) - median(empty.drawn));
        std::printf("  request to answer applied: %.1f ms (without sales %.1f ms); its first frame: layout and sync %.2f ms "
                    "(without sales %.2f ms)\n",
                    median(big.answered), median(empty.answered), median(big.drawWork), median(empty.drawWork));
        std::printf("  parse and read: %.2f ms (%.1fx the bare JSON parse of %.2f ms); report text: %.2f ms (%.1fx)\n",
                    median(reads), median(reads) / base, base, median(reports), median(reports) / base);
    }
    // Cleared while the store still exists, so that nothing destroyed after it can reach it
    // through the instance pointer.
    LocalStore::setInstance(nullptr);
    return 0;
}
