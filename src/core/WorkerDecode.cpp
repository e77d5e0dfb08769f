#include "WorkerDecode.h"
#include "Json.h"

#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include <QCoroFuture>

ApiResult decodedAnswer(ApiResult raw)
{
    if (raw.kind != ApiResult::Kind::Answered)
        return raw;
    bool parsed = false;
    raw.body = json::parse(raw.raw, &parsed);
    if (!parsed)
        raw.kind = ApiResult::Kind::NotJson;
    return raw;
}

QCoro::Task<ApiResult> decodeOnWorker(ApiResult raw)
{
    // A named future: GCC 12 destroys a temporary twice in `co_return co_await`.
    QFuture<ApiResult> future = QtConcurrent::run(&decodedAnswer, std::move(raw));
    ApiResult r = co_await future;
    co_return r;
}
