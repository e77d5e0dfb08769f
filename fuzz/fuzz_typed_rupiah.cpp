// A typed amount: only plain digits or "."-grouped thousands are taken, and an accepted amount
// shown as the program shows money reads back as the same amount.
#include "Format.h"
#include "FuzzCheck.h"

#include <QStringList>

VELKO_FUZZ_TARGET(typed_rupiah)
{
    const QString typed = QString::fromUtf8(input);
    const auto amount = parseTypedRupiah(typed);
    if (!amount)
        return;
    const QString s = typed.trimmed();
    const QStringList groups = s.split(u'.');
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString &g = groups.at(i);
        FUZZ_CHECK(i == 0 ? (!g.isEmpty() && (groups.size() == 1 || g.size() <= 3)) : g.size() == 3);
        for (QChar c : g)
            FUZZ_CHECK(c >= u'0' && c <= u'9');
    }
    FUZZ_CHECK(amount->isWhole() && !amount->isNegative());
    FUZZ_CHECK(QString(s).remove(u'.').toLongLong() == amount->roundedRupiah());
    const QString shown = formatRupiah(*amount);
    FUZZ_CHECK(parseTypedRupiah(shown) == amount);
    FUZZ_CHECK(parseTypedRupiah(QString(shown).remove(u'.')) == amount);
}
