#pragma once
#include "platform/rtl/Color.h"
#include "platform/rtl/Rect.h"

#include <cstdint>

class QPainter;
class QImage;
class QRect;
class TBaseNode;

// The state pictures that server, site and terminal nodes paint beside or over their glyph.

// Tick routine of the servers' kind: the shared alarm picture is rendered again at its next use.
void PrepareAlarmAnimBitmap();
// The current alarm picture left of the rectangle's right edge.
void DrawAlarmAnimFrame(QPainter& canvas, TBaseNode* node, const rtl::TRect& rect);
// The node's glyph with one frame of the flame strip over it.
void DrawFlameAnimFrame(QPainter& canvas, TBaseNode* node, std::int32_t frame);
// A circle with the count right of the rectangle, when it fits before the right limit.
void DrawCountBadge(QPainter& canvas, std::int32_t rightLimit, std::int32_t count, std::int32_t size,
                    rtl::TColor colour, const rtl::TRect& rect);
// The part of the node's row its caption (with the AclId the tree shows) takes, where badges go
// right of; empty without an item.
QRect CaptionTextRect(TBaseNode* node);
// The shared alarm picture, null before the first tick.
const QImage* AlarmAnimBitmap();
void FreeAlarmAnimBitmap();
