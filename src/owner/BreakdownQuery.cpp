/*
 * Builds the request URLs of the sales reports from one Query, and turns a period label into
 * dates. Each URL function appends its own path to the base, then the branch, search, paging and
 * date parts it needs. The helpers differ in how they treat an absent value: dates are left out,
 * while the branch is either left out or sent as 0, depending on the endpoint.
 */
#include "BreakdownQuery.h"

#include <QUrl>

namespace breakdown {

namespace {

// Dereferences without a check, so callers test the date first, as datePart() does.
QString dateText(const std::optional<QDate> &d)
{
    return d->toString(QStringLiteral("yyyy-MM-dd"));
}

QString datePart(const Query &q)
{
    QString s;
    if (q.start)
        s += QStringLiteral("&start_date=") + dateText(q.start);
    if (q.end)
        s += QStringLiteral("&end_date=") + dateText(q.end);
    return s;
}

// For endpoints where branch_id is in each request: any id below 1 becomes 0.
QString branchAlways(const Query &q)
{
    return QString::number(q.branchId > 0 ? q.branchId : 0);
}

QString branchPart(const Query &q)
{
    return q.branchId > 0 ? QStringLiteral("&branch_id=") + QString::number(q.branchId) : QString();
}

} // namespace

std::optional<std::pair<QDate, QDate>> presetRange(const QString &label, QDate today)
{
    if (label == QLatin1String("Hari Ini"))
        return std::pair{today, today};
    // Both ends count, so seven days reach back six: the 10th gives the 4th to the 10th.
    if (label == QLatin1String("7 Hari"))
        return std::pair{today.addDays(-6), today};
    if (label == QLatin1String("30 Hari"))
        return std::pair{today.addDays(-29), today};
    return std::nullopt;
}

QString encodeComponent(const QString &text)
{
    // A space becomes %20 and & becomes %26, so typed text cannot start another parameter.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QString dedicatedReportUrl(const Query &q)
{
    return q.base + QStringLiteral("/owner/reports/employee-sales?branch_id=") + branchAlways(q) + datePart(q);
}

QString employeeListUrl(const Query &q)
{
    return q.base + QStringLiteral("/owner/employee-sales?branch_id=") + branchAlways(q) + QStringLiteral("&search=")
        + encodeComponent(q.search) + QStringLiteral("&page=1&limit=25") + datePart(q);
}

QString employeeNextPageUrl(const Query &q, int page)
{
    // The limit repeats kPageSize, which readAnswer() compares with the row count to set hasMore.
    return q.base + QStringLiteral("/owner/reports/employee-sales?branch_id=") + branchAlways(q) + QStringLiteral("&search=")
        + encodeComponent(q.search) + QStringLiteral("&page=") + QString::number(page) + QStringLiteral("&limit=25") + datePart(q);
}

QString dashboardProductsUrl(const Query &q, int page)
{
    return q.base + QStringLiteral("/owner/dashboard/products?branch_id=") + branchAlways(q) + QStringLiteral("&search=")
        + encodeComponent(q.search) + QStringLiteral("&page=") + QString::number(page) + QStringLiteral("&limit=25") + datePart(q);
}

QString salesByProductUrl(const Query &q)
{
    return q.base + QStringLiteral("/owner/sales-by-product?search=") + encodeComponent(q.search)
        + QStringLiteral("&page=1&limit=25") + branchPart(q) + datePart(q);
}

QString ordersFallbackUrl(const Query &q)
{
    return q.base + QStringLiteral("/owner/sales?limit=") + QString::number(kFallbackLimit) + branchPart(q) + datePart(q);
}

} // namespace breakdown
