#pragma once
// Decoding a raw answer (sent with ApiRequest::decodeJson false) off the page's thread, so a
// large body (a year of orders) never stalls the page.
#include "ApiResult.h"

#include <QCoroTask>

// The answer with its JSON decoded as ApiClient::send() decodes it: an answered body that is
// not JSON becomes NotJson; other kinds pass unchanged.
ApiResult decodedAnswer(ApiResult raw);
// The same on a worker thread. Touches nothing of its caller: await it through guarded().
QCoro::Task<ApiResult> decodeOnWorker(ApiResult raw);
