#pragma once
// Where a cart sale stands after it went out, and what the checkout sheet says of it: the phase,
// the stored sales offered when the look could not tell alone, and the words of the box, the
// main button and the discard's confirmation.
#include "OtherWrites.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>

namespace pos {

// Waiting: a look found nothing before the server could have finished; the next look is due
// later (counted down, made by itself), nothing may go out again before it.
enum class SalePhase { Editing, Posting, Looking, LookFailed, NotFound, Choosing, Waiting };

// Several stored sales may be the one sent: the cashier picks one or none of them.
struct SaleChoices {
    QList<QJsonObject> sales;
    QString reason; // why they are offered, when the look said
    QList<QList<OtherWrite>> also; // per choice, the till's other unsettled writes it may be
    bool fitOthers = false;
    // A match listed only after a look had found nothing.
    bool late = false;

    void clear() { *this = {}; }
    QVariantList rows() const;
    // The button that rules them all out, worded for how many there are.
    QString noneLabel() const;
};

// What the sheet's box says of a sale whose answer is late or never came.
struct SaleLookState {
    SalePhase phase = SalePhase::Editing;
    bool unknown = false;
    bool late = false; // the request's deadline passed since the press
    qint64 msUntilDue = 0; // until the next look, while Waiting
    const SaleChoices *choices = nullptr;
};
QString saleUnknownText(const SaleLookState &s);
// "Bayar & Selesai" is the sheet's own: after an unknown outcome "Kirim Ulang" / "Periksa Lagi".
QString salePayLabel(SalePhase phase);
// Whether the sale may be stored after all, as the discard's confirmation says.
QString saleDiscardQuestion(SalePhase phase);

} // namespace pos
