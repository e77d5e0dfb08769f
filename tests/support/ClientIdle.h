#pragma once
// Waiting on the program's HTTP client instead of the clock. A test that shows that an answer
// was ignored (a closed screen's, an older search's) or that nothing was sent waits until the
// client is idle: every answer has then arrived and been handled, or was given up, and a
// request that should not have gone out has reached the fake server.
#include <QString>

// Whether ApiClient runs a request whose URL contains `urlPart` (any request when empty).
bool clientRunning(const QString &urlPart = QString());
// Waits until no such request is left, its body read and any decoding on a worker done, even
// after the posted work its answers started (a queued resume, a follow-up request); false past
// `timeoutMs` (a quiet machine's figure, scaled by testwait::ms).
bool waitClientIdle(const QString &urlPart = QString(), int timeoutMs = 5000);
