#pragma once
// The kasbon cache's keys and its kept form: a write that went out carries only its status "sent";
// its marks live with its life in the store of unsettled writes (KasbonMarks).
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "KasbonRecord.h"

namespace kasbon {

inline const QString kListPrefix = QStringLiteral("kasbon_list:");
inline const QString kLogPrefix = QStringLiteral("kasbon_repayments:");
inline const QString kUidPart = QStringLiteral("/uid:");
// "<prefix><server, encoded>/uid:<id, encoded>": every form of a server's address files together.
QString cacheKey(const QString &prefix, const QString &server, const QString &uid);

// The array kept under `key`; empty when there is none or it is not an array.
QJsonArray readArray(const QString &key, bool logErrors);
void writeArray(const QString &key, const QJsonArray &a);

inline const QString kSent = QStringLiteral("sent");

// Every entry of `records` written here (each record and its repayments, by their reference)
// through `change`, which says whether it changed one; `parent` is the record a repayment is on.
using EntryChange = std::function<bool(QJsonObject &entry, const QJsonObject &parent, bool isRecord)>;
QJsonArray eachEntry(const QJsonArray &records, const EntryChange &change);

// The cache as kept → as read: a write that went out ("sent", or "pending" with a life in the
// store) is "pending" again, went out and filed.
QJsonArray notesAsRead(const QJsonArray &kept);
// An entry as read here → as kept: a filed write "sent", and no mark an older cache carried.
// `wentOutIsSent`: the log shows only whether it went out.
QJsonObject asKept(QJsonObject e, bool wentOutIsSent = false);
QJsonArray keptForm(const QJsonArray &records);
QJsonArray logAsRead(const QJsonArray &kept);
QJsonArray logAsKept(const QJsonArray &log);
void writeLog(const QString &key, const QJsonArray &log);

} // namespace kasbon
