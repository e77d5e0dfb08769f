#pragma once
// The kasbon cache as it is kept and as it is read. Kept, a write that went out carries only its
// status "sent"; the marks it carries while it waits (what was listed before it, which look-alikes
// the last list held, the days it went out on) live with its life in the store of unsettled
// writes, under "marks" in its context. Read, the write is "pending" again with its marks on it,
// as the rules read a waiting write.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "KasbonRecord.h"

class KasbonCache;

namespace kasbon {

inline const QString kListPrefix = QStringLiteral("kasbon_list:");
inline const QString kLogPrefix = QStringLiteral("kasbon_repayments:");
inline const QString kUidPart = QStringLiteral("/uid:");
// "<prefix><server, encoded>/uid:<id, encoded>": every form of a server's address files together.
QString cacheKey(const QString &prefix, const QString &server, const QString &uid);

// The array kept under `key`; empty when there is none or it is not an array.
QJsonArray readArray(const QString &key, bool logErrors);
void writeArray(const QString &key, const QJsonArray &a);

inline const QString kMarks = QStringLiteral("marks");
inline const QString kSent = QStringLiteral("sent");
extern const QStringList kKeptMarks;
QJsonObject marksOf(const QJsonObject &entry);
// An entry in an older cache's form: marks kept on the write itself.
bool carriesMarks(const QJsonObject &entry);
// What a write settled in this run was listed beside: a fetch begun before its answer still
// reads the list against it.
void keepSettledMarks(const QString &ref, const QJsonObject &marks);

// Every entry of `records` written here (each record and its repayments, by their reference)
// through `change`, which says whether it changed one; `parent` is the record a repayment is on.
using EntryChange = std::function<bool(QJsonObject &entry, const QJsonObject &parent, bool isRecord)>;
QJsonArray eachEntry(const QJsonArray &records, const EntryChange &change);

// An entry as read here → as kept: no marks, a filed write "sent". `wentOutIsSent`: the log
// shows only whether it went out.
QJsonObject asKept(QJsonObject e, bool wentOutIsSent = false);
QJsonArray readForm(const QJsonArray &kept);
QJsonArray keptForm(const QJsonArray &records);
QJsonArray logAsRead(const QJsonArray &kept);
QJsonArray logAsKept(const QJsonArray &log);
void writeLog(const QString &key, const QJsonArray &log);
// The marks of the waiting writes in `records` go to their lives in the store (where they
// changed); false when the store refused.
bool keepMarks(const QJsonArray &records, const KasbonCache &whose);

} // namespace kasbon
