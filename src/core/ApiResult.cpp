/*
 * Reads the verdicts callers need out of one finished request: the envelope's status and message,
 * whether a write is still open, and a summary fit for the log. The envelope checks go through
 * object(), which is empty for a body that is not a JSON object, so they then give false or an
 * empty text.
 */
#include "ApiResult.h"

#include <QJsonArray>
#include <QStringList>

bool ApiResult::statusTrue() const
{
    const QJsonValue s = object().value(QLatin1String("status"));
    // A "status" that is missing, 1 or "true" is no boolean, so statusTrue() and statusFalse() can
    // both be false; one is not the negation of the other.
    return s.isBool() && s.toBool();
}

bool ApiResult::statusFalse() const
{
    const QJsonValue s = object().value(QLatin1String("status"));
    return s.isBool() && !s.toBool();
}

QString ApiResult::message() const
{
    const QJsonValue m = object().value(QLatin1String("message"));
    return m.isString() ? m.toString() : QString();
}

bool ApiResult::writeUnsettled() const
{
    if (kind == Kind::OutcomeUnknown)
        return true;
    // NotJson stays in because a gateway's HTML 502 page still leaves the write open.
    if (kind != Kind::Answered && kind != Kind::NotJson)
        return false;
    return status >= 500 || status == 408 || status == 429;
}

namespace {
// "name: N items" for each list directly in `object`, names prefixed by `path`.
void countLists(const QJsonObject &object, const QString &path, QStringList &out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isArray())
            out << path + it.key() + QStringLiteral(": ") + QString::number(it.value().toArray().size())
                       + QStringLiteral(" items");
    }
}
} // namespace

QString ApiResult::logSummary() const
{
    QStringList parts;
    if (status > 0)
        parts << QStringLiteral("HTTP ") + QString::number(status);
    else
        parts << QStringLiteral("no answer");
    parts << QString::number(raw.size()) + QStringLiteral(" bytes");
    if (kind == Kind::NotJson)
        parts << QStringLiteral("not JSON");
    if (body.isArray()) {
        parts << QStringLiteral("a list of ") + QString::number(body.toArray().size()) + QStringLiteral(" items");
    } else if (body.isObject()) {
        const QJsonObject top = body.toObject();
        countLists(top, QString(), parts);
        // Lists are counted at the top and directly inside "data" only; {"data":{"rows":[1,2]}}
        // adds "data.rows: 2 items".
        if (top.value(QLatin1String("data")).isObject())
            countLists(top.value(QLatin1String("data")).toObject(), QStringLiteral("data."), parts);
    }
    return parts.join(QStringLiteral(", "));
}
