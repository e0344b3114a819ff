#pragma once
#include <cstdint>

namespace rtl {

// The platform's rectangle: right and bottom lie just outside it.
struct TRect {
    // Spelled out so that parenthesised construction compiles with every supported compiler.
    constexpr TRect() = default;
    constexpr TRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }

    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// The platform's rectangle arithmetic: a rectangle without area is empty, an intersection without
// overlap is (0, 0, 0, 0), and an empty rectangle does not enlarge a union.
inline bool IsRectEmpty(const TRect& r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

inline TRect IntersectRect(const TRect& a, const TRect& b)
{
    const TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
                  a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
    return IsRectEmpty(r) ? TRect{} : r;
}

inline TRect UnionRect(const TRect& a, const TRect& b)
{
    if (IsRectEmpty(a))
        return IsRectEmpty(b) ? TRect{} : b;
    if (IsRectEmpty(b))
        return a;
    return {a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top, a.Right > b.Right ? a.Right : b.Right,
            a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}

inline TRect OffsetRect(const TRect& r, std::int32_t dx, std::int32_t dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Left and top edges inside, right and bottom outside.
inline bool PtInRect(const TRect& r, std::int32_t x, std::int32_t y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

} // namespace rtl
