#pragma once
#include "platform/rtl/Rect.h"

#include <QFont>

#include <cstdint>
#include <memory>
#include <vector>

// One block of a printed table: a run of rows by a run of group columns on one page.
struct TPrintBlock {
    std::int32_t Page = 0;
    rtl::TRect Rect{}; // in 0.1 mm
    std::int32_t FirstCol = 0;
    std::int32_t ColCount = 0;
    std::int32_t FirstRow = 0;
    std::int32_t RowCount = 0;
};

// The layout of a print job of the table; sizes in 0.1 mm. The fonts and the block list exist only
// while a layout is held.
struct TTablePrintLayout {
    std::vector<std::int32_t> ColWidths;
    std::unique_ptr<QFont> HeaderFont;
    std::unique_ptr<QFont> CaptionFont;
    std::unique_ptr<QFont> ValueFont;
    std::int32_t HeaderHeight = 0;
    std::int32_t DescWidth = 0;
    std::int32_t LineHeight = 0;
    std::unique_ptr<std::vector<TPrintBlock>> Blocks;
    std::int32_t UnitWidth = 0;
};
