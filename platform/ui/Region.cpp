/*
 * Combines, moves and tests areas held as one of three kinds: infinite, pixel rectangles or a
 * path. Operations use QRegion arithmetic while the kinds allow it; otherwise both sides go
 * through Path and the result through SetPath, and it stays a path even if its edges are whole
 * pixels. The kind decides which member is read, so it must change together with the data.
 * Rectangle tests look only at the bands they cross.
 */
#include "platform/ui/Region.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui {

namespace {

constexpr int InfiniteLimit = 4194304;
// The finite extent used where an infinite region has to be given as rectangles, a path or bounds:
// 8388608 on a side, centred on the origin.
const QRect InfiniteRect(-InfiniteLimit, -InfiniteLimit, 2 * InfiniteLimit, 2 * InfiniteLimit);

bool IsWhole(qreal value)
{
    return std::floor(value) == value;
}

bool IsWholeRect(const QRectF& rect)
{
    return IsWhole(rect.x()) && IsWhole(rect.y()) && IsWhole(rect.width()) && IsWhole(rect.height());
}

// Whether two rectangles share a pixel, as the region's own test has it.
bool Meet(const QRect& a, const QRect& b)
{
    return a.right() >= b.left() && a.left() <= b.right() && a.bottom() >= b.top() && a.top() <= b.bottom();
}

} // namespace

// The result points into the storage of `rects`, so it holds only while that region lives
// unchanged. It may include rectangles beside `rect`; only its being non-empty says that one meets
// it.
std::span<const QRect> BandsMeeting(const QRegion& rects, const QRect& rect)
{
    if (rects.isEmpty() || rect.isNull())
        return {};
    const QRect r = rect.normalized();
    if (!Meet(rects.boundingRect(), r))
        return {};
    const std::span<const QRect> across = BandsAcross(rects, r.top(), r.bottom());
    if (std::none_of(across.begin(), across.end(), [&](const QRect& band) { return Meet(band, r); }))
        return {};
    return across;
}

namespace {

// The part of the region within the rectangle, as QRegion::intersected gives it, found from the
// bands across the rectangle only: cut to one control, a region of many rectangles then costs
// little in every operation that follows. Bands left with the same columns as the band they touch
// above are joined.
QRegion RectsWithin(const QRegion& rects, const QRect& within)
{
    std::vector<QRect> kept;
    std::size_t bandStart = 0;     // where the last band kept begins
    std::size_t previousStart = 0; // and the one before it
    // Ends the band being gathered and merges it into the one above when they touch and have the
    // same columns. Columns 0-9 and 20-29 in rows 0-9, above column 0-9 in rows 10-19, cut to
    // columns 0-9, become one rectangle of rows 0-19.
    const auto closeBand = [&] {
        const std::size_t previousCount = bandStart - previousStart;
        const std::size_t count = kept.size() - bandStart;
        const bool joins = previousCount == count && count > 0 &&
                           kept[previousStart].bottom() + 1 == kept[bandStart].top() &&
                           std::equal(kept.begin() + previousStart, kept.begin() + bandStart, kept.begin() + bandStart,
                                      [](const QRect& a, const QRect& b) {
                                          return a.left() == b.left() && a.right() == b.right();
                                      });
        if (joins) {
            const int bottom = kept[bandStart].bottom();
            for (std::size_t i = previousStart; i < bandStart; ++i)
                kept[i].setBottom(bottom);
            kept.resize(bandStart);
            // The grown band becomes the previous one again, so a third matching band can join it
            // too.
            bandStart = previousStart;
        }
        previousStart = bandStart;
        bandStart = kept.size();
    };
    for (const QRect& rect : BandsAcross(rects, within.top(), within.bottom())) {
        const QRect part = Overlap(rect, within);
        if (part.isEmpty())
            continue;
        // Parts of one band share their top even after the cut, so a different top means a new
        // band.
        if (bandStart < kept.size() && kept[bandStart].top() != part.top())
            closeBand();
        kept.push_back(part);
    }
    // No later rectangle follows to close the last band.
    closeBand();
    QRegion result;
    result.setRects(kept.data(), static_cast<int>(kept.size()));
    return result;
}

} // namespace

Region::Region(const QRect& rect) : kind(Kind::Rects), rects(rect) {}

Region::Region(const QRectF& rect)
{
    // toRect rounds nothing here, as all four values are whole. A rectangle at x = 0.5 becomes a
    // path instead.
    if (IsWholeRect(rect)) {
        kind = Kind::Rects;
        rects = QRegion(rect.toRect());
        return;
    }
    QPainterPath p;
    p.addRect(rect);
    SetPath(p);
}

Region::Region(const QRegion& value) : kind(Kind::Rects), rects(value) {}

Region::Region(const QPainterPath& value)
{
    SetPath(value);
}

// The rectangles are cleared so that none from an earlier state remain beside the path.
void Region::SetPath(const QPainterPath& value)
{
    kind = Kind::Path;
    path = value;
    path.setFillRule(Qt::WindingFill);
    rects = QRegion();
}

bool Region::IsEmpty() const
{
    switch (kind) {
    case Kind::Infinite:
        return false;
    case Kind::Rects:
        return rects.isEmpty();
    case Kind::Path:
        // A path with elements but no area, such as a single horizontal line, counts as empty too.
        return path.isEmpty() || path.boundingRect().isEmpty();
    }
    return true;
}

void Region::MakeInfinite()
{
    *this = Region();
}

void Region::MakeEmpty()
{
    *this = Empty();
}

// For a path this would give the cleared rectangles, so callers rule that kind out first.
QRegion Region::AsRects() const
{
    return kind == Kind::Infinite ? QRegion(InfiniteRect) : rects;
}

QPainterPath Region::Path() const
{
    if (kind == Kind::Path)
        return path;
    QPainterPath p;
    p.addRegion(AsRects());
    return p;
}

void Region::Union(const Region& other)
{
    if (kind == Kind::Infinite || other.kind == Kind::Infinite) {
        MakeInfinite();
        return;
    }
    if (kind == Kind::Rects && other.kind == Kind::Rects)
        rects = rects.united(other.rects);
    else
        SetPath(Path().united(other.Path()));
}

void Region::Intersect(const Region& other)
{
    if (other.kind == Kind::Infinite)
        return;
    if (kind == Kind::Infinite) {
        *this = other;
        return;
    }
    // A single rectangle takes the cheaper route through its bands; its bounding rectangle is then
    // the whole region.
    if (kind == Kind::Rects && other.kind == Kind::Rects)
        rects = other.rects.rectCount() == 1 ? RectsWithin(rects, other.rects.boundingRect())
                                             : rects.intersected(other.rects);
    else
        SetPath(Path().intersected(other.Path()));
}

void Region::Exclude(const Region& other)
{
    if (other.kind == Kind::Infinite) {
        MakeEmpty();
        return;
    }
    // An infinite region turns finite here: less a 10 by 10 square, it is the rectangles around
    // the square out to the limits, and IsInfinite no longer holds.
    if (kind != Kind::Path && other.kind == Kind::Rects) {
        const QRegion mine = AsRects();
        kind = Kind::Rects;
        rects = mine.subtracted(other.rects);
    } else {
        SetPath(Path().subtracted(other.Path()));
    }
}

void Region::Complement(const Region& other)
{
    // Works on a copy, because this region is still needed as the part to take away.
    Region result = other;
    result.Exclude(*this);
    *this = result;
}

void Region::Translate(qreal dx, qreal dy)
{
    if (kind == Kind::Infinite)
        return;
    if (kind == Kind::Rects && IsWhole(dx) && IsWhole(dy)) {
        rects.translate(static_cast<int>(dx), static_cast<int>(dy));
        return;
    }
    SetPath(Path().translated(dx, dy));
}

void Region::Transform(const QTransform& matrix)
{
    if (kind == Kind::Infinite)
        return;
    // A pure offset goes to Translate, which can keep rectangles. Anything more, even scaling by
    // 2, gives a path.
    if (matrix.type() <= QTransform::TxTranslate) {
        Translate(matrix.dx(), matrix.dy());
        return;
    }
    SetPath(matrix.map(Path()));
}

QRectF Region::GetBounds() const
{
    switch (kind) {
    case Kind::Infinite:
        return QRectF(InfiniteRect);
    case Kind::Rects:
        return QRectF(rects.boundingRect());
    case Kind::Path:
        return path.boundingRect();
    }
    return {};
}

bool Region::IsVisible(const QRect& rect) const
{
    switch (kind) {
    case Kind::Infinite:
        return !rect.isEmpty();
    case Kind::Rects:
        return !BandsMeeting(rects, rect).empty();
    case Kind::Path:
        return path.intersects(QRectF(rect));
    }
    return false;
}

bool Region::Contains(const QRect& rect) const
{
    switch (kind) {
    case Kind::Infinite:
        return true;
    case Kind::Rects: {
        if (rect.isEmpty())
            return true;
        // The parts do not overlap, so their areas add up to the rectangle's only when it is fully
        // covered: 10 by 6 and 10 by 4 fill 10 by 10, as 60 + 40 = 100. Large rectangles need the
        // 64-bit product.
        std::int64_t inside = 0;
        for (const QRect& part : RectsWithin(rects, rect))
            inside += std::int64_t(part.width()) * part.height();
        return inside == std::int64_t(rect.width()) * rect.height();
    }
    case Kind::Path:
        return path.contains(QRectF(rect));
    }
    return false;
}

namespace {

QRegion JoinedRects(std::span<const QRect> rects)
{
    if (rects.size() == 1)
        return QRegion(rects.front());
    if (rects.empty())
        return {};
    // From two rectangles up both halves hold at least one, so the empty case arises only for an
    // empty list passed in.
    const std::size_t half = rects.size() / 2;
    return JoinedRects(rects.first(half)).united(JoinedRects(rects.subspan(half)));
}

} // namespace

Region Region::UnionOf(std::span<const QRect> rects)
{
    return Region(JoinedRects(rects));
}

bool Region::IsVisible(const QPoint& point) const
{
    switch (kind) {
    case Kind::Infinite:
        return true;
    case Kind::Rects:
        return rects.contains(point);
    case Kind::Path:
        // Tests the pixel's centre: (3, 4) is looked up at (3.5, 4.5), not on the pixel's corner.
        return path.contains(QPointF(point) + QPointF(0.5, 0.5));
    }
    return false;
}

// Replaces the clip the painter had rather than narrowing it, and is read in the painter's current
// coordinates.
void Region::ClipPainter(QPainter& painter) const
{
    switch (kind) {
    case Kind::Infinite:
        painter.setClipping(false);
        break;
    case Kind::Rects:
        painter.setClipRegion(rects);
        break;
    case Kind::Path:
        painter.setClipPath(path);
        break;
    }
}

} // namespace ui
