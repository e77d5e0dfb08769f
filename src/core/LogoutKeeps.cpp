#include "LogoutKeeps.h"

#include <QList>

namespace LogoutKeeps {

namespace {

// Built on first use: sources are added while the program's files start, in no set order.
QList<Source> &logoutKeepSources()
{
    static QList<Source> list;
    return list;
}

} // namespace

bool add(Source source)
{
    if (source && !logoutKeepSources().contains(source))
        logoutKeepSources().append(source);
    return true;
}

QStringList keys()
{
    QStringList out;
    for (const Source source : std::as_const(logoutKeepSources()))
        out += source();
    return out;
}

} // namespace LogoutKeeps
