#include "Format.h"
#include "Clock.h"

#include <QRegularExpression>
#include <cmath>

QString formatRupiah(double amount)
{
    if (!std::isfinite(amount))
        amount = 0;
    // llround rounds halves away from zero.
    const long long whole = std::llround(amount);
    const bool negative = whole < 0;
    QString digits = QString::number(negative ? -static_cast<unsigned long long>(whole)
                                              : static_cast<unsigned long long>(whole));
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return negative ? u'-' + digits : digits;
}

QString formatRpFull(double amount)
{
    return QStringLiteral("Rp ") + formatRupiah(amount);
}

QString formatRpCompact(double x)
{
    if (!std::isfinite(x))
        x = 0;
    if (x >= 1e9)
        return QStringLiteral("Rp %1M").arg(x / 1e9, 0, 'f', 1);
    if (x >= 1e6)
        return QStringLiteral("Rp %1Jt").arg(x / 1e6, 0, 'f', 1);
    if (x >= 1e3)
        return QStringLiteral("Rp %1rb").arg(std::llround(x / 1e3));
    return QStringLiteral("Rp %1").arg(std::llround(x));
}

QString formatDateStr(const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatDateTimeNow()
{
    return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<qint64> parseTypedRupiah(const QString &typed)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,15}$"));
    static const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3}){1,4}$"));
    const QString s = typed.trimmed();
    if (plain.match(s).hasMatch())
        return s.toLongLong();
    if (grouped.match(s).hasMatch())
        return QString(s).remove(u'.').toLongLong();
    return std::nullopt;
}
