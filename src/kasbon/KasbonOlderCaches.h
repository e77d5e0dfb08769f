#pragma once
// The take-over of kasbon caches an older build wrote, each once, into today's form: the per-user
// cache and log ("kasbon_list_uid_<id>_v2", "kasbon_repayments_uid_<id>_v2") under the server they
// were written for, split by server when they hold writes sent to several; and the marks an
// older cache kept on a waiting write itself, moved to its life in the store of unsettled writes.
// Nothing else reads an older form: once no till holds one, these files and their calls go.
#include <QJsonArray>
#include <QString>
#include <optional>

class KasbonCache;

namespace kasbon {

// The per-user cache and log of user `uid`, if any are left.
void takeOverPerUserCache(const QString &uid);
// Every per-user cache left in the store, under the server the till is signed in to.
void takeOverEveryPerUserCache();
// None when `kept` (the cache as it is kept) carries no older marks; else the cache to read:
// taken over, or as it stands when the store refused (taken over next time).
std::optional<QJsonArray> takeOverOlderMarks(const QJsonArray &kept, const KasbonCache &whose);

} // namespace kasbon
