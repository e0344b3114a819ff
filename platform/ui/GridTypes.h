#pragma once
#include "platform/rtl/Set.h"

#include <cstdint>

// The grid enumerations and the cell rectangle shared by both grid families.
namespace ui {

enum TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking, goFixedColClick, goFixedRowClick, goFixedHotTrack,
};
using TGridOptions = rtl::TSet<TGridOption>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

// A cell of a grid: column X, row Y.
struct TGridCoord {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// A block of cells; every bound is inclusive.
struct TGridRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

} // namespace ui
