/*
 * Keeps the fuzz targets by name in one map, built on first use so registration works in any
 * static initialisation order.
 */
#include "FuzzCheck.h"

#include <QHash>

namespace {
QHash<QString, fuzz::Target> &registry()
{
    static QHash<QString, fuzz::Target> targets;
    return targets;
}
} // namespace

bool fuzz::registerTarget(const char *name, Target target)
{
    registry().insert(QString::fromLatin1(name), target);
    return true;
}

fuzz::Target fuzz::target(const QString &name)
{
    // An unknown name gives a null target.
    return registry().value(name, nullptr);
}
