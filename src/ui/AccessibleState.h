#pragma once
// Qt 6.4 tells accessibility tools that a disabled Qt Quick control is enabled (its items report
// no "disabled" state). installAccessibleState() puts a thin layer over the interfaces of Qt
// Quick controls that adds it; everything else is Qt's own. Call it once the first window is
// made: Qt Quick installs its own factory then, and the one installed last is asked first.
void installAccessibleState();
