// The lenient JSON readers on any JSON text: the whole-number and money readers either refuse
// or give a value that, written out and read again, is the same.
#include "FuzzCheck.h"
#include "Json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

QJsonValue reparsed(const QJsonValue &v)
{
    return json::parse(json::compact(QJsonArray{v})).toArray().at(0);
}

void check(const QJsonValue &v, int depth)
{
    if (const auto d = json::numberOpt(v))
        FUZZ_CHECK(std::isfinite(*d));
    if (const auto w = json::wholeOpt(v)) {
        FUZZ_CHECK(json::wholeOpt(QJsonValue(QString::number(*w))) == w);
        FUZZ_CHECK(json::wholeOpt(reparsed(QJsonValue(*w))) == w);
        FUZZ_CHECK(json::text(QJsonValue(*w)) == QString::number(*w));
    }
    if (const auto m = json::moneyOpt(v)) {
        FUZZ_CHECK(m->cents() <= Money::kMaxCents && m->cents() >= -Money::kMaxCents);
        FUZZ_CHECK(json::moneyOpt(m->toJson()) == m);
        FUZZ_CHECK(json::moneyOpt(reparsed(m->toJson())) == m);
        FUZZ_CHECK(json::moneyOpt(QJsonValue(m->toPlainText())) == m);
    }
    json::text(v);
    json::truthy(v);
    if (depth > 6)
        return;
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            check(e, depth + 1);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            check(it.value(), depth + 1);
    }
}

} // namespace

VELKO_FUZZ_TARGET(json)
{
    bool ok = false;
    const QJsonValue doc = json::parse(input, &ok);
    if (ok)
        check(doc, 0);
    // Scalars on their own, and the whole input as one text value.
    const QJsonValue wrapped = json::parse('[' + input + ']', &ok);
    if (ok)
        check(wrapped, 0);
    check(QJsonValue(QString::fromUtf8(input)), 0);
}
