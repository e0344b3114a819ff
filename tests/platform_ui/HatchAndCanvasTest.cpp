/*
 * Paints into small images in memory and reads single pixels back, which pins down the edges that
 * drawing calls include or leave out. Hatch brushes are checked through their texture tile, the
 * canvas through shapes, text and a colour-replacing copy. The last test swaps the source of the
 * cursor position for a fixed one and puts it back.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/HatchBrush.h"
#include "platform/ui/ScreenSources.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A new QImage holds undefined pixels, so it is filled before anything is compared with white.
QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(HatchBrush, EightByEightTilesInTwoColours)
{
    // Names one pixel of the tile that must have the hatch colour and one that must have the
    // background, chosen to tell the pattern's direction or size. The large checker board changes
    // colour after four pixels, hence x 0 against x 4.
    struct Case {
        int style;
        QPoint fore, back;
    };
    for (const Case& c : {Case{ui::HatchStyleHorizontal, {3, 0}, {3, 1}}, Case{ui::HatchStyleVertical, {0, 5}, {1, 5}},
                          Case{ui::HatchStyleForwardDiagonal, {2, 2}, {3, 2}},
                          Case{ui::HatchStyleLargeCheckerBoard, {0, 0}, {4, 0}}}) {
        const QImage tile = ui::HatchBrush(c.style, Qt::red, Qt::blue).textureImage();
        ASSERT_EQ(tile.size(), QSize(8, 8)) << c.style;
        EXPECT_EQ(tile.pixel(c.fore), qRgb(255, 0, 0)) << c.style;
        EXPECT_EQ(tile.pixel(c.back), qRgb(0, 0, 255)) << c.style;
    }
    for (int style = 0; style < ui::HatchStyleCount; ++style)
        EXPECT_EQ(ui::HatchBrush(style, Qt::red, Qt::blue).style(), Qt::TexturePattern);
    // A style number outside the known range gives a plain brush in the background colour.
    for (int outside : {-1, 53}) {
        const QBrush plain = ui::HatchBrush(outside, Qt::red, Qt::blue);
        EXPECT_EQ(plain.style(), Qt::SolidPattern);
        EXPECT_EQ(plain.color(), QColor(Qt::blue));
    }
}

TEST(TCanvas, ShapesLeaveOutRightBottomAndLineEnds)
{
    QImage image = White(30, 20);
    QPainter painter(&image);
    {
        // The inner block ends the canvas before the painter it draws through is ended.
        ui::TCanvas canvas(painter);
        canvas.Brush.Color = rtl::clRed;
        // The pen is still the default black here, so the outline is black around a red fill. The
        // shape covers x 2 to 9 and y 2 to 7.
        canvas.Rectangle(2, 2, 10, 8);
        canvas.Pen.Color = rtl::clBlue;
        canvas.MoveTo(12, 1);
        canvas.LineTo(20, 1);
        // The pen position moves to the end point although that pixel is left out, so a following
        // line would start there and fill it.
        EXPECT_EQ(canvas.PenPos, QPoint(20, 1));
        canvas.Pen.Style = ui::psDot;
        canvas.MoveTo(12, 5);
        canvas.LineTo(20, 5);
    }
    // Drawing is finished before the pixels are read.
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0)) << "outline";
    EXPECT_EQ(image.pixel(9, 7), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0)) << "fill";
    EXPECT_EQ(image.pixel(19, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 1), qRgb(255, 255, 255)) << "the end point stays unpainted";
    EXPECT_EQ(image.pixel(12, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(13, 5), qRgb(255, 255, 255)) << "a dotted pen skips every other pixel";
    EXPECT_EQ(image.pixel(14, 5), qRgb(0, 0, 255));
}

TEST(TCanvas, DrawTextFlagsAndBrushCopy)
{
    QImage image = White(100, 20);
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    canvas.Font.Color = rtl::clBlack;
    rtl::TRect measure{0, 0, 100, 20};
    // DT_CALCRECT measures without painting: the rectangle shrinks to the text's width and the
    // height is returned. Had it painted, the search for ink on the left further down would find
    // it.
    const int height = canvas.DrawText("Wide text", measure, ui::DT_CALCRECT | ui::DT_SINGLELINE);
    EXPECT_NEAR(measure.Right, canvas.TextWidth("Wide text"), 1);
    EXPECT_EQ(height, canvas.TextHeight("Wide text"));

    rtl::TRect right{0, 0, 100, 20};
    canvas.DrawText("x", right, ui::DT_SINGLELINE | ui::DT_RIGHT | ui::DT_VCENTER);
    QImage bitmap(2, 1, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, qRgb(255, 0, 0));
    bitmap.setPixel(1, 0, qRgb(0, 255, 0));
    canvas.Brush.Color = rtl::clBlue;
    // Red is the colour to replace, so the first pixel takes the brush's blue, while the green one
    // is copied as it is.
    canvas.BrushCopy({0, 0, 2, 1}, bitmap, {0, 0, 2, 1}, rtl::clRed);
    painter.end();
    bool inkRight = false, inkLeft = false;
    // Rows 0 and 1 are skipped because the copied pixels lie in row 0. Their grey values, 39 for
    // blue and 127 for green, are below 128 and would count as ink on the left.
    for (int y = 2; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (x >= 90 ? inkRight : inkLeft) = true;
    EXPECT_TRUE(inkRight);
    EXPECT_FALSE(inkLeft);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
}

TEST(ScreenSources, TestsReplaceTheCursor)
{
    ui::SetCursorPosSource([] { return QPoint(12, 34); });
    EXPECT_EQ(ui::CursorPos(), QPoint(12, 34));
    // An empty source ends the replacement, so that later tests do not go on seeing (12, 34).
    ui::SetCursorPosSource({});
    EXPECT_FALSE(ui::MonitorAreas().empty());
}
