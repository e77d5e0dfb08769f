/*
 * Plays a script of pictures and faults as if it were a camera. `open` has to succeed before
 * `takeStill` gives anything, and each still then uses up one step, counted by `m_next`. Closing
 * doesn't rewind the count, so a reopened camera carries on where it stopped.
 */
#include "FileCamera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// Unknown names are skipped, which is how "none" comes to mean an empty list.
QList<CameraInfo> FileCameraScript::camerasFrom(const QString &list)
{
    QList<CameraInfo> out;
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p == QLatin1String("front"))
            out.append({QStringLiteral("file-front"), QStringLiteral("Kamera depan (berkas)"), true});
        else if (p == QLatin1String("rear"))
            out.append({QStringLiteral("file-rear"), QStringLiteral("Kamera belakang (berkas)"), false});
    }
    return out;
}

std::optional<FileCameraScript> FileCameraScript::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    FileCameraScript s;
    // Scripts read from a file loop, unlike the struct's own default, and offer a front camera
    // unless a "cameras:" line replaces it.
    s.loop = true;
    s.cameras = camerasFrom(QStringLiteral("front"));
    // Relative image paths resolve against the script's folder, not the working directory.
    const QDir dir = QFileInfo(path).absoluteDir();
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(QLatin1String("cameras:")))
            s.cameras = camerasFrom(line.mid(8));
        else if (line == QLatin1String("busy") || line == QLatin1String("fail"))
            s.steps.append(line);
        else
            s.steps.append(dir.absoluteFilePath(line));
    }
    return s;
}

FileCamera::FileCamera(FileCameraScript script, QObject *parent) : CameraDevice(parent), m_script(std::move(script)) {}

QCoro::Task<QString> FileCamera::open(CameraInfo camera)
{
    const bool known = std::any_of(m_script.cameras.cbegin(), m_script.cameras.cend(),
                                   [&](const CameraInfo &c) { return c.id == camera.id; });
    if (!known)
        co_return QStringLiteral("kamera tidak ditemukan");
    m_open = true;
    co_return QString();
}

QCoro::Task<StillResult> FileCamera::takeStill(QString path)
{
    if (!m_open)
        co_return StillResult{QStringLiteral("kamera belum siap")};
    if (m_script.steps.isEmpty())
        co_return StillResult{QStringLiteral("tidak ada gambar")};
    const qsizetype n = m_script.steps.size();
    // With three steps, the fourth call has `m_next` 3: looping gives index 0, otherwise index 2
    // repeats.
    const qsizetype index = m_script.loop ? m_next % n : std::min<qsizetype>(m_next, n - 1);
    // Counted before the step is judged, so "busy" and "fail" use up a step and show in
    // `stillsTaken` too.
    ++m_next;
    const QString step = m_script.steps.at(index);
    if (step == QLatin1String("busy"))
        co_return StillResult{QStringLiteral("kamera sedang sibuk")};
    if (step == QLatin1String("fail"))
        co_return StillResult{QStringLiteral("kamera gagal mengambil foto")};
    // `QFile::copy` refuses to overwrite, so an earlier still at this path must go first.
    QFile::remove(path);
    if (!QFile::copy(step, path))
        co_return StillResult{QStringLiteral("foto tidak dapat disimpan")};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Points at the script's picture, not the copy, so the preview survives when the still is
    // deleted.
    m_preview = QUrl::fromLocalFile(step);
    emit previewImageChanged();
    co_return StillResult{};
}
