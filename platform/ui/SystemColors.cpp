#include "platform/ui/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace ui {

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr auto Active = QPalette::Active;

// By the platform's colour index.
constexpr std::array<PaletteEntry, 31> SystemPalette{{
    {Active, QPalette::Button},          // scroll bar
    {Active, QPalette::Dark},            // desktop
    {Active, QPalette::Highlight},       // active caption
    {Active, QPalette::Mid},             // inactive caption
    {Active, QPalette::Window},          // menu
    {Active, QPalette::Base},            // window
    {Active, QPalette::Shadow},          // window frame
    {Active, QPalette::WindowText},      // menu text
    {Active, QPalette::Text},            // window text
    {Active, QPalette::HighlightedText}, // caption text
    {Active, QPalette::Button},          // active border
    {Active, QPalette::Button},          // inactive border
    {Active, QPalette::Mid},             // application work space
    {Active, QPalette::Highlight},       // highlight
    {Active, QPalette::HighlightedText}, // highlight text
    {Active, QPalette::Button},          // button face
    {Active, QPalette::Dark},            // button shadow
    {QPalette::Disabled, QPalette::Text}, // grey text
    {Active, QPalette::ButtonText},      // button text
    {QPalette::Disabled, QPalette::WindowText}, // inactive caption text
    {Active, QPalette::Light},           // button highlight
    {Active, QPalette::Shadow},          // 3D dark shadow
    {Active, QPalette::Midlight},        // 3D light
    {Active, QPalette::ToolTipText},     // info text
    {Active, QPalette::ToolTipBase},     // info background
    {Active, QPalette::Button},          // (unused index)
    {Active, QPalette::Link},            // hot light
    {Active, QPalette::Highlight},       // gradient active caption
    {Active, QPalette::Mid},             // gradient inactive caption
    {Active, QPalette::Highlight},       // menu highlight
    {Active, QPalette::Window},          // menu bar
}};

} // namespace

rtl::TColor ColorToRGB(rtl::TColor color)
{
    if (!rtl::IsSystemColor(color))
        return color;
    const auto index = static_cast<std::size_t>(rtl::SystemColorIndex(color));
    if (index >= SystemPalette.size())
        return rtl::clBlack;
    const QColor c = QGuiApplication::palette().color(SystemPalette[index].group, SystemPalette[index].role);
    return rtl::RGBColor(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                         static_cast<std::uint8_t>(c.blue()));
}

} // namespace ui
