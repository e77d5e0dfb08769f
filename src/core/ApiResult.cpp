#include "ApiResult.h"

bool ApiResult::statusTrue() const
{
    const QJsonValue s = object().value(QLatin1String("status"));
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
    if (kind != Kind::Answered && kind != Kind::NotJson)
        return false;
    return status >= 500 || status == 408 || status == 429;
}
