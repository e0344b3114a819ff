#pragma once
#include "platform/rtl/Color.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

// What the synoptic controls draw with: the default font family, fonts in points with the style
// bits (1 bold, 2 italic, 4 underline), colours as the layouts store them, and the fill of a
// control a dragged parameter is over.
inline constexpr rtl::TColor DropTargetColor = 0x249C66;

const QString& VisuFontName();
QFont MakeVisuFont(const QString& family, std::int32_t size, std::int32_t style);
QColor VisuColor(rtl::TColor color);
