#pragma once
// Decoding a raw answer (sent with ApiRequest::decodeJson false) off the page's thread, so a
// large body (a year of orders) never stalls the page.
#include "ApiResult.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `work` on a worker thread and hands its result over by move. A QFuture<T> would keep a
// copy of the result until its watcher is deleted on the caller's thread, so a large result
// (a decoded year of orders) would be freed there; here what `work` let go is freed on the
// worker, and what the caller keeps is freed where the caller lets go of it. Touches nothing of
// its caller: await it through guarded().
template<typename F>
QCoro::Task<std::invoke_result_t<F &>> onWorker(F work)
{
    using T = std::invoke_result_t<F &>;
    auto out = std::make_shared<std::optional<T>>();
    // A named future: GCC 12 destroys a temporary twice in `co_return co_await`.
    QFuture<void> done = QtConcurrent::run([out, work = std::move(work)]() mutable { out->emplace(work()); });
    co_await done;
    T result = std::move(**out);
    out->reset();
    co_return result;
}

// The answer with its JSON decoded as ApiClient::send() decodes it: an answered body that is
// not JSON becomes NotJson; other kinds pass unchanged.
ApiResult decodedAnswer(ApiResult raw);

// Lets go of a large value (a year's decoded rows) on a worker thread: freeing a hundred
// thousand JSON objects stalls the page's thread for several frames. Only for plain values
// (shared data is counted atomically); never a QObject.
template<typename T>
void releaseOnWorker(T value)
{
    if (value.isEmpty())
        return;
    QThreadPool::globalInstance()->start([held = std::move(value)]() mutable { held = T(); });
}
