/*
 * Words a failed read for the page in Indonesian, and stamps the time of an earlier read in local
 * time.
 */
#include "ReadFailure.h"

#include "ApiResult.h"
#include "Clock.h"

namespace readfailure {

QString reason(const ApiResult &r)
{
    // Only Answered leaves the switch, so everything after it may rely on an HTTP status.
    switch (r.kind) {
    case ApiResult::Kind::TimedOut:
        return QStringLiteral("Server tidak menjawab tepat waktu.");
    case ApiResult::Kind::NotJson:
        return unreadableAnswer();
    case ApiResult::Kind::Answered:
        break;
    default:
        return QStringLiteral("Server tidak dapat dihubungi.");
    }
    // A message sent with status 200 and a true status reports success, so it cannot explain the
    // failure and is passed over.
    if (const QString m = r.message(); !m.isEmpty() && !(r.status == 200 && r.statusTrue()))
        return m;
    if (r.status != 200)
        return QStringLiteral("Server menjawab dengan galat (HTTP %1).").arg(r.status);
    // The HTTP status is 200 here: a false status is a refusal, anything else counts as
    // unreadable.
    return r.statusFalse() ? QStringLiteral("Server menolak permintaan ini.") : unreadableAnswer();
}

QString unreadableAnswer()
{
    return QStringLiteral("Jawaban server tidak dapat dibaca.");
}

QString whenRead(const QDateTime &at)
{
    const QDateTime local = at.toLocalTime();
    if (local.date() == Clock::now().date())
        return QStringLiteral("pukul ") + local.toString(QStringLiteral("HH:mm"));
    return local.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace readfailure
