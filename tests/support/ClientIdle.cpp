#include "ClientIdle.h"
#include "ApiClient.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

namespace {

QList<QNetworkReply *> replies(const QString &urlPart)
{
    // Every request is a reply parented to the client until its body has been read.
    QList<QNetworkReply *> out = ApiClient::instance().findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    if (!urlPart.isEmpty())
        out.removeIf([&urlPart](const QNetworkReply *r) { return !r->url().toString().contains(urlPart); });
    return out;
}

// A reply not yet read and let go of, or a body still being decoded on a worker.
bool busy(const QString &urlPart)
{
    return !replies(urlPart).isEmpty() || QThreadPool::globalInstance()->activeThreadCount() > 0;
}

} // namespace

bool clientRunning(const QString &urlPart)
{
    const auto all = replies(urlPart);
    return std::any_of(all.cbegin(), all.cend(), [](const QNetworkReply *r) { return r->isRunning(); });
}

bool waitClientIdle(const QString &urlPart, int timeoutMs)
{
    const QDeadlineTimer deadline(testwait::ms(timeoutMs));
    do {
        // qWaitFor also runs deferred deletes, which let go of the finished replies.
        if (!QTest::qWaitFor([&urlPart] { return !busy(urlPart); }, int(deadline.remainingTime())))
            return false;
        QCoreApplication::processEvents();
    } while (busy(urlPart));
    return true;
}
