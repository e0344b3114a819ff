// Converting 0.1 mm to device pixels and drawing pictures in 0.1 mm.
#include "platform/print/TenthMm.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes the globals that the print conversions read. They keep their values until written again,
// so what one test sets would carry into the next.
void SetScale(double x, double y, int offsetX, int offsetY)
{
    print::PixelsPerTenthMmX = x;
    print::PixelsPerTenthMmY = y;
    print::PhysicalOffsetX = offsetX;
    print::PhysicalOffsetY = offsetY;
}

class TenthMm : public ::testing::Test {
protected:
    // Resetting on both sides of a test, to one pixel per 0.1 mm and no offset, lets a test change
    // the scale without putting it back.
    void SetUp() override { SetScale(1, 1, 0, 0); }
    void TearDown() override { SetScale(1, 1, 0, 0); }
};

TEST_F(TenthMm, ConversionsAddAHalfAndTruncateTowardZero)
{
    SetScale(2.36, 0.5, 50, 7);
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // The conversions run while this array is filled, so the scale has to be set above it. The
    // device-to-tenth cases leave the offset out: 236 / 2.36 gives 100, where adding the 50 back
    // first would give 121.
    const Case cases[] = {
        {"x with offset", print::TenthMmToDeviceX(100), 186},          // trunc(236 - 50 + 0.5)
        {"y with offset", print::TenthMmToDeviceY(100), 43},           // trunc(50 - 7 + 0.5)
        {"negative x", print::TenthMmToDeviceX(10), -25},              // trunc(23.6 - 50 + 0.5) = trunc(-25.9)
        {"negative y", print::TenthMmToDeviceY(-2), -7},               // trunc(-1 - 7 + 0.5) = trunc(-7.5)
        {"width has no offset", print::TenthMmToDeviceWidth(100), 236},
        {"height has no offset", print::TenthMmToDeviceHeight(3), 2}, // trunc(1.5 + 0.5)
        {"device to x", print::DeviceToTenthMmX(236), 100},
        {"device to y", print::DeviceToTenthMmY(-3), -5},              // trunc(-6 + 0.5)
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    // Edges are converted as positions, so the offset moves all four: right is 472 - 50 = 422 and
    // bottom 100 - 7 = 93. The size stays 236 by 50.
    EXPECT_EQ(print::TenthMmRectToDevice({100, 100, 200, 200}), (rtl::TRect{186, 43, 422, 93}));
}

// Where a picture lands on a white page of one device pixel per 0.1 mm.
class TenthMmPicture : public TenthMm {
protected:
    void SetUp() override
    {
        TenthMm::SetUp();
        page = QImage(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        picture = QImage(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
    }
    // The bounding box of the page's blue pixels.
    QRect Blue() const
    {
        // Starts null, and uniting a null rectangle with another yields the other, so the first
        // blue pixel sets the box; without blue it stays null. The match is exact, so a blended
        // edge pixel does not count.
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixelColor(x, y) == QColor(Qt::blue))
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    template <typename Draw>
    void DrawOnPage(Draw draw)
    {
        // Painter and canvas live just for this call, so painting has ended before a test refills
        // the page or reads its pixels.
        QPainter painter(&page);
        ui::TCanvas canvas(painter);
        draw(canvas);
    }
    QImage page;
    QImage picture;
};

TEST_F(TenthMmPicture, SizesComeFromThePictureWhereTheyAreNotGiven)
{
    SetScale(2, 2, 0, 0);
    struct Case {
        const char* what;
        std::function<void(ui::TCanvas&)> draw;
        QRect expected;
    };
    // At scale 2 a width of 60 becomes 120 pixels and, at 2 : 1, a height of 60. The anchored case
    // has its right edge at 200 * 2 = 400 and its bottom at 150 * 2 = 300; less 100 by 50 pixels,
    // it starts at 300, 250.
    const Case cases[] = {
        // No size: one picture pixel per device pixel, whatever the scale.
        {"no size", [&](ui::TCanvas& c) { print::DrawGraphicTenthMm(c, picture, 10, 20, 0, 0); }, QRect(20, 40, 40, 20)},
        // Width only: the height follows the aspect ratio (2 : 1).
        {"width only", [&](ui::TCanvas& c) { print::DrawGraphicTenthMm(c, picture, 10, 20, 60, 0); },
         QRect(20, 40, 120, 60)},
        {"height only", [&](ui::TCanvas& c) { print::DrawGraphicTenthMm(c, picture, 0, 0, 0, 10); },
         QRect(0, 0, 40, 20)},
        // Anchored right and bottom at the sheet's corner: the picture's corner is the sheet's.
        {"anchored right and bottom",
         [&](ui::TCanvas& c) { print::DrawGraphicAnchoredTenthMm(c, print::akRight | print::akBottom, 200, 150, picture, 50, 0); },
         QRect(300, 250, 100, 50)},
        // Anchored without a size: the picture's pixels at the current scale.
        {"anchored, no size",
         [&](ui::TCanvas& c) { print::DrawGraphicAnchoredTenthMm(c, print::akLeft | print::akTop, 5, 5, picture, 0, 0); },
         QRect(10, 10, 40, 20)},
    };
    for (const Case& c : cases) {
        page.fill(Qt::white);
        DrawOnPage(c.draw);
        EXPECT_EQ(Blue(), c.expected) << c.what;
    }
}

TEST_F(TenthMmPicture, ThePrintableAreaOffsetMovesPositionsButNotSizes)
{
    SetScale(1, 1, 30, 10);
    DrawOnPage([&](ui::TCanvas& c) { print::DrawGraphicTenthMm(c, picture, 100, 100, 40, 20); });
    EXPECT_EQ(Blue(), QRect(70, 90, 40, 20));
}

TEST_F(TenthMmPicture, AlphaBlendsWithThePageWhenAnchoredAndLiesOnWhiteOtherwise)
{
    QImage half(10, 10, QImage::Format_ARGB32);
    half.fill(QColor(0, 0, 255, 128));
    // Both ways of drawing leave red near 127, so green and blue tell them apart: over the red
    // page they are 0 and 128, over white 127 and 255.
    const auto onRed = [&](const std::function<void(ui::TCanvas&)>& draw) {
        page.fill(Qt::red);
        DrawOnPage(draw);
        return page.pixelColor(5, 5);
    };
    const QColor blended = onRed([&](ui::TCanvas& c) { print::DrawGraphicAnchoredTenthMm(c, 0, 0, 0, half, 10, 10); });
    EXPECT_NEAR(blended.red(), 127, 3);
    EXPECT_NEAR(blended.green(), 0, 3);
    EXPECT_NEAR(blended.blue(), 128, 3);
    const QColor onWhite = onRed([&](ui::TCanvas& c) { print::DrawGraphicTenthMm(c, half, 0, 0, 10, 10); });
    EXPECT_NEAR(onWhite.red(), 127, 3);
    EXPECT_NEAR(onWhite.green(), 127, 3);
    EXPECT_NEAR(onWhite.blue(), 255, 3);
}

TEST_F(TenthMmPicture, APictureWithoutAnAspectRatioDrawsNothing)
{
    DrawOnPage([&](ui::TCanvas& c) {
        // One side is left to follow from the other, but a null image is 0 by 0 and has no ratio
        // to give it.
        print::DrawGraphicTenthMm(c, QImage(), 0, 0, 0, 10);
        print::DrawGraphicAnchoredTenthMm(c, 0, 0, 0, QImage(), 10, 0);
    });
    EXPECT_TRUE(Blue().isNull());
}

} // namespace
