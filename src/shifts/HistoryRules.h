#pragma once
// Pure rules of the two history lists and the shift report: the paging of both lists, the
// order list's query, the compact shift row, the report text and the exported file names.
#include <QDate>
#include <QString>
#include <optional>

#include "ApiClient.h"
#include "LatestOnly.h"
#include "ShiftRules.h"

// Both lists ask for pages of this many rows; a shorter page is the last.
inline constexpr int kHistoryPageSize = 20;

// Where a paged list stands: the page the next fetch asks for, whether more may come, whether a
// fetch runs. A fetch from page 1 (first load, refresh, search, range, clear) overtakes any
// running one: the overtaken answer is dropped whole, its rows and its failure alike.
class PagingState
{
public:
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool loading() const { return m_loading; }

    // Starts a fetch; from page 1 unless `loadMore`. The caller drops its rows when not.
    LatestOnly::Token begin(bool loadMore);
    // A page arrived for `token`: false when it was overtaken (apply nothing).
    bool succeeded(LatestOnly::Token token, qsizetype rows);
    // The fetch of `token` failed: false when it was overtaken (say nothing). Rows, page and
    // has-more stay as they were.
    bool failed(LatestOnly::Token token);
    // The end of the list was reached (or the list does not fill its view).
    bool wantsMore() const { return !m_loading && m_hasMore; }
    // The screen went away: nothing running applies any more.
    void stop() { m_fetches.invalidate(); m_loading = false; }

private:
    LatestOnly m_fetches;
    int m_page = 1;
    bool m_hasMore = true;
    bool m_loading = true;
};

// GET "/orders": "limit", "page", "search" (always, even empty), then with a start date
// "start_date" and "date", then with an end date "end_date"; dates as "yyyy-MM-dd".
QueryItems orderListQuery(int page, const QString &search, const std::optional<QDate> &start,
                          const std::optional<QDate> &end);

// One row of the shift list, as its card shows it.
struct ShiftRow {
    qint64 id = 0;          // 0 when unreadable (the detail of 0 is asked then)
    QString idText;         // as sent
    bool open = false;      // "status" is exactly "open"
    QString openedAt;       // "opened_at", else "started_at", else "-"
    Money openCash;         // "open_cash" only
    Money closeCash;
    QString totalOrders;    // as sent, "0" when missing
    Money totalSales;
    static ShiftRow from(const QJsonValue &row);
};

// The shift report's verdict on the server's difference, compared exactly.
enum class CashVerdict { Even, Over, Short };
CashVerdict verdictOf(Money difference);
QString verdictText(CashVerdict v);
// "+Rp 0", "+Rp 50.000", "Rp -20.000".
QString signedDifference(Money difference);

// The 32-column shift report, printed at `formatDateTimeNow()`.
QString buildPlainTextShiftReport(const ShiftDetail &detail);

// A file name made from a server value: "/ \ : * ? " < > |" become "_"; an empty value is
// replaced by the time now in milliseconds.
QString exportFileName(const QString &prefix, const QString &value, bool present);
