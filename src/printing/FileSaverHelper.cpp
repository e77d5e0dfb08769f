/*
 * Saves bytes under a cleaned file name in the Downloads folder. saveImage finds the folder,
 * creates it if needed, cleans the name and writes; each failure returns early with `ok` still
 * false and a message in `error`.
 */
#include "FileSaverHelper.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

QString FileSaverHelper::downloadsFolder()
{
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!profile.isEmpty())
        return QDir(profile).filePath(QStringLiteral("Downloads"));
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString FileSaverHelper::safeFileName(const QString &fileName)
{
    static const QString forbidden = QStringLiteral("/\\<>:\"|?*");
    QString name = fileName;
    // Characters are replaced one for one, so the length stays the same: "a/b:c.png" becomes
    // "a_b_c.png".
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        if (forbidden.contains(c) || u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = u'_';
    }
    // "." and ".." and names Windows trims silently.
    for (qsizetype i = 0; i < name.size() && (name[i] == u'.' || name[i] == u' '); ++i)
        name[i] = u'_';
    // Dots inside the name stay, so the extension survives: " a.b. " ends as "_a.b__". A name of
    // dots alone was already replaced by the loop above.
    for (qsizetype i = name.size() - 1; i >= 0 && (name[i] == u'.' || name[i] == u' '); --i)
        name[i] = u'_';
    if (name.isEmpty())
        name = QStringLiteral("_");
    return name;
}

SaveResult FileSaverHelper::saveImage(const QString &fileName, const QByteArray &bytes)
{
    SaveResult r;
    const QString folder = downloadsFolder();
    if (folder.isEmpty()) {
        r.error = QStringLiteral("Folder Downloads tidak ditemukan.");
        return r;
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        r.error = QStringLiteral("Folder Downloads tidak dapat dibuat: ") + folder;
        return r;
    }
    r.path = dir.filePath(safeFileName(fileName));
    // Written beside and renamed into place, so a failed write never leaves half a file.
    QSaveFile file(r.path);
    // The order matters: commit() is reached only when every byte was accepted, so a short write
    // leaves an existing file of that name untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        r.error = file.errorString();
        file.cancelWriting();
        return r;
    }
    r.ok = true;
    return r;
}
