#pragma once
// Receipt and report views saved as PNG images in the Downloads folder. The view grabs itself
// at the caller's pixel ratio (grabToImage with a scaled size); this encodes and saves.
#include "FileSaverHelper.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PngExport {

// PNG bytes of the image; empty for a null image or a failed encoding.
QByteArray encode(const QImage &image);
// Encodes and saves under `fileName` (made a plain file name); a null image fails.
SaveResult save(const QImage &image, const QString &fileName);

} // namespace PngExport
