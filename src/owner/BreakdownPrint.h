/*
 * Declares functions that turn a ready employee or product view, with an optional period, into
 * report text.
 */
#pragma once
// The sales reports' printed summaries.
#include "BreakdownView.h"

#include <QDate>
#include <QString>
#include <optional>

namespace breakdown {

QString employeeThermalReport(const EmployeeView &view, const std::optional<QDate> &start,
                              const std::optional<QDate> &end, bool partial);
QString productThermalReport(const ProductView &view, const std::optional<QDate> &start,
                             const std::optional<QDate> &end, bool partial);
// The 300 is written out here and must stay equal to kFallbackLimit.
inline QString partialMark() { return QStringLiteral("Data sebagian (maks 300 trx)"); }

} // namespace breakdown
