#pragma once
// What a logout keeps of the local store, beyond the session's own settings: each area that keeps
// something past a session (a write the server has not taken yet, a notice not yet read) adds
// the source of its keys once, and the logout asks every source at that moment. Core knows the
// sources only by what they return.
#include <QStringList>

namespace LogoutKeeps {

// The keys a source keeps now.
using Source = QStringList (*)();

// Adds `source` (once; a second add of the same is ignored). True, so a file can add its source
// as it starts: `const bool added = LogoutKeeps::add(&keysKept);`.
bool add(Source source);
// The keys of every source added, in the order they were added.
QStringList keys();

} // namespace LogoutKeeps
