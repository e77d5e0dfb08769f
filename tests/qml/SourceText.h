#pragma once
// Source text as the checks of this folder read it: comments blanked, and string contents too
// when asked, keeping every line and column where it was.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

namespace sourcetext {

enum class Strings { Keep, Blank };

// `text` (QML or C++) with its comments, and with `Blank` its string contents, turned to spaces
// ('S' for a string's characters); line breaks stay. A QML string may be quoted with ` too.
inline QString blanked(const QString &text, Strings strings)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (QStringView(out).mid(i, 2) == QLatin1String("//")) {
            for (; i < out.size() && out[i] != u'\n'; ++i)
                out[i] = u' ';
        } else if (QStringView(out).mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = out.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != u'\n')
                    out[i] = u' ';
            --i;
        } else if (out[i] == u'"' || out[i] == u'\'' || out[i] == u'`') {
            const QChar quote = out[i];
            for (++i; i < out.size() && out[i] != quote && out[i] != u'\n'; ++i) {
                if (out[i] == u'\\' && i + 1 < out.size()) {
                    if (strings == Strings::Blank)
                        out[i] = u'S';
                    ++i;
                }
                if (strings == Strings::Blank)
                    out[i] = u'S';
            }
        }
    }
    return out;
}

// Every file under `root` matching `pattern`, by its path from `root` ("src/ui/X.qml"). One found
// but not read (no permission, a read error, gone meanwhile) goes to `unreadable` by that path: a
// check skipping it would pass a file it never saw.
inline QHash<QString, QString> filesUnder(const QString &root, const QString &folder, const QString &pattern,
                                          QStringList *unreadable = nullptr)
{
    QHash<QString, QString> files;
    QDirIterator it(root + u'/' + folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (f.isOpen() && f.error() == QFileDevice::NoError)
            files.insert(path.mid(root.size() + 1), QString::fromUtf8(bytes));
        else if (unreadable)
            unreadable->append(path.mid(root.size() + 1));
    }
    return files;
}

} // namespace sourcetext
