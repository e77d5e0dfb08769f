#pragma once
// Every deadline a test waits on comes from here. A test names how long a step may take on a
// quiet machine; the deadline is that times VELKO_TEST_WAIT_SCALE (default 3, enough for a
// busy two-core machine running the UI tests side by side; raise it on a slower one). A wait
// ends as soon as its state is there, so a larger scale costs time only when a test fails.
//
//   QTRY_VERIFY / QTRY_COMPARE (and their _WITH_TIMEOUT forms)   scaled here, nothing to add
//   UiHarness::waitFor, find, findObject, uisteps::*, waitClientIdle   scale themselves
//   QSignalSpy::wait, QTest::qWaitFor and Qt's other waits   spy.wait(testwait::ms()),
//                                                             QTest::qWaitFor(f, testwait::ms(8000))
#include <QTest>
#include <QtGlobal>
#include <cmath>

namespace testwait {

// VELKO_TEST_WAIT_SCALE, read once; never below 1.
inline double scale()
{
    static const double value = [] {
        bool ok = false;
        const double asked = qEnvironmentVariable("VELKO_TEST_WAIT_SCALE").toDouble(&ok);
        return ok && asked >= 1 ? asked : 3.0;
    }();
    return value;
}

// The deadline for a step that takes up to `quietMs` on a quiet machine (Qt's own default
// wait when not given).
inline int ms(int quietMs = 5000)
{
    return quietMs <= 0 ? quietMs : int(std::lround(quietMs * scale()));
}

// Qt Test ends a test function that runs past QTEST_FUNCTION_TIMEOUT (five minutes unless set):
// a deadline like the others, on the same scale unless the run sets it. Before QTest::qExec.
inline void scaleFunctionTimeout()
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(ms(5 * 60 * 1000)));
}

} // namespace testwait

// The QTRY_ macros all expand to QTRY_IMPL with the deadline they were given (5000 when none):
// the same loop, on the scaled deadline.
#ifndef QTRY_IMPL
#error "Qt Test no longer builds its QTRY_ macros on QTRY_IMPL: scale their deadline another way"
#endif
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_timeoutValue = testwait::ms(timeout); \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
