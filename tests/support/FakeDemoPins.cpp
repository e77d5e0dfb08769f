// The owner's one-time authorisation PINs: listed, generated (valid one hour) and revoked by
// the owner; the shift opening's approval takes an active "pos.open_session" PIN once and marks
// it used by the cashier. Seeded with a used and an expired PIN and the demo's own PINs.
#include "FakeBusinessServer.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Expiry times are both written and read back with this format, so the two sides must change
// together. It holds local time with no zone and no milliseconds: a PIN made at 10:00:00.700 for
// one hour is stored as 11:00:00 and ends 0.7 seconds short of the hour.
const QString kStamp = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QJsonObject pinRow(qint64 id, const QString &code, const QString &permission, const QString &status,
                   const QDateTime &expires, const QString &creator)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("pin_code"), code},
                       {QStringLiteral("permission_code"), permission},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("expires_at"), expires.toString(kStamp)},
                       {QStringLiteral("creator_name"), creator}};
}

// An active PIN past its time reads as expired.
QJsonObject withStatusNow(QJsonObject row)
{
    // The row is a copy, so the stored status stays active; code that decides by status has to
    // pass the row through here first. A stamp that does not parse leaves the row as it was.
    const QDateTime expires = QDateTime::fromString(row.value(QLatin1String("expires_at")).toString(), kStamp);
    if (row.value(QLatin1String("status")).toString() == QLatin1String("active") && expires.isValid()
        && expires < QDateTime::currentDateTime())
        row.insert(QStringLiteral("status"), QStringLiteral("expired"));
    return row;
}

} // namespace

std::optional<qint64> FakeBusinessServer::askedBranch(const RecordedRequest &req)
{
    bool ok = false;
    // The query wins over the header. A missing or unreadable number sets ok to false, so
    // branch_id=abc falls through to x-branch-id, and the result is empty when both fail. Zero
    // counts as a number.
    qint64 id = req.queryValue(QStringLiteral("branch_id")).toLongLong(&ok);
    if (ok)
        return id;
    id = req.header("x-branch-id").toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// Judges the first row with this code and looks no further, so codes must stay unique across the
// whole list. A PIN that is expired, used, revoked or meant for another permission gives false and
// stays as it was.
bool FakeBusinessServer::takeApprovalPin(const QString &pin, const QString &cashierName)
{
    for (qsizetype i = 0; i < m_posPins.size(); ++i) {
        QJsonObject row = withStatusNow(m_posPins.at(i).toObject());
        if (row.value(QLatin1String("pin_code")).toString() != pin)
            continue;
        if (row.value(QLatin1String("status")).toString() != QLatin1String("active")
            || row.value(QLatin1String("permission_code")).toString() != QLatin1String("pos.open_session"))
            return false;
        row.insert(QStringLiteral("status"), QStringLiteral("used"));
        row.insert(QStringLiteral("used_by_name"), cashierName);
        // at() gave a copy, so without this write the PIN would stay active and could approve a
        // second opening.
        m_posPins.replace(i, row);
        return true;
    }
    return false;
}

void FakeBusinessServer::loadDemoPins()
{
    const QDateTime now = QDateTime::currentDateTime();
    QJsonObject used = pinRow(1, QStringLiteral("K7Q2MX"), QStringLiteral("pos.void"), QStringLiteral("used"),
                              now.addSecs(1800), QStringLiteral("Budi Santoso"));
    used.insert(QStringLiteral("used_by_name"), QStringLiteral("Sari Wulandari"));
    // Assigning the array drops the PINs an earlier load or the generate route had put in it. The
    // first row is stored as active with an expiry one hour back; withStatusNow turns it into
    // expired when it is read.
    m_posPins = QJsonArray{pinRow(2, QStringLiteral("H4ZP9C"), QStringLiteral("pos.open_session"),
                                  QStringLiteral("active"), now.addSecs(-3600), QStringLiteral("Budi Santoso")),
                           used};
    // The PINs the demo hands out for opening a shift are the owner's too: the one that opened a
    // shift shows as used in his list. They last the day; a restart renews them.
    for (const QString &code : demoPins())
        m_posPins.append(pinRow(m_posPins.size() + 1, code, QStringLiteral("pos.open_session"), QStringLiteral("active"),
                                now.addDays(1), QStringLiteral("Budi Santoso")));

    // Null means either that nobody is signed in or that the user has another role; the three
    // routes answer both with the same 403. The entry itself is returned because generating a PIN
    // takes the creator's name from it.
    const auto ownerOnly = [this](const RecordedRequest &r) -> const QJsonObject * {
        const QJsonObject *entry = demoUserFor(r);
        return entry && entry->value(QLatin1String("role")).toString() == QLatin1String("owner") ? entry : nullptr;
    };
    const FakeResponse refused = FakeResponse::fail(403, QStringLiteral("Hanya owner yang dapat mengelola PIN otorisasi."));

    on("GET", QStringLiteral("/owner/pos-pins"), [this, ownerOnly, refused](const RecordedRequest &r) {
        if (!ownerOnly(r))
            return refused;
        // Newest first, as the server lists them.
        QJsonArray rows;
        for (qsizetype i = m_posPins.size() - 1; i >= 0; --i)
            rows.append(withStatusNow(m_posPins.at(i).toObject()));
        return FakeResponse::ok(QJsonObject{{QStringLiteral("pins"), rows}});
    });

    on("POST", QStringLiteral("/owner/pos-pins/generate"), [this, ownerOnly, refused](const RecordedRequest &r) {
        const QJsonObject *owner = ownerOnly(r);
        if (!owner)
            return refused;
        const QString permission = r.json.toObject().value(QLatin1String("permission_code")).toString();
        static const QStringList known{QStringLiteral("pos.open_session"), QStringLiteral("pos.void"),
                                       QStringLiteral("pos.discount"), QStringLiteral("pos.refund"),
                                       QStringLiteral("inventory.adjust")};
        if (!known.contains(permission))
            return FakeResponse::fail(422, QStringLiteral("Hak otorisasi tidak dikenal."));
        // Six characters without the look-alikes 0/O and 1/I.
        static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
        QString code;
        // 32 characters in 6 places give 32^6 = 1,073,741,824 codes, so a second draw is rare. The
        // check covers used, expired and revoked rows too: takeApprovalPin stops at the first row
        // with the code, and an old row would hide the new PIN.
        do {
            code.clear();
            for (int i = 0; i < 6; ++i)
                code.append(alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size()))));
        } while (std::any_of(m_posPins.cbegin(), m_posPins.cend(), [&](const QJsonValue &p) {
            return p.toObject().value(QLatin1String("pin_code")).toString() == code;
        }));
        // Takes the highest id rather than the last row's, since the seeded rows already stand out
        // of order: 2, then 1.
        qint64 id = 0;
        for (const QJsonValue &p : m_posPins)
            id = std::max(id, p.toObject().value(QLatin1String("id")).toInteger());
        const QDateTime expires = QDateTime::currentDateTime().addSecs(3600);
        const QString creator = owner->value(QLatin1String("user")).toObject().value(QLatin1String("name")).toString();
        m_posPins.append(pinRow(id + 1, code, permission, QStringLiteral("active"), expires, creator));
        // The code is called "pin" in this answer but "pin_code" in the rows of the list.
        return FakeResponse::json(201, QJsonObject{{QStringLiteral("status"), true},
                                                   {QStringLiteral("message"), QStringLiteral("PIN berhasil dibuat")},
                                                   {QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), id + 1},
                                                                                        {QStringLiteral("pin"), code},
                                                                                        {QStringLiteral("expires_at"), expires.toString(kStamp)}}}});
    });

    on("DELETE", QStringLiteral("/owner/pos-pins/*"), [this, ownerOnly, refused](const RecordedRequest &r) {
        if (!ownerOnly(r))
            return refused;
        // Picks the id out and turns down other paths under the same prefix. An id too long for 64
        // bits converts to 0, which no row holds, and so ends in the last 404.
        static const QRegularExpression shape(QStringLiteral("^/owner/pos-pins/(\\d+)/revoke$"));
        const auto m = shape.match(r.path);
        if (!m.hasMatch())
            return FakeResponse::fail(404, QStringLiteral("Tidak ditemukan"));
        for (qsizetype i = 0; i < m_posPins.size(); ++i) {
            QJsonObject row = withStatusNow(m_posPins.at(i).toObject());
            if (row.value(QLatin1String("id")).toInteger() != m.captured(1).toLongLong())
                continue;
            // withStatusNow has already run, so a PIN past its time is refused here like a used
            // one, although its stored status still says active.
            if (row.value(QLatin1String("status")).toString() != QLatin1String("active"))
                return FakeResponse::fail(422, QStringLiteral("PIN sudah tidak aktif."));
            // The row is kept rather than removed, so it still shows in the list and its code is
            // not drawn again.
            row.insert(QStringLiteral("status"), QStringLiteral("revoked"));
            m_posPins.replace(i, row);
            return FakeResponse::ok(QJsonValue(), QStringLiteral("PIN berhasil dinonaktifkan"));
        }
        return FakeResponse::fail(404, QStringLiteral("PIN tidak ditemukan."));
    });
}
