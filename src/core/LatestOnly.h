#pragma once
// "Newest request wins": each start of a search, filter, refresh or reload takes a token; an
// answer is applied only while its token is still the newest one.
//
//     const auto token = m_searches.start();
//     const ApiResult r = co_await guarded(this, api.get(...));
//     if (!m_searches.isCurrent(token))
//         co_return; // a newer search has started (or the screen was reset)
#include <QtGlobal>

class LatestOnly
{
public:
    using Token = quint64;

    // A new token; every earlier one stops being current.
    Token start() { return ++m_newest; }
    // No running work is current any more (the sheet closed, the screen reset).
    void invalidate() { ++m_newest; }
    bool isCurrent(Token token) const { return token == m_newest; }
    // The newest token handed out (0 before the first start).
    Token newest() const { return m_newest; }

private:
    Token m_newest = 0;
};
