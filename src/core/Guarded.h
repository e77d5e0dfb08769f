#pragma once
// Awaiting work on behalf of a QObject (a screen) that may be destroyed while it waits.
//
//     const ApiResult r = co_await guarded(this, ApiClient::instance().get(..., this));
//     m_items = ...; // runs only while `this` lives
//
// When `owner` is gone by the time the work completes, the awaiting coroutine is not resumed
// into its own code: it unwinds from the co_await (its locals are destroyed, the coroutines
// awaiting it unwind too) by an OwnerGone exception that nothing in the program catches. So a
// screen never checks its own liveness, and must not hold references (`LocalStore &`, members'
// addresses) across an await: take them afresh after it.
#include <QObject>
#include <QPointer>
#include <type_traits>
#include <utility>

#include <QCoroTask>

// Unwinds a coroutine whose owner was destroyed while it waited. Deliberately not a
// std::exception, so QCoro's `then` error callbacks pass it on; never catch it.
struct OwnerGone {};

template<typename T>
QCoro::Task<T> guarded(QObject *owner, QCoro::Task<T> task)
{
    const QPointer<QObject> alive(owner);
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        if (!alive)
            throw OwnerGone{};
    } else {
        T value = co_await std::move(task);
        if (!alive)
            throw OwnerGone{};
        co_return value;
    }
}
