#pragma once
// What the kasbon page shows when the server cannot be read and nothing is cached: four sample
// notes around today, marked "is_sample", never stored nor repaid.
#include <QJsonArray>

namespace kasbon {

QJsonArray sampleNotes();

} // namespace kasbon
