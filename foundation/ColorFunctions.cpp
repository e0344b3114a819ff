#include "foundation/ColorFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr rtl::TColor BasePalette[19] = {
    0x0000FF, 0xFF0000, 0x808000, 0x0080FF, 0x800000, 0x008000, 0x000080, 0xFFFF00, 0x1FC092, 0xFF00FF,
    0x00FF00, 0x008000, 0x800080, 0x808080, 0x008080, 0x000000, 0x249C66, 0x00FFFF, 0x808080,
};
constexpr int ShortOrder[12] = {0, 3, 5, 10, 12, 6, 13, 2, 1, 7, 15, 18};

} // namespace

rtl::TColor SeriesColor(std::int32_t n)
{
    return n < 0 ? 0 : BasePalette[n % 18];
}

rtl::TColor SeriesColorShort(std::int32_t n)
{
    return n < 0 ? 0 : BasePalette[ShortOrder[n % 12]];
}

rtl::TColor ContrastColor(rtl::TColor c)
{
    const int R = c & 0xFF, G = (c >> 8) & 0xFF, B = (c >> 16) & 0xFF;
    if (R == G && G == B)
        return R <= 127 ? 0xFFFFFF : 0;
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    const double L = (mx + mn) * 0.5;
    const double S = mx != 0 && mn != 1 ? d / (1 - std::fabs(mx + mn - 1)) : 0;
    double H;
    if (mx == r)
        H = 60 * (g - b) / d;
    else if (mx == g)
        H = 60 * ((b - r) / d + 2);
    else
        H = 60 * ((r - g) / d + 4);
    const double opposite = H < 180 ? H + 180 : H - 180;
    const double C = (1 - std::fabs(2 * L - 1)) * S;
    const double m = L - C * 0.5;
    const int k = static_cast<int>(std::trunc(opposite / 60));
    const double X = k % 2 != 0 ? C : 0;
    auto channel = [](double v) { return static_cast<rtl::TColor>(std::trunc(std::clamp(255 * v, 0.0, 255.0))); };
    const rtl::TColor hi = channel(m + C), mid = channel(m + X), lo = channel(m);
    rtl::TColor red, green, blue;
    switch (k) {
    case 0:
    case 1:
        red = hi, green = mid, blue = lo;
        break;
    case 2:
        red = mid, green = hi, blue = lo;
        break;
    case 3:
        red = lo, green = hi, blue = mid;
        break;
    case 4:
        red = lo, green = mid, blue = hi;
        break;
    case 5:
        red = mid, green = lo, blue = hi;
        break;
    default:
        red = hi, green = lo, blue = mid;
    }
    return red | (green << 8) | (blue << 16);
}
