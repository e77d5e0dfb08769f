/*
 * Pure functions that hold no state: two read the server's JSON into values the hub keeps, and two
 * turn the kind of an unsettled write into Indonesian text. Missing or odd JSON fields lead to a
 * fallback or an empty result rather than an error. HomeScreen calls both text functions for each
 * write it lists, so a new kind needs its wording in both.
 */
#include "HubRules.h"
#include "Json.h"

std::optional<qint64> hubBranchId(const QJsonArray &assignments, const QJsonObject &user)
{
    for (const QJsonValue &a : assignments) {
        if (!a.isObject())
            continue;
        const QJsonObject o = a.toObject();
        const QJsonValue permissions = o.value(QLatin1String("permissions"));
        if (!permissions.isArray())
            continue;
        const QJsonArray list = permissions.toArray();
        // One matching permission is enough. The dot belongs to the prefix, so "POS.sell" matches
        // and "position.view" does not.
        const bool pos = std::any_of(list.begin(), list.end(), [](const QJsonValue &p) {
            return p.isString() && p.toString().toLower().startsWith(QLatin1String("pos."));
        });
        if (!pos)
            continue;
        // An id that is no whole number is passed over: the next assignment may hold one.
        if (const auto id = json::wholeOpt(o.value(QLatin1String("branch_id"))))
            return id;
    }
    // Reached when no assignment qualified. This may be empty too, and the caller then leaves the
    // session's branch as it was.
    return json::wholeOpt(user.value(QLatin1String("branch_id")));
}

TodaySummary readTodaySummary(const QJsonObject &data)
{
    TodaySummary s;
    s.sales = json::money(json::first(data, {"total_sales", "total_revenue"}));
    bool ok = false;
    // The whole text must be an integer: " 12 " gives 12, while "12.5" or an empty text fails and
    // counts as 0.
    const qint64 orders = json::text(data.value(QLatin1String("total_orders"))).trimmed().toLongLong(&ok);
    s.orders = ok ? orders : 0;
    s.cashIn = json::money(data.value(QLatin1String("total_cash_in")));
    s.qrisIn = json::money(data.value(QLatin1String("total_qris_in")));
    return s;
}

QString strayDetail(StrayKind kind, qint64 shiftId, const QString &reference, const QDateTime &back)
{
    // The kinds that return inside the switch show no reference. The others end their sentence
    // with a space, as the reference is appended straight after it.
    QString where;
    switch (kind) {
    case StrayKind::Unreadable:
        return QStringLiteral("Isinya tidak dapat dibaca dari perangkat ini, jadi tidak diperiksa lagi di halaman kasir.");
    case StrayKind::StoreRefused:
        return QStringLiteral("Penyimpanan perangkat menolak membacanya, jadi tidak diperiksa lagi di halaman kasir.");
    case StrayKind::Orphan:
        where = QStringLiteral("Pemiliknya tidak terbaca, jadi tidak diperiksa lagi di halaman kasir. ");
        break;
    case StrayKind::ShiftClosed:
        where = QStringLiteral("Shift #") + QString::number(shiftId)
                + QStringLiteral(" sudah tidak aktif, jadi tidak diperiksa lagi di halaman kasir. ");
        break;
    case StrayKind::Kasbon:
        where = QStringLiteral("Diperiksa di halaman Kas Bon. ");
        break;
    case StrayKind::AsideDue:
        where = QStringLiteral("Disisihkan di kasir; saatnya diperiksa lagi di halaman kasir. ");
        break;
    // The only kind that reads `back`. It is shown in the till's local time, so 07:05:09 UTC reads
    // 14:05:09 at UTC+7.
    case StrayKind::AsideWaiting:
        where = QStringLiteral("Disisihkan di kasir; diperiksa lagi di halaman kasir mulai pukul ")
                + back.toLocalTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". ");
        break;
    }
    return where + reference;
}

QString strayLetGoQuestion(StrayKind kind)
{
    QString question = QStringLiteral("Transaksi ini MUNGKIN SUDAH TERSIMPAN di server. Jika dilepaskan, transaksi ini "
                                      "dihapus dari perangkat ini untuk selamanya: tidak akan diperiksa atau dikirim "
                                      "lagi dan tidak bisa dikembalikan.");
    // Only kinds that would come back on a page get a sentence saying that they no longer will.
    if (kind == StrayKind::AsideDue || kind == StrayKind::AsideWaiting)
        question += QStringLiteral(" Transaksi ini juga tidak akan muncul lagi di halaman kasir.");
    else if (kind == StrayKind::Kasbon)
        question += QStringLiteral(" Catatan ini juga tidak akan muncul lagi di halaman Kas Bon.");
    return question + QStringLiteral(" Pastikan sudah diperiksa di riwayat transaksi. Tetap lepaskan?");
}
