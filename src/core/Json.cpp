/*
 * Reads values out of JSON so that a missing key, a wrong type or an unreadable number comes back
 * as Undefined, none or the caller's fallback. first() and at() find a value, the readers ending
 * in Opt convert it, and number(), whole() and money() add a fallback to those. Numeric text
 * passes plainDecimal first; money text then goes to Money's own reader and never through a
 * double. parse() and compact() convert between bytes and values.
 */
#include "Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace json {

QJsonValue first(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QJsonValue v = o.value(QLatin1String(k));
        // A null counts as missing, so the search goes on: {"a": null, "b": 5} with keys a, b
        // gives 5.
        if (isPresent(v))
            return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue first(const QJsonObject &o, const QStringList &keys)
{
    for (const QString &k : keys) {
        const QJsonValue v = o.value(k);
        if (isPresent(v))
            return v;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonValue at(const QJsonValue &v, std::initializer_list<const char *> path)
{
    QJsonValue cur = v;
    for (const char *k : path) {
        // Each step needs an object to look into, so a path running through text, an array or a
        // missing key ends as Undefined. An empty path gives v itself.
        if (!cur.isObject())
            return QJsonValue(QJsonValue::Undefined);
        cur = cur.toObject().value(QLatin1String(k));
    }
    return cur;
}

namespace {
// Numeric text in plain decimal notation, trimmed; none for anything else. toDouble alone would
// take "nan", "inf" and "1e3".
std::optional<QString> plainDecimal(const QJsonValue &v)
{
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return std::nullopt;
    for (QChar c : s) {
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+'))
            return std::nullopt;
    }
    return s;
}
} // namespace

std::optional<double> numberOpt(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.isString()) {
        const auto s = plainDecimal(v);
        if (!s)
            return std::nullopt;
        bool ok = false;
        const double d = s->toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<Money> moneyOpt(const QJsonValue &v)
{
    if (v.isDouble())
        return Money::fromDouble(v.toDouble());
    if (v.isString()) {
        if (const auto s = plainDecimal(v))
            return Money::fromDecimalText(*s);
    }
    return std::nullopt;
}

Money money(const QJsonValue &v, Money fallback)
{
    return moneyOpt(v).value_or(fallback);
}

double number(const QJsonValue &v, double fallback)
{
    return numberOpt(v).value_or(fallback);
}

std::optional<qint64> wholeOpt(const QJsonValue &v)
{
    const auto d = numberOpt(v);
    // The bound sits just under 2^53 (about 9.007e15), past which a double cannot hold every whole
    // number. It also keeps the cast below within qint64.
    if (!d || std::floor(*d) != *d || std::fabs(*d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(*d);
}

qint64 whole(const QJsonValue &v, qint64 fallback)
{
    return wholeOpt(v).value_or(fallback);
}

QString numberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    if (std::floor(v) == v && std::fabs(v) < 9.0e15)
        return QString::number(static_cast<qint64>(v));
    // Six decimals are written and the trailing zeros cut: 2.5 goes from "2.500000" to "2.5". The
    // point stops the loop, so zeros of the whole part stay when a large whole value comes this
    // way. Anything finer than six decimals is rounded off.
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString text(const QJsonValue &v, const QString &fallback)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        return numberText(v.toDouble());
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return fallback;
    }
}

bool truthy(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() == 1.0;
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true");
    }
    return false;
}

QJsonValue parse(const QByteArray &text, bool *ok)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    const bool good = err.error == QJsonParseError::NoError && !doc.isNull();
    if (ok)
        *ok = good;
    if (!good)
        return QJsonValue(QJsonValue::Undefined);
    // A QJsonDocument that is not null holds either an object or an array, so no third case is
    // needed.
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

QByteArray compact(const QJsonValue &v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    // Scalars: wrap and strip the brackets.
    QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // The text "a" is written as ["a"], and dropping the first and last byte leaves "a" with its
    // quotes and escapes.
    return wrapped.mid(1, wrapped.size() - 2);
}

QVariant toVariant(const QJsonValue &v)
{
    return v.toVariant();
}

} // namespace json
