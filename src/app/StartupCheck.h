#pragma once
// What the start-up profile check's answer means for the stored session. Pure, so every shape of
// answer can be checked without a server.
#include "ApiResult.h"

namespace startup {

enum class ProfileVerdict {
    SignOut,  // the server refused the token: clear the session, show the login
    Offline,  // no usable answer: start on the stored session
    Refresh,  // accepted: take the fresh user record from the answer
    KeepHome, // answered something else: keep the session as stored
};

ProfileVerdict readProfileAnswer(const ApiResult &r);

} // namespace startup
