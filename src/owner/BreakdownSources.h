#pragma once
// How each server source of the sales reports is read and accepted: an answer becomes rows, a
// pass to the next source, or the fallback's refusal or failure.
#include "ApiResult.h"
#include "BreakdownRows.h"

#include <QList>
#include <QString>

namespace breakdown {

enum class Source {
    DedicatedReport,   // /owner/reports/employee-sales
    EmployeeList,      // /owner/employee-sales
    DashboardProducts, // /owner/dashboard/products
    SalesByProduct,    // /owner/sales-by-product
    EmployeeOrders,    // /owner/sales, aggregated per employee
    ProductOrders,     // /owner/sales, aggregated per product
    EmployeeNextPage,
    ProductNextPage,
};

struct SourceOutcome {
    // Accepted: rows to show. Pass: try the next source (a next page: change nothing).
    // Refused: the fallback said no (message). Failed: the fallback broke (network, not JSON,
    // wrong types).
    enum class Verdict { Accepted, Pass, Refused, Failed };
    Verdict verdict = Verdict::Pass;
    QList<EmployeeReportRow> employees;
    QList<ProductReportRow> products;
    bool hasMore = false;
    bool partial = false; // the fallback came back full: more orders may exist
    QString message;
    QString log; // for the debug console
};

// Reads one answer of `source`; the body is taken from `r.raw` when `r.body` is not decoded.
// Its rows come with their names ranked (rankNames).
SourceOutcome readSource(Source source, const ApiResult &r);

} // namespace breakdown
