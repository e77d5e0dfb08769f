#pragma once
// What a row of the kasbon page says: a customer group, a repayment in the log, a note in the
// invoices sheet, a waiting write and its button, as the screen's lists and sheets show them.
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "KasbonRecord.h"
#include "KasbonWriteStatus.h"
#include "Money.h"

namespace kasbonrow {

QString upperInitial(const QString &name);
QString syncLabel(const QJsonObject &entry);
// Whether a waiting write is within the wait after its send, when a look proves nothing yet.
bool stillInWait(const kasbon::UnsentWrite &w);
// What its button does, as its label says: a look ("Periksa Lagi"), a send ("Kirim Ulang"), or
// nothing here (a write kept for another server has no button).
QString actionOf(const kasbon::UnsentWrite &w);
// Its button's label as a press reads it: what it does, and whether "Kirim Ulang" asks first.
QString pressLabel(const kasbon::UnsentWrite &w);
// What a waiting write's row tells the cashier.
QString unsentNote(const kasbon::UnsentWrite &w);
// What a record still waits for, or that it is no real debt.
QString recordMark(const QJsonObject &r);
bool canPayRecord(const QJsonObject &r, const kasbon::MarkBook &marks);
QString dateOf(const QJsonObject &o);
QString dueText(const QJsonObject &r);
QVariantList panelLines(const QJsonObject &r);
// Spaces a line break may not take.
QString unbroken(QString text);
// Beside a remaining amount: what waits for the server on it, counted once settled.
QString waitingText(Money waiting);
QString panelBadge(const QJsonObject &r);
// The detail dialog of a note: its goods, its payments (each by its cashier, else
// `fallbackCashier`), its figures and what waits on it (by the waiting writes' `marks`).
QVariantMap noteDetail(const QJsonObject &r, const QString &fallbackCashier, const kasbon::MarkBook &marks);
// The item sheet of the goods line `g` of note `r`.
QVariantMap itemDetail(const QJsonObject &r, const kasbon::GoodsLine &g);

} // namespace kasbonrow
