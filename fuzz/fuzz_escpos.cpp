// The text of a print job: no byte that a printer reads as a command comes from text (nothing
// below 0x20 but CR and LF, nothing in 0x7F-0x9F), and a job always starts with ESC @ and ends
// with the feed and the cut.
#include "FuzzCheck.h"
#include "PrinterHelper.h"

#include <cstring>

namespace {
bool printable(char c)
{
    const auto b = uchar(c);
    return b == '\r' || b == '\n' || (b >= 0x20 && !(b >= 0x7F && b <= 0x9F));
}
} // namespace

VELKO_FUZZ_TARGET(escpos)
{
    // Every UTF-16 code unit, lone surrogates included.
    QString text(input.size() / 2, Qt::Uninitialized);
    std::memcpy(text.data(), input.constData(), size_t(text.size()) * 2);

    const QByteArray safe = PrinterHelper::encodeLatin1Safe(text);
    FUZZ_CHECK(safe.size() == text.size());
    for (char c : safe)
        FUZZ_CHECK(printable(c));

    const QByteArray encoded = PrinterHelper::encodeText(text);
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        FUZZ_CHECK(printable(encoded.at(i)));
        if (encoded.at(i) == '\n')
            FUZZ_CHECK(i > 0 && encoded.at(i - 1) == '\r');
    }

    const QByteArray job = PrinterHelper::jobBytes(PrinterHelper::buildJob(text, {}));
    static const QByteArray init("\x1B\x40", 2);
    static const QByteArray end("\x1B\x64\x05\x1D\x56\x00", 6);
    FUZZ_CHECK(job.startsWith(init));
    FUZZ_CHECK(job.endsWith(end));
    FUZZ_CHECK(job.mid(init.size(), job.size() - init.size() - end.size()) == encoded);
}
