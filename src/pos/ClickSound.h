#pragma once
// The click a barcode entry makes. Tests mute it and count the clicks instead.
namespace ClickSound {
void play();
void setMuted(bool muted);
int playedCount();
}
