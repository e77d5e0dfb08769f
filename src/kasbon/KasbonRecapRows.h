#pragma once
// The recap preview of a customer's kasbon as the page draws it before printing: one row per
// line of the narrow paper, {left, right, style, wrap}.
#include <QDateTime>
#include <QJsonObject>
#include <QVariantList>

namespace kasbon {

struct CustomerGroup;

QVariantList recapPreviewRows(const CustomerGroup &group, const QJsonObject &user, const QDateTime &now);

} // namespace kasbon
