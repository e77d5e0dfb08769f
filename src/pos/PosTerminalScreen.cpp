#include "PosTerminalScreen.h"

QString PosTerminalScreen::modeNameOf(int mode)
{
    if (mode == 1)
        return QStringLiteral("Resto");
    if (mode == 2)
        return QStringLiteral("Retail");
    return QStringLiteral("Walk-in");
}
