// Value cells: numbers of one column end at two thirds of the cell, their units follow.
#include "platform/rtl/Rect.h"
#include "platform/ui/Canvas.h"
#include "views/graph/ValueCellText.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Checks the layout of a value and its unit by comparing pictures: DrawValueAndUnit paints one,
// and the other gets the expected text drawn straight from a worked-out offset. Both start from
// the same blank image and use the same kind of canvas, so a difference comes from the layout.
constexpr int CellWidth = 90;
constexpr int CellHeight = 20;

QImage Blank()
{
    // The image is 40 pixels wider than the cell, so text running out of the cell shows up in the
    // comparison.
    QImage image(CellWidth + 40, CellHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// What the layout must come to: the text drawn from `offset` in the cell.
QImage Expected(const QString& text, int offset, unsigned flags)
{
    QImage image = Blank();
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    // Only the left edge moves with the offset; the right edge stays at the cell's, so an ellipsis
    // falls where the cell ends.
    rtl::TRect r(offset, 0, CellWidth, CellHeight);
    canvas.DrawText(text, r, flags);
    return image;
}

int Width(const QString& text)
{
    QImage image = Blank();
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    return canvas.TextWidth(text);
}

TEST(ValueCellText, NumbersEndAtTwoThirdsAndUnitsFollowThem)
{
    constexpr unsigned Line = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX;
    struct Case {
        const char* Name;
        QString Unit, Value, Text;
        int Offset;
        unsigned Flags;
    };
    const QString wide = QStringLiteral("123456789012345");
    const QString longUnit = QStringLiteral("m3/h/m2 x");
    // Two thirds of 90 is 60, so a number 28 pixels wide would start at 32. A wide value alone
    // starts at 2, an overlong unit moves the text to the right edge but not past 0, and a value
    // of several lines starts at 4 without its unit.
    const Case cases[] = {
        {"no unit", {}, QStringLiteral("21.5"), QStringLiteral("21.5"), 60 - Width(QStringLiteral("21.5")), Line},
        {"value wider than two thirds", {}, wide, wide, 2, Line},
        {"unit in the last third", QStringLiteral("°C"), QStringLiteral("21.5"), QStringLiteral("21.5 °C"),
         60 - Width(QStringLiteral("21.5")), Line},
        {"unit too wide: right-aligned", longUnit, QStringLiteral("7"), QStringLiteral("7 ") + longUnit,
         std::max(0, CellWidth - Width(QStringLiteral("7 ") + longUnit)), Line},
        {"text wider than the cell", longUnit, wide, wide + QLatin1Char(' ') + longUnit, 0, Line},
        {"several lines", QStringLiteral("°C"), QStringLiteral("a\nb"), QStringLiteral("a\nb"), 4, ui::DT_NOPREFIX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image = Blank();
        {
            // The inner scope ends the painter before the image is compared.
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            DrawValueAndUnit(canvas, c.Unit, c.Value, rtl::TRect(0, 0, CellWidth, CellHeight));
        }
        EXPECT_EQ(image, Expected(c.Text, c.Offset, c.Flags));
    }
    // A unit without a value draws nothing.
    QImage image = Blank();
    {
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        DrawValueAndUnit(canvas, QStringLiteral("°C"), {}, rtl::TRect(0, 0, CellWidth, CellHeight));
    }
    EXPECT_EQ(image, Blank());
}

} // namespace
