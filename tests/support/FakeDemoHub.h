#pragma once
// What the cashier hub, the stock list and the profile page ask of the fake server: shift and
// summary answers for tests, and the parts of a multipart upload.
#include "FakeBusinessServer.h"

#include <QJsonObject>
#include <optional>

namespace fakehub {

// An open shift as "/shifts/active" sends it; `restoMode` is sent as given (true, 1, "1" ...).
QJsonObject shift(const QJsonValue &id, const QJsonValue &restoMode = QJsonValue(0));
// The "/shifts/active" answer: the shift, or none open.
FakeResponse activeShift(const std::optional<QJsonObject> &shift);
// The demo stock list: six items over two warehouses, one of them out of stock.
QJsonArray demoStocks();

} // namespace fakehub
