#pragma once
#include "platform/rtl/Rect.h"

#include <QRect>

namespace rtl {

// The Qt rectangle that covers the same pixels (a TRect's right and bottom lie outside it).
inline QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

inline QRectF ToQRectF(const TRect& r)
{
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

inline TRect ToTRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace rtl
