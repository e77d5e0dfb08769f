#include "StartupCheck.h"

namespace startup {

ProfileVerdict readProfileAnswer(const ApiResult &r)
{
    // A refused token counts even when the refusal's body is not JSON.
    if (r.status == 401 || r.status == 403)
        return ProfileVerdict::SignOut;
    if (!r.answered())
        return ProfileVerdict::Offline;
    if (r.status == 200 && r.statusTrue())
        return ProfileVerdict::Refresh;
    if (r.statusFalse())
        return ProfileVerdict::SignOut;
    return ProfileVerdict::KeepHome;
}

} // namespace startup
