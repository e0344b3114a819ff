#pragma once
#include "controls/BrakvelWindow.h"

#include <QString>

#include <cstdint>
#include <vector>

class TScadaAppFloormap;

// One surface of a floor map: a framed window standing for a physical compartment of a climate
// chamber, with its name, areas, drippers, draw order and the water and light groups that serve
// it. Its caption bar shows the caption text the map builds.
class TFloormapItem : public bkv::controls::TBrakvelWindow {
public:
    static constexpr rtl::TColor BodyColor = 0x1FC092;
    static constexpr rtl::TColor FrameColor = 0xFFFFFF;
    static constexpr rtl::TColor CaptionColor = 0xFFFFFF;

    explicit TFloormapItem(TBox* owner);

    std::vector<std::int32_t> LightGroups;
    std::vector<std::int32_t> WaterGroups;
    // The instance of the surface's water group; -1, -2, ... for free surfaces.
    std::int32_t Id = 0;
    std::int32_t Drippers = 0;
    // 0: none.
    std::int32_t DrawOrder = 0;
    double MeasuredArea = 0;
    bool Shown = false;
    // Empty: none stored.
    QString Name;
    bool Positioned = false;
    double Area = 0;
    std::int32_t LineCount = 0;
    // The right edge the surface was laid out or placed with (0: none): a map narrowed for a
    // while gives it back when it widens again.
    std::int32_t PlacedRight = 0;

    // Takes the stored name, area and draw order of the surface key; missing ones keep the
    // current values, and so do numbers that do not convert.
    void LoadSettings(const TScadaAppFloormap& map, const QString& surfaceKey);
    // Lays the surface out at `bounds` (left, top, right, bottom) as its own place.
    void Place(const rtl::TRect& bounds)
    {
        SetBounds(bounds);
        PlacedRight = bounds.Right;
    }
    // A group serves a surface once: a number a list holds twice (stored so by an older table)
    // is taken once, in its first place.
    void SetLightGroups(std::vector<std::int32_t> list) { LightGroups = Distinct(std::move(list)); }
    void SetWaterGroups(std::vector<std::int32_t> list) { WaterGroups = Distinct(std::move(list)); }

private:
    static std::vector<std::int32_t> Distinct(std::vector<std::int32_t> list);
};

// The floor map's surfaces in build order; the surfaces are the map's child controls.
using TSurfaceList = std::vector<TFloormapItem*>;
