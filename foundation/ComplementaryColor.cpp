#include "foundation/ComplementaryColor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Scale = 255;

// One RGB component from the HSL helpers, all values on 0..255.
double HueToComponent(double p, double q, double h)
{
    if (h < 0)
        h += Scale;
    if (h > Scale)
        h -= Scale;
    if (h * 6 < Scale)
        return p + (q - p) * 6 * h / Scale;
    if (h * 2 < Scale)
        return q;
    if (h * 3 < 2 * Scale)
        return p + (q - p) * (2.0 * Scale / 3 - h) * 6 / Scale;
    return p;
}

} // namespace

rtl::TColor ComplementaryColor(rtl::TColor color)
{
    const int r = static_cast<int>(color & 0xFF);
    const int g = static_cast<int>((color >> 8) & 0xFF);
    const int b = static_cast<int>((color >> 16) & 0xFF);
    if (r == g && g == b)
        return r <= 127 ? 0xFFFFFF : 0x000000;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    const double delta = max - min;
    const double s = l <= Scale / 2.0 ? delta * Scale / (max + min) : delta * Scale / (2.0 * Scale - max - min);
    double h = 0;
    if (r == max)
        h = (g - b) / delta;
    else if (g == max)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h *= 60;
    if (h < 0)
        h += 360;
    h = h < 180 ? h + 180 : h - 180;
    const double hue = h * Scale / 360;
    const double q = l < Scale / 2.0 ? l * (Scale + s) / Scale : l + s - l * s / Scale;
    const double p = 2 * l - q;
    auto component = [&](double offset) {
        return static_cast<rtl::TColor>(std::clamp<long>(std::lround(HueToComponent(p, q, hue + offset)), 0, Scale));
    };
    return component(Scale / 3.0) | component(0) << 8 | component(-Scale / 3.0) << 16;
}
