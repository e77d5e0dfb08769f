/*
 * Decides what one server answer means for the reports and fills a SourceOutcome from it. An
 * answer passes through the same gates in turn: did it arrive, is it JSON, does its envelope
 * report success, and does its data have the shape the source expects. The two order sources are
 * the last resort, so their problems end as Refused or Failed, while the other sources stay at
 * Pass. Accepted data goes to the parsers, and readSource() ranks the names at the end.
 */
#include "BreakdownSources.h"
#include "BreakdownQuery.h"
#include "Json.h"
#include "WorkerDecode.h"

namespace breakdown {

namespace {

// Shown for each kind of failed reading; the particular cause goes into the outcome's log.
const QString kNetworkText = QStringLiteral("Kesalahan jaringan saat memuat data laporan.");
const QString kRefusedText = QStringLiteral("Gagal mengambil data transaksi.");

// The body of an answer: decoded here when the client left it raw.
QJsonValue bodyOf(const ApiResult &r, bool *notJson)
{
    if (!r.body.isUndefined() && !r.body.isNull()) {
        *notJson = false;
        return r.body;
    }
    // Reached only without a usable body, so an answer decoded earlier is not decoded twice.
    const ApiResult decoded = decodedAnswer(r);
    *notJson = decoded.kind == ApiResult::Kind::NotJson;
    return decoded.body;
}

// A list under the first present key of an object, or the data itself when it is a list.
// Undefined when there is none; *wrongType when the value found is not a list.
QJsonValue listOf(const QJsonValue &data, std::initializer_list<const char *> keys, bool *wrongType)
{
    *wrongType = false;
    if (data.isArray())
        return data;
    if (!data.isObject())
        return {};
    // Only the first key found is considered; a wrong type there does not lead on to the next key.
    const QJsonValue v = json::first(data.toObject(), keys);
    if (!v.isUndefined() && !v.isArray())
        *wrongType = true;
    return v.isArray() ? v : QJsonValue();
}

SourceOutcome readAnswer(Source source, const ApiResult &r)
{
    using V = SourceOutcome::Verdict;
    // Starts as Pass, so the early returns below that set no verdict mean: try the next source.
    SourceOutcome out;
    const bool fallback = source == Source::EmployeeOrders || source == Source::ProductOrders;
    bool notJson = false;
    // The body is read only if an answer came, and notJson keeps its false otherwise.
    const QJsonValue body = r.answered() ? bodyOf(r, &notJson) : QJsonValue();
    if (!r.answered() || notJson) {
        out.verdict = fallback ? V::Failed : V::Pass;
        out.message = kNetworkText;
        out.log = r.answered() ? QStringLiteral("the body is not JSON") : r.error;
        return out;
    }
    const QJsonObject envelope = body.toObject();
    // Needs HTTP 200 and a boolean true; the text "true" or the number 1 does not count. A body
    // that is not an object gives an empty envelope and fails here too.
    const bool ok = r.status == 200 && envelope.value(QLatin1String("status")) == QJsonValue(true);
    const QJsonValue data = envelope.value(QLatin1String("data"));
    if (fallback) {
        if (!ok) {
            out.verdict = V::Refused;
            const QJsonValue m = envelope.value(QLatin1String("message"));
            out.message = m.isUndefined() || m.isNull() ? kRefusedText : jsonText(m);
            return out;
        }
        // Stays empty when the data holds no orders, which is accepted below as a report without
        // rows.
        QJsonArray orders;
        if (data.isObject()) {
            const QJsonValue list = data.toObject().value(QLatin1String("orders"));
            if (!list.isUndefined() && !list.isNull() && !list.isArray()) {
                out.verdict = V::Failed;
                out.message = kNetworkText;
                out.log = QStringLiteral("\"orders\" is not a list");
                return out;
            }
            orders = list.toArray();
        } else if (data.isArray()) {
            orders = data.toArray();
        }
        bool read = true;
        if (source == Source::EmployeeOrders) {
            auto rows = aggregateEmployeeOrders(orders);
            read = rows.has_value();
            out.employees = rows.value_or(QList<EmployeeReportRow>());
        } else {
            auto rows = aggregateProductOrders(orders);
            read = rows.has_value();
            out.products = rows.value_or(QList<ProductReportRow>());
        }
        if (!read) {
            out.verdict = V::Failed;
            out.message = kNetworkText;
            out.log = QStringLiteral("an order of unexpected type");
            return out;
        }
        out.verdict = V::Accepted;
        // Counts orders, not the rows made from them: 300 orders mark the figures partial, 299 do
        // not.
        out.partial = orders.size() >= kFallbackLimit;
        return out;
    }
    if (!ok || data.isNull() || data.isUndefined()) {
        out.log = QStringLiteral("refused (HTTP %1)").arg(r.status);
        return out; // Pass
    }
    if (source == Source::DedicatedReport) {
        // The recap form is recognised by its key alone. An object without it passes on to the
        // next source.
        if (data.isObject() && data.toObject().contains(QLatin1String("employee_recap"))) {
            const QJsonObject o = data.toObject();
            const QJsonValue recap = o.value(QLatin1String("employee_recap"));
            const QJsonValue details = o.value(QLatin1String("transaction_details"));
            const auto listOrNull = [](const QJsonValue &v) { return v.isArray() || v.isNull() || v.isUndefined(); };
            if (!listOrNull(recap) || !listOrNull(details)) {
                out.log = QStringLiteral("\"employee_recap\" or \"transaction_details\" is not a list");
                return out;
            }
            // A null or missing list reads as empty, so a recap without employees is accepted with
            // no rows. hasMore stays false in this form.
            out.employees = parseDedicatedEmployeeSales(recap.toArray(), details.toArray());
            out.verdict = V::Accepted;
            return out;
        }
        if (data.isArray()) {
            // A plain list is accepted even when empty, unlike the first pages of the list sources
            // below.
            out.employees = parseApiSales(data.toArray());
            out.hasMore = data.toArray().size() >= kPageSize;
            out.verdict = V::Accepted;
        }
        return out;
    }
    const bool employees = source == Source::EmployeeList || source == Source::EmployeeNextPage;
    bool wrongType = false;
    const QJsonValue list = employees ? listOf(data, {"employees", "sales", "items"}, &wrongType)
                                      : listOf(data, {"products", "items"}, &wrongType);
    const QJsonArray rows = list.toArray();
    const bool nextPage = source == Source::EmployeeNextPage || source == Source::ProductNextPage;
    if (wrongType && !nextPage) {
        out.log = QStringLiteral("the list is not a list");
        return out;
    }
    // An empty first page leaves the verdict at Pass, so another source gets its turn.
    if (rows.isEmpty()) {
        if (nextPage) { // the end of the report
            out.verdict = V::Accepted;
            out.hasMore = false;
        }
        return out;
    }
    if (employees)
        out.employees = parseApiSales(rows);
    else
        out.products = parseApiProducts(rows);
    // Measured on the server's list, since the parsers may skip elements. Exactly 25 means there
    // may be more; if not, the next page comes back empty and ends the paging above.
    out.hasMore = rows.size() >= kPageSize;
    out.verdict = V::Accepted;
    return out;
}

} // namespace

// Ranks after readAnswer() so that each of its return paths is covered. A source fills at most one
// of the two lists, and ranking the empty one changes no row.
SourceOutcome readSource(Source source, const ApiResult &r)
{
    SourceOutcome out = readAnswer(source, r);
    rankNames(out.employees);
    rankNames(out.products);
    return out;
}

} // namespace breakdown
