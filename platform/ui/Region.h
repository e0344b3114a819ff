#pragma once
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <span>

class QPainter;
class QTransform;

namespace ui {

// The overlap of two rectangles of no negative size (null when they share no pixel), and whether
// they share one: as QRect's own answer them, but inline, where the library's are calls, made for
// every control and every rectangle of a clip in a repaint.
inline QRect Overlap(const QRect& a, const QRect& b)
{
    const int left = std::max(a.left(), b.left());
    const int top = std::max(a.top(), b.top());
    const int right = std::min(a.right(), b.right());
    const int bottom = std::min(a.bottom(), b.bottom());
    if (left > right || top > bottom)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool Overlaps(const QRect& a, const QRect& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom() &&
           !a.isEmpty() && !b.isEmpty();
}

// The rectangles of `rects` in the bands that reach from `top` to `bottom`. A region's rectangles
// do not overlap and come in bands, top to bottom: only these can meet anything between the two.
inline std::span<const QRect> BandsAcross(const QRegion& rects, int top, int bottom)
{
    const std::span<const QRect> all(rects.begin(), rects.end());
    const auto first = std::partition_point(all.begin(), all.end(), [&](const QRect& r) { return r.bottom() < top; });
    const auto last = std::partition_point(first, all.end(), [&](const QRect& r) { return r.top() <= bottom; });
    return {first, last};
}

// The rectangles of `rects` in the bands across `rect` when one of them shares a pixel with it, as
// QRegion::intersects answers; none otherwise. The region's rectangles come in bands, top to
// bottom: only the bands across the rectangle are looked at, where a whole scan of a region of
// many rectangles would cost as much for every control of a picture.
std::span<const QRect> BandsMeeting(const QRegion& rects, const QRect& rect);

// An area of the plane for clipping and invalidation: infinite (the state it starts in), a set of
// whole-pixel rectangles, or a path once a path or a fractional offset or transform has entered.
// Operations between two regions keep rectangles while both are rectangles or infinite.
class Region {
public:
    Region() = default;
    explicit Region(const QRect& rect);
    explicit Region(const QRectF& rect);
    explicit Region(const QRegion& rects);
    explicit Region(const QPainterPath& path);
    static Region Empty() { return Region(QRegion()); }

    bool IsInfinite() const { return kind == Kind::Infinite; }
    bool IsPath() const { return kind == Kind::Path; }
    bool IsEmpty() const;
    void MakeInfinite();
    void MakeEmpty();

    void Union(const Region& other);
    void Intersect(const Region& other);
    void Exclude(const Region& other);
    // This region becomes `other` less what this region held.
    void Complement(const Region& other);
    void Translate(qreal dx, qreal dy);
    void Transform(const QTransform& matrix);

    // The infinite region reports the platform's limits (±4194304).
    QRectF GetBounds() const;
    bool IsVisible(const QRect& rect) const;
    bool IsVisible(const QPoint& point) const;
    // Whether every pixel of the rectangle lies in the region.
    bool Contains(const QRect& rect) const;
    // The region of many rectangles, joined pairwise: one at a time, each join would go over all
    // the rectangles joined before.
    static Region UnionOf(std::span<const QRect> rects);

    // Valid while the region is neither infinite nor a path.
    const QRegion& Rects() const { return rects; }
    // The region as a path; the infinite region as its bounds.
    QPainterPath Path() const;
    // Limits the painter's drawing to the region (the infinite region sets no limit).
    void ClipPainter(QPainter& painter) const;

private:
    enum class Kind { Infinite, Rects, Path };
    QRegion AsRects() const;
    void SetPath(const QPainterPath& value);

    Kind kind = Kind::Infinite;
    QRegion rects;
    QPainterPath path;
};

} // namespace ui
