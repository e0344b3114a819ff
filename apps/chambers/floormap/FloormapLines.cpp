// The lines of the floor map: one across a surface per group that serves it, and where surfaces
// share a group, a joining line beside them with a stub that marks the shared group. Water lines
// run out to the right, light lines to the left.
#include "apps/chambers/floormap/ScadaAppFloormap.h"

#include <algorithm>

namespace {

// The low byte is red, as PaintScrollBars unpacks it, so 0xFF0000 draws blue and 0x00FFFF draws
// yellow.
constexpr rtl::TColor WaterLineColor = 0xFF0000;
constexpr rtl::TColor LightLineColor = 0x00FFFF;
constexpr std::int32_t LineInset = 15;
constexpr std::int32_t LineSpacing = 10;
constexpr std::int32_t StubLength = 40;

const std::vector<std::int32_t>& GroupsOf(const TFloormapItem* s, bool water)
{
    return water ? s->WaterGroups : s->LightGroups;
}

bool Holds(const TFloormapItem* s, bool water, std::int32_t group)
{
    const std::vector<std::int32_t>& list = GroupsOf(s, water);
    return std::find(list.begin(), list.end(), group) != list.end();
}

} // namespace

void TScadaAppFloormap::RebuildLines()
{
    Lines.clear();
    AddConnectionLines(true);
    AddConnectionLines(false);
}

void TScadaAppFloormap::AddConnectionLines(bool water)
{
    // LineCount holds how many lines the current pass has put on a surface. It starts at zero
    // again for the light lines, so the water lines do not push them down.
    for (TFloormapItem* s : Surfaces)
        s->LineCount = 0;
    const rtl::TColor color = water ? WaterLineColor : LightLineColor;
    // Light lines sit 10 lower, so that a surface with as many light groups as water groups does
    // not get one drawn over the other.
    const std::int32_t v = water ? 0 : 10;
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        TFloormapItem* p = Surfaces[i];
        const std::vector<std::int32_t> groups = GroupsOf(p, water);
        const auto n = static_cast<std::int32_t>(groups.size());
        std::int32_t c = 0;
        for (std::int32_t k = 0; k < n; ++k) {
            const std::int32_t g = groups[static_cast<std::size_t>(k)];
            // A group that an earlier surface also holds was drawn in full when that surface had
            // its turn, so it is skipped here.
            if (std::any_of(Surfaces.begin(), Surfaces.begin() + static_cast<std::ptrdiff_t>(i),
                            [&](const TFloormapItem* q) { return Holds(q, water, g); }))
                continue;
            const bool shared = std::any_of(Surfaces.begin() + static_cast<std::ptrdiff_t>(i) + 1, Surfaces.end(),
                                            [&](const TFloormapItem* q) { return Holds(q, water, g); });
            // The groups divide the height evenly, and LineCount moves the line down past those
            // already there. With top 200, height 100 and two water groups, the first line lies at
            // 200 + 33 = 233 and the second at 200 + 66 + 10 = 276.
            const std::int32_t y = p->GetTop() + v + p->GetHeight() * (k + 1) / (n + 1) + LineSpacing * p->LineCount;
            ++p->LineCount;
            TFloormapLine line{p->GetLeft() + LineInset, y, p->GetRightEdge() - LineInset, y, color};
            if (!shared) {
                Lines.push_back(line);
                continue;
            }
            // The joining end moves by c, which grows by 10 per shared group of this surface, so
            // that two joining lines do not fall on the same X.
            if (water)
                line.X2 = p->GetRightEdge() + LineInset + c;
            else
                line.X1 = p->GetLeft() - LineInset + c;
            Lines.push_back(line);
            const std::int32_t xa = line.X1, xb = line.X2;
            std::int32_t low = y, high = y;
            for (std::size_t q = i + 1; q < Surfaces.size(); ++q) {
                TFloormapItem* other = Surfaces[q];
                if (!Holds(other, water, g))
                    continue;
                const std::int32_t yq =
                    other->GetTop() + v + LineSpacing * other->LineCount + other->GetHeight() * (k + 1) / (n + 1);
                ++other->LineCount;
                const std::int32_t x = water ? other->GetLeft() + LineInset : other->GetLeft() - LineInset + c;
                // For water, xb is the first surface's end, so the lines of the sharing surfaces
                // reach the joining line whatever their own widths.
                Lines.push_back({x, yq, xb, yq, color});
                low = std::min(low, yq);
                high = std::max(high, yq);
            }
            const std::int32_t joinX = water ? xb : xa;
            Lines.push_back({joinX, low, joinX, high, color});
            // The stub leaves from halfway between the outermost lines: with lines at 250 and 450
            // it lies at 350.
            const std::int32_t middle = (low + high) / 2;
            if (water)
                Lines.push_back({xb, middle, xb + StubLength, middle, color});
            else
                Lines.push_back({xa - StubLength, middle, xa, middle, color});
            c += LineSpacing;
        }
    }
}
