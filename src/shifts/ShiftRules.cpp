#include "ShiftRules.h"
#include "Json.h"

namespace {

bool restoFlag(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (!json::isPresent(v))
        return false;
    const QString t = json::text(v);
    return t == QLatin1String("1") || t == QLatin1String("true");
}

} // namespace

bool isRestoShift(const QJsonObject &shift)
{
    return restoFlag(shift.value(QLatin1String("resto_mode"))) || restoFlag(shift.value(QLatin1String("restoMode")));
}

std::optional<qint64> shiftIdOf(const QJsonObject &shift)
{
    return json::wholeOpt(shift.value(QLatin1String("id")));
}

QString restoModeKey(qint64 shiftId)
{
    return QStringLiteral("active_resto_mode_") + QString::number(shiftId);
}
