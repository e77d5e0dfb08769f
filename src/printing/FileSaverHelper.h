#pragma once
// Writes exported images (receipts, reports) into the user's Downloads folder.
#include <QByteArray>
#include <QString>

struct SaveResult {
    bool ok = false;
    QString path;   // where the file was written
    QString error;  // the file system's description, or the program's own message
};

class FileSaverHelper
{
public:
    // Writes `bytes` as `fileName` directly inside the Downloads folder (created when missing),
    // replacing a file of that name. The name is made safe first (see safeFileName).
    static SaveResult saveImage(const QString &fileName, const QByteArray &bytes);

    // "Downloads" under USERPROFILE when that is set, else the platform's Downloads folder;
    // empty when neither can be found.
    static QString downloadsFolder();

    // One plain file name: path separators, characters a Windows file name cannot hold
    // (< > : " | ? *), control characters, and leading or trailing dots and blanks become "_".
    static QString safeFileName(const QString &fileName);
};
