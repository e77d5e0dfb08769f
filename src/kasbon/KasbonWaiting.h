#pragma once
// A repayment not settled yet (never sent, or sent without an answer) stands beside its note's
// figures, never in them: the note's paid and remaining amounts, "Terbayar" and the day's
// repayments hold it only once the server's answer or its list shows it, as a new kasbon
// waiting for the server counts nowhere. An older cache took a waiting repayment into the
// figures at once; such an entry carries the note's status before it (kStatusBefore) and is
// read as counted until it settles or the next list replaces the note.
#include <QJsonObject>
#include <QString>

#include "KasbonRecord.h"
#include "Money.h"

namespace kasbon {

// Whether the entry is in its note's figures: settled, or waiting in an older cache's form.
bool countedInFigures(const QJsonObject &entry, const MarkBook &marks);
// What the note's repayments still waiting for the server, outside its figures, add up to.
Money waitingPaid(const QJsonObject &record, const MarkBook &marks);
// What may still be paid on the note: its remaining less what waits.
Money owedAfterWaiting(const QJsonObject &record, const MarkBook &marks);
// The repayment `clientRef` on the note is settled: it enters the figures (once).
QJsonObject countRepayment(QJsonObject record, const QString &clientRef);

} // namespace kasbon
