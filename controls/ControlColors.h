#pragma once
#include "gfx/GdiUtils.h"

#include <QColor>

namespace bkv::controls {

// A stored colour as the controls paint it: system colours resolved, fully opaque.
inline QColor OpaqueColor(rtl::TColor color)
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}

} // namespace bkv::controls
