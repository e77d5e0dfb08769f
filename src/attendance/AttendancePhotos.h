#pragma once
// Where the attendance page keeps its stills and photos (owner-only, emptied as the page opens
// and closes), and the photos of clockings not settled yet, which outlive the page.
#include <QString>
#include <utility>

namespace attendance::photos {

QString folder();
void setFolder(const QString &path); // tests: a folder of their own
// Removes the page's own files; the unsettled subfolder stays.
void emptyFolder();
// The subfolder of photos kept for sending the same one again.
QString unsettledFolder();

// A photo file that goes when the step that took it ends, however it ends: an error, a closed
// page or the screen destroyed mid-wait (the guarded await unwinds through here).
class PhotoFile
{
public:
    explicit PhotoFile(QString path) : m_path(std::move(path)) {}
    ~PhotoFile();
    PhotoFile(const PhotoFile &) = delete;
    PhotoFile &operator=(const PhotoFile &) = delete;
    QString keep() { return std::exchange(m_path, QString()); }

private:
    QString m_path;
};

} // namespace attendance::photos
