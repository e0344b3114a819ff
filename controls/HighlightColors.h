#pragma once
#include "platform/rtl/Color.h"

// The selection and hover colours the list and combo boxes share.
namespace highlight {

constexpr int FullLevel = 4;
constexpr rtl::TColor SelectionBack = rtl::RGBColor(119, 114, 99);
constexpr rtl::TColor SelectionText = rtl::clWhite;

// Level 0 is plain white; 1 to 4 deepen the hover tint.
constexpr rtl::TColor LevelColor(int level)
{
    constexpr rtl::TColor colors[] = {rtl::clWhite, rtl::RGBColor(220, 237, 218), rtl::RGBColor(209, 227, 207),
                                      rtl::RGBColor(199, 217, 197), rtl::RGBColor(188, 205, 187)};
    return level >= 0 && level <= FullLevel ? colors[level] : rtl::clWhite;
}

} // namespace highlight
