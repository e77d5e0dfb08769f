/*
 * Beeps through QApplication unless muted; plays are counted either way, even while silent.
 */
#include "ClickSound.h"

#include <QApplication>

namespace {
bool g_muted = false;
int g_played = 0;
}

namespace ClickSound {

void play()
{
    ++g_played;
    if (!g_muted)
        QApplication::beep();
}

void setMuted(bool muted) { g_muted = muted; }
int playedCount() { return g_played; }

}
