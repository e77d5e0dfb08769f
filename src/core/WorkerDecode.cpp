#include "WorkerDecode.h"
#include "Json.h"

#include <utility>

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

