#pragma once
// What each server has shown of how it keeps a sale's fields (the point of sale learns and
// reads them), kept per server in the local store: facts of a server, not of a user, so a
// logout keeps them.
#include <QJsonObject>
#include <QString>
#include <QStringList>

class LocalStore;

namespace ServerForms {
// Any form of the server's address reads the same facts; none kept: empty.
QJsonObject load(const QString &server);
// False when the store refused.
bool save(const QString &server, const QJsonObject &facts);
QStringList keysKeptAtLogout(const LocalStore &store);
} // namespace ServerForms
