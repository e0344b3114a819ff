#include "gfx/ControlScrollBars.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

namespace {

// A 1000 x 1000 control in a 400 x 300 host: both bars shown, tracks (0, 288, 387, 300) and
// (388, 0, 400, 287), thumbs 149 and 82 long.
struct ScrollFixture : HostFixture {
    ScrollFixture() : HostFixture(400, 300)
    {
        content = new TestControl(root, Qt::white);
        content->SetWidth(1000);
        content->SetHeight(1000);
        content->SetScrollBars(ui::ssBoth);
        content->Realign();
    }
    TestControl* content;
};

int Red(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y));
}

// A channel after a layer of `source` at `alpha` over it.
double Over(double under, int source, int alpha)
{
    return under + (source - under) * alpha / 255.0;
}

} // namespace

TEST(ScrollBars, DrawnOnlyWithTheMouseInsideThinOrHot)
{
    ScrollFixture f;
    EXPECT_EQ(Red(f.Picture(), 20, 294), 255) << "no bars without the mouse";

    f.Move({200, 150});
    const QImage thin = f.Picture();
    // Thin: 4 pixels from 7 above the track's bottom (rows 293..296), alpha 60; thumb over the
    // first 149 pixels.
    // The thumb lies over the track, both translucent.
    EXPECT_NEAR(Red(thin, 20, 294), Over(Over(255, 0xE5, 60), 0x77, 60), 2);
    EXPECT_NEAR(Red(thin, 300, 294), Over(255, 0xE5, 60), 2);
    EXPECT_EQ(Red(thin, 20, 292), 255);
    EXPECT_EQ(Red(thin, 20, 297), 255);

    f.Move({20, 294});
    EXPECT_TRUE(f.content->HorzBar.Hot);
    const QImage hot = f.Picture();
    // Hot: 12 pixels from 13 above the bottom (rows 287..298), alpha 110.
    EXPECT_NEAR(Red(hot, 20, 288), Over(Over(255, 0xE5, 110), 0x77, 110), 2);
    EXPECT_NEAR(Red(hot, 20, 298), Over(Over(255, 0xE5, 110), 0x77, 110), 2);
    EXPECT_EQ(Red(hot, 20, 286), 255);
}

TEST(ScrollBars, TrackPressJumpsTheThumbToThePointer)
{
    ScrollFixture f;
    TBoxScrollBar& bar = f.content->HorzBar;
    bar.TrackRect = {0, 288, 300, 300};
    bar.ThumbLength = 100; // range 200
    bar.Position = 50;
    bar.ThumbRect = {100, 288, 200, 300};
    ScrollBarPress(f.content, {230, 294}, {});
    EXPECT_EQ(bar.Position, 65);
    EXPECT_EQ(f.host->ScrollCapture, f.content);
    EXPECT_EQ(f.content->ScrollX, 65 * 600 / 100);
    bar.Position = 99;
    ScrollBarPress(f.content, {299, 294}, {});
    EXPECT_EQ(bar.Position, 100) << "never past the end";
}

TEST(ScrollBars, ThumbDragFollowsAndSnapsBackBeyond150)
{
    ScrollFixture f;
    Recorder r;
    r.Watch(f.content, "content");
    f.Move({50, 294});
    f.Picture(); // places the thumb
    f.Press({50, 294});
    ASSERT_TRUE(f.content->HorzBar.Hot);
    f.Move({150, 294}, Qt::LeftButton);
    const int following = f.content->HorzBar.Position;
    EXPECT_EQ(following, 42); // 100 of a range of 387 - 149
    EXPECT_EQ(f.content->ScrollX, 42 * 600 / 100);
    f.Move({150, 294 - 151}, Qt::LeftButton);
    EXPECT_EQ(f.content->HorzBar.Position, 0) << "snapped back to the grab position";
    f.Move({150, 200}, Qt::LeftButton);
    EXPECT_EQ(f.content->HorzBar.Position, following) << "within 150 it follows again";
    r.Take();
    f.Release({150, 200});
    EXPECT_EQ(r.Take(), "") << "the release ends the drag without a mouse-up";
    EXPECT_FALSE(f.content->HorzBar.Hot);
    EXPECT_EQ(f.host->ScrollCapture, nullptr);
}
