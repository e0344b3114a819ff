/*
 * Sets up the look of a surface window and lays stored settings over the values the map gave it.
 * Each setting is read under the surface key plus one letter, and empty text leaves its field
 * alone, so defaults must be filled in before loading.
 */
#include "apps/chambers/floormap/FloormapItem.h"

#include "apps/chambers/floormap/ScadaAppFloormap.h"
#include "platform/rtl/FloatFormat.h"

#include <algorithm>
#include <cmath>

TFloormapItem::TFloormapItem(TBox* owner) : TBrakvelWindow(owner)
{
    SetColor(BodyColor);
    SetFrameColor(FrameColor);
    SetBorderWidth(5);
    // Surfaces are moved and sized by the map's resizer.
    Locked = false;
}

void TFloormapItem::LoadSettings(const TScadaAppFloormap& map, const QString& surfaceKey)
{
    const QString name = map.ReadSetting(surfaceKey + QLatin1Char('N'));
    // Replaces the whole caption, so the map adds its area and dripper text afterwards.
    if (!name.isEmpty()) {
        Name = name;
        Caption = name;
    }
    const QString area = map.ReadSetting(surfaceKey + QLatin1Char('O'));
    // Text that does not convert leaves the current area cut to a whole number: 12.75 becomes 12.
    if (!area.isEmpty())
        Area = rtl::StrToIntDef(area, static_cast<std::int32_t>(std::trunc(Area)));
    const QString order = map.ReadSetting(surfaceKey + QLatin1Char('D'));
    if (!order.isEmpty())
        DrawOrder = rtl::StrToIntDef(order, DrawOrder);
}

// Keeps first places: 3, 1, 3 gives 3, 1.
std::vector<std::int32_t> TFloormapItem::Distinct(std::vector<std::int32_t> list)
{
    std::vector<std::int32_t> kept;
    for (std::int32_t n : list)
        if (std::find(kept.begin(), kept.end(), n) == kept.end())
            kept.push_back(n);
    return kept;
}
