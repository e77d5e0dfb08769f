// The logo raster from any image file bytes: no crash, nothing decoded beyond what the raster's
// 16-bit header can hold, and a raster whose size matches its header.
#include "FuzzCheck.h"
#include "PrinterHelper.h"

VELKO_FUZZ_TARGET(logo)
{
    const QByteArray raster = PrinterHelper::buildLogoBitmapBytes(input);
    if (raster.isEmpty())
        return;
    FUZZ_CHECK(raster.size() >= 8);
    FUZZ_CHECK(raster.startsWith(QByteArray("\x1D\x76\x30\x00", 4)));
    const qsizetype rowBytes = uchar(raster.at(4)) | (uchar(raster.at(5)) << 8);
    const qsizetype height = uchar(raster.at(6)) | (uchar(raster.at(7)) << 8);
    FUZZ_CHECK(rowBytes > 0 && height > 0);
    FUZZ_CHECK(raster.size() == 8 + rowBytes * height);
}
