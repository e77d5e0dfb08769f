#pragma once
// What the sales reports ask the server for: the period presets, the page and fallback sizes,
// and each source's URL.
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

namespace breakdown {

// The fallback asks for this many orders at most; that many back means the figures are partial.
inline constexpr int kFallbackLimit = 300;
inline constexpr int kPageSize = 25;

// "Hari Ini", "7 Hari", "30 Hari"; none for any other label.
std::optional<std::pair<QDate, QDate>> presetRange(const QString &label, QDate today);

struct Query {
    QString base;
    qint64 branchId = 0; // below 1: all branches
    QString search;
    std::optional<QDate> start, end;
};
QString encodeComponent(const QString &text);
QString dedicatedReportUrl(const Query &q);
QString employeeListUrl(const Query &q);
QString employeeNextPageUrl(const Query &q, int page);
QString dashboardProductsUrl(const Query &q, int page);
QString salesByProductUrl(const Query &q);
QString ordersFallbackUrl(const Query &q);

} // namespace breakdown
