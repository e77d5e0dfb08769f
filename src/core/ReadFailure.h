#pragma once
// What a page says of a read that gave it nothing to show: why, in a few words, and since when
// what it still shows was read. A failed read is never shown as an answer ("none", Rp 0).
#include <QDateTime>
#include <QString>

struct ApiResult;

namespace readfailure {

// Why `r` gave nothing to show: no answer, an error answer (its own message first), or an
// answer that cannot be read.
QString reason(const ApiResult &r);
// For an answer that came but whose content was not what the page reads.
QString unreadableAnswer();
// "pukul 09:15" today, "05/03 09:15" another day: when what is shown was last read.
QString whenRead(const QDateTime &at);

} // namespace readfailure
