#pragma once
// Changes the process-wide timing for one scope: `TimingOverride t; t->request = 100;` and the
// values in force before come back when `t` goes.
#include "Clock.h"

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
