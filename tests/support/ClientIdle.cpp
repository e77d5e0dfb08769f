#include "ClientIdle.h"
#include "ApiClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QTest>
#include <algorithm>

bool clientRunning(const QString &urlPart)
{
    // Every request is a reply parented to the client until it has been handled.
    const auto replies = ApiClient::instance().findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    return std::any_of(replies.cbegin(), replies.cend(), [&urlPart](const QNetworkReply *r) {
        return r->isRunning() && (urlPart.isEmpty() || r->url().toString().contains(urlPart));
    });
}

bool waitClientIdle(const QString &urlPart, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (!QTest::qWaitFor([&urlPart] { return !clientRunning(urlPart); }, int(deadline.remainingTime())))
            return false;
        QCoreApplication::processEvents();
    } while (clientRunning(urlPart));
    return true;
}
