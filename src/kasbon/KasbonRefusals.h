#pragma once
// The kasbon writes the server refused, kept per user as notices until the cashier dismisses
// them (the form that sent one may be gone by then), newest first:
// {"id", "message", "created_at"} under "kasbon_refused_uid_<id>_v2".
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class KasbonRefusals
{
public:
    explicit KasbonRefusals(QJsonObject user);

    QString storageKey() const;
    QJsonArray notices() const;
    // Returns the notice's id.
    QString keep(const QString &message) const;
    void dismiss(const QString &id) const;

    // "Kasbon Budi ditolak server: …" / "Pembayaran kasbon Budi ditolak server: …"
    static QString line(bool create, const QString &customer, const QString &reason);
    // The notices of every user not yet dismissed: a logout keeps them.
    static QStringList keysKeptAtLogout();

private:
    QJsonObject m_user;
};
