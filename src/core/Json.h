#pragma once
// Lenient readers for server JSON: numbers may arrive as numbers or numeric text, keys may be
// missing or null, and where several keys name one value the first present, non-null one wins.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>

#include "Money.h"

namespace json {

// The first of `keys` present in `o` and not null; Undefined when none.
QJsonValue first(const QJsonObject &o, std::initializer_list<const char *> keys);
QJsonValue first(const QJsonObject &o, const QStringList &keys);

// Walks nested objects: at(o, {"data", "user"}).
QJsonValue at(const QJsonValue &v, std::initializer_list<const char *> path);

// A number, or text that reads fully as a finite number ("150000.00", " 12 "); none otherwise.
std::optional<double> numberOpt(const QJsonValue &v);
double number(const QJsonValue &v, double fallback = 0);

// A whole number: any number or numeric text whose value is whole (12, 12.0, "12", "12.00").
std::optional<qint64> wholeOpt(const QJsonValue &v);
qint64 whole(const QJsonValue &v, qint64 fallback = 0);

// An amount of money, read exactly: a number through its shortest decimal form, numeric text
// digit by digit (12, 12.0, "12", "12.50"; a third decimal rounds half away from zero). Text
// that is not plain decimal, non-finite numbers and amounts beyond Money's range give none.
std::optional<Money> moneyOpt(const QJsonValue &v);
Money money(const QJsonValue &v, Money fallback = Money());

// The text form of a value: strings as they are, numbers as their digits (12, 2.5), booleans as
// "true"/"false"; null, missing, arrays and objects give `fallback`.
QString text(const QJsonValue &v, const QString &fallback = QString());

// true, 1, "1" and "true" (any case) are true; anything else is false.
bool truthy(const QJsonValue &v);

inline QJsonObject object(const QJsonValue &v) { return v.toObject(); }
inline QJsonArray array(const QJsonValue &v) { return v.toArray(); }
inline bool isPresent(const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); }

// Text form of a number without exponent or trailing zeros (1234567 → "1234567", 2.5 → "2.5").
QString numberText(double v);

// JSON text <-> values, never throwing; bad text gives an empty value.
QJsonValue parse(const QByteArray &text, bool *ok = nullptr);
QByteArray compact(const QJsonValue &v);

// For QML: JSON objects and arrays as variant maps and lists.
QVariant toVariant(const QJsonValue &v);

} // namespace json
