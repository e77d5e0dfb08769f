#pragma once
// A customer's kasbon as the printed recap reads it: the group's notes and sums in the recap's
// own plain form, so printing knows nothing of kasbon records.
#include "ReceiptText.h"

namespace kasbon {

struct CustomerGroup;

// Its notes in the group's order with their goods, dates and figures; the group's own sums.
receipt::KasbonRecapData recapOf(const CustomerGroup &group);

} // namespace kasbon
