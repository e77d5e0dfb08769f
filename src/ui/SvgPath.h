#pragma once
// SVG path data ("M6 3h12a2 2 0 0 1 2 2z") read into a painter path, for line art painted with
// QPainter rather than drawn as scene-graph shapes.
#include <QPainterPath>
#include <QStringView>

// Reads the commands M L H V C S A Z (absolute and relative, with implicit repeats). Stops at
// the first thing it cannot read and keeps what came before; `complete` says whether it read
// everything.
QPainterPath svgPath(QStringView data, bool *complete = nullptr);
