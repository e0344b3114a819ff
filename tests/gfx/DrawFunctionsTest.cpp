/*
 * Paints buttons and a menu item into small images and compares single pixels with known colours,
 * then checks menu measuring and the steps of the swipe easing curve. The button tests share one
 * helper that paints on a dark background, so a pixel still in that colour was not painted.
 */
#include "gfx/DrawFunctions.h"
#include "gfx/SwipeControl.h"
#include "platform/ui/Canvas.h"

#include <QAction>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr QRgb Outline = qRgb(146, 192, 31);
constexpr QRgb Back = qRgb(40, 40, 40);

// The rectangle is passed by reference because DrawGridButton may move it, and the callers check
// where it ends up.
QImage Button(rtl::TRect& rect, int state, int w = 40, int h = 24)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Back);
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    DrawGridButton(canvas, rect, state);
    return image;
}

// Accepts an arc pixel that is mostly outline, since smoothing mixes it with what lies beside it.
// Over the background green is 40 + 152a for coverage a, which passes 150 from about 72 percent;
// over the white face blue is 255 - 224a, which drops below 100 from about 69 percent.
bool Greenish(QRgb c)
{
    return qGreen(c) > 150 && qBlue(c) < 100 && qRed(c) > 100;
}

} // namespace

TEST(GridButton, LargeButtonPicture)
{
    rtl::TRect rect{0, 0, 40, 24};
    const QImage image = Button(rect, 1);
    EXPECT_EQ(rect.Left, 0) << "state 1 leaves the rectangle";
    // Straight edges between the corners, the end pixel of each left out.
    EXPECT_EQ(image.pixel(6, 0), Outline);
    EXPECT_EQ(image.pixel(33, 0), Outline);
    EXPECT_EQ(image.pixel(34, 0) == Outline, false);
    EXPECT_EQ(image.pixel(39, 6), Outline);
    EXPECT_EQ(image.pixel(20, 23), Outline);
    EXPECT_EQ(image.pixel(0, 12), Outline);
    // White face, rounded corners that let the background show outside.
    EXPECT_EQ(image.pixel(20, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 10), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 0), Back);
    EXPECT_EQ(image.pixel(39, 23), Back);
    EXPECT_TRUE(Greenish(image.pixel(4, 0))) << "the corner arc meets the top edge";
    EXPECT_TRUE(Greenish(image.pixel(0, 4))) << "and the left edge";
    EXPECT_NE(image.pixel(1, 2), Back) << "the arc blends over the background";
}

TEST(GridButton, SizeAndStateRules)
{
    rtl::TRect none{0, 0, 40, 24};
    QImage untouched(40, 24, QImage::Format_RGB32);
    untouched.fill(Back);
    // State 0 paints nothing and leaves the rectangle where it was.
    EXPECT_EQ(Button(none, 0), untouched);
    EXPECT_EQ(none.Right, 40);

    rtl::TRect small{0, 0, 14, 20};
    const QImage smallButton = Button(small, 1);
    EXPECT_EQ(smallButton.pixel(7, 10), Back) << "the small button has no face";
    EXPECT_EQ(smallButton.pixel(3, 0), Outline);

    // One pixel of width more than the small button above is enough for a face, although this one
    // is lower.
    rtl::TRect large{0, 0, 15, 14};
    EXPECT_EQ(Button(large, 1).pixel(7, 7), qRgb(255, 255, 255));

    // State 2 moves the caller's rectangle by one pixel right and down and keeps its size.
    rtl::TRect pressed{2, 3, 30, 20};
    Button(pressed, 2);
    EXPECT_EQ(pressed.Left, 3);
    EXPECT_EQ(pressed.Top, 4);
    EXPECT_EQ(pressed.Right, 31);
    EXPECT_EQ(pressed.Bottom, 21);
}

TEST(MenuPainters, PlainItemAndMeasure)
{
    // The width passed in grows by 22, while the height of 5 is replaced by 19. A null item is
    // accepted.
    int width = 100, height = 5;
    MeasureMenuItem(nullptr, nullptr, width, height);
    EXPECT_EQ(width, 122);
    EXPECT_EQ(height, 19);

    QAction item("Open");
    item.setCheckable(true);
    item.setChecked(true);
    item.setEnabled(false);
    QImage image(120, 19, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    DrawMenuItemPlain(&item, canvas, {0, 0, 120, 19}, true);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x77, 0x72, 0x63));
    EXPECT_EQ(image.pixel(119, 18), qRgb(0x77, 0x72, 0x63));
    // The check mark has columns 3 to 18 and the text starts at 19. A pixel that differs from the
    // highlight colour counts as ink.
    bool inkLeftOfText = false, inkInText = false;
    for (int y = 0; y < 19; ++y) {
        for (int x = 3; x < 19; ++x)
            inkLeftOfText |= image.pixel(x, y) != qRgb(0x77, 0x72, 0x63);
        for (int x = 19; x < 60; ++x)
            inkInText |= image.pixel(x, y) != qRgb(0x77, 0x72, 0x63);
    }
    EXPECT_TRUE(inkLeftOfText) << "the check mark";
    EXPECT_TRUE(inkInText);
}

TEST(SwipeEase, LogisticStepsArriveAtTheTwelfth)
{
    // The values fit 0.001 + 1 / (1 + 1000 * e^(-1.3 * (n - 1))) for step n: 0.0020 at the first,
    // 0.4005 at the sixth and 1.0004 at the twelfth, the first to pass 1 and so the first to
    // return true.
    const double expected[] = {0.0020, 0.0047, 0.0143, 0.0481, 0.1545, 0.4005,
                               0.7104, 0.9006, 0.9715, 0.9928, 0.9987, 1.0004};
    auto curve = NewSwipeEaseCurve(0.001, 1.3);
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(SwipeEaseStep(curve.get()), n == 11) << n;
        EXPECT_NEAR(curve->Progress, expected[n], 0.00006) << n;
    }
    // Stepping past the end still moves the curve and keeps returning true; a null curve counts as
    // arrived.
    EXPECT_TRUE(SwipeEaseStep(curve.get()));
    EXPECT_NEAR(curve->Progress, 1.0008, 0.00006);
    EXPECT_TRUE(SwipeEaseStep(nullptr));
}
