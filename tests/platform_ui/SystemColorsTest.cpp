#include "platform/ui/SystemColors.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(SystemColors, ResolvedThroughTheApplicationPalette)
{
    const QPalette saved = QApplication::palette();
    QPalette fixed;
    const auto set = [&](QPalette::ColorGroup group, QPalette::ColorRole role, int value) {
        fixed.setColor(group, role, QColor(value, 0, 255 - value));
    };
    struct Case {
        rtl::TColor color;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    const Case cases[] = {
        {rtl::clBtnFace, QPalette::Active, QPalette::Button},
        {rtl::clWindow, QPalette::Active, QPalette::Base},
        {rtl::clMenu, QPalette::Active, QPalette::Window},
        {rtl::clGrayText, QPalette::Disabled, QPalette::Text},
        {rtl::clInfoBk, QPalette::Active, QPalette::ToolTipBase},
        {rtl::clBtnHighlight, QPalette::Active, QPalette::Light},
        {rtl::clBtnShadow, QPalette::Active, QPalette::Dark},
        {rtl::clHighlight, QPalette::Active, QPalette::Highlight},
    };
    int value = 10;
    for (const Case& c : cases)
        set(c.group, c.role, value += 20);
    QApplication::setPalette(fixed);
    value = 10;
    for (const Case& c : cases) {
        value += 20;
        EXPECT_EQ(ui::ColorToRGB(c.color), rtl::RGBColor(value, 0, 255 - value)) << std::hex << c.color;
    }
    QApplication::setPalette(saved);

    EXPECT_EQ(ui::ColorToRGB(rtl::clRed), 0x0000FFu);
    EXPECT_EQ(ui::ColorToRGB(rtl::clSystemColor | 200), rtl::clBlack);
}
