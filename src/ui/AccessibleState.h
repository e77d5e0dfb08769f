#pragma once
// Qt 6.4 tells accessibility tools that a disabled Qt Quick control is enabled (its items report
// no "disabled" state). installAccessibleState() puts a thin layer over the interfaces of Qt
// Quick controls and text fields that adds it, and keeps a password field's name readable (Qt
// Quick hides it once a screen reader is on); everything else is Qt's own. Call it before the
// first QML is loaded: an item setting an Accessible property gets its interface (kept for its
// life) at once, screen reader or not. Factories are asked newest first, this one before Qt
// Quick's.
void installAccessibleState();
