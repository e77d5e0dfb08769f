#pragma once
// Changes the process-wide timing for one scope: `TimingOverride t; t->request = 100;` and the
// values in force before come back when `t` goes.
#include "Clock.h"
#include "TestWait.h"

class TimingOverride
{
public:
    TimingOverride() : m_saved(timing()) {}
    ~TimingOverride() { timing() = m_saved; }
    TimingOverride(const TimingOverride &) = delete;
    TimingOverride &operator=(const TimingOverride &) = delete;

    Timing *operator->() { return &timing(); }
    Timing &operator*() { return timing(); }

private:
    const Timing m_saved;
};

// The wait before a resend or a set-aside write's look passes on both clocks: whatever counts
// down to it (DueTimer) takes the move up at once. The wall clock then stands there until a test
// moves it again; Clock::setFixed({}) gives the real one back.
inline void pastTheResendWait()
{
    Clock::setFixed(Clock::now().addMSecs(timing().resendAfter));
}

// The shipped timing with the program's deadlines for a server's answer stretched as the tests'
// own waits are (testwait::ms): the fake server answers on the test's own thread, and a busy
// machine holding that thread back is not a server gone quiet. A case about a deadline sets its
// own figure.
inline Timing stretchedTiming()
{
    Timing t;
    for (int *deadline : {&t.request, &t.startupCheck, &t.logoDownload, &t.employeeList, &t.productImage,
                          &t.knownBefore, &t.reportFallback, &t.ownerReports, &t.stockList})
        *deadline = testwait::ms(*deadline);
    return t;
}
