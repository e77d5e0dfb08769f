/*
 * Works out the photo folder afresh on each call, so a path given to setFolder() applies from the
 * next call on, and the unsettled subfolder moves with it.
 */
#include "AttendancePhotos.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace attendance::photos {

namespace {

QString &folderOverride()
{
    static QString path;
    return path;
}

void ownerOnly(const QString &path)
{
    // The execute bit lets the owner enter a folder; without it the files inside could not be
    // opened.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/attendance-photos");
}

void setFolder(const QString &path)
{
    folderOverride() = path;
}

void emptyFolder()
{
    QDir dir(folder());
    if (!dir.exists()) {
        dir.mkpath(QStringLiteral("."));
    } else {
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
    }
    ownerOnly(dir.absolutePath());
}

QString unsettledFolder()
{
    const QString path = folder() + QStringLiteral("/unsettled");
    QDir().mkpath(path);
    ownerOnly(path);
    return path;
}

PhotoFile::~PhotoFile()
{
    // The path is empty after keep(), so a kept photo stays on disk.
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

} // namespace attendance::photos
