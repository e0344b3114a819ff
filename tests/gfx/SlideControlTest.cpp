/*
 * Drives a slider through its host with presses, moves and releases and checks its position, its
 * scroll events and its picture. The fixture places the slider at (10, 10), and At turns the
 * slider's own points into host points. Scrolled logs each event as a pair of code and position,
 * so a test can check the order and number of events as well as the final value.
 */
#include "gfx/SlideControl.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

namespace {

// A default slider at (10, 10) of the host; points below are the slider's own.
struct SliderFixture : HostFixture {
    SliderFixture() : HostFixture(200, 150), slider(new TBrakvelSlideControl(root))
    {
        slider->SetLeft(10);
        slider->SetTop(10);
        slider->OnScroll = TScrollEvent(this, &SliderFixture::Scrolled);
    }
    QPoint At(int x, int y) const { return {x + 10, y + 10}; }
    void Scrolled(rtl::TObject*, std::int32_t code, std::int32_t& pos) { codes.push_back({code, pos}); }
    // Leaves the button held, so the caller can look at the running drag before releasing. x = 25
    // is the middle of the default width of 50.
    void Drag(int fromY, int toY)
    {
        Press(At(25, fromY));
        Move(At(25, toY), Qt::LeftButton);
    }

    TBrakvelSlideControl* slider;
    std::vector<std::pair<int, int>> codes;
};

QRgb PixelAt(SliderFixture& f, int x, int y)
{
    return f.Picture().pixel(f.At(x, y));
}

} // namespace

TEST(SlideControl, DefaultsAndThumbPlace)
{
    SliderFixture f;
    EXPECT_EQ(f.slider->GetWidth(), 50);
    EXPECT_EQ(f.slider->GetHeight(), 100);
    EXPECT_EQ(f.slider->KindCode, 19);
    // At the minimum the thumb's centre stands 18 above the bottom: 100 - 18 = 82. The 36 taken
    // off the length leaves a travel of 64, from 82 up to 18.
    EXPECT_EQ(f.slider->ThumbCenter(), 82);
    // 15 is halfway from 10 to 20, so the centre is 82 - 32 = 50.
    f.slider->Min = 10, f.slider->Max = 20, f.slider->Position = 15;
    EXPECT_EQ(f.slider->ThumbCenter(), 100 - 18 - (100 - 36) / 2);
    // Lying, the position counts from the left over the width of 50: half of the 14 travel plus 18
    // is 25.
    f.slider->Orientation = 0;
    EXPECT_EQ(f.slider->ThumbCenter(), (50 - 36) / 2 + 18);
}

TEST(SlideControl, DraggingSetsThePositionAndReportsTrackAndEnd)
{
    const struct {
        int toY;
        int position;
    } cases[] = {{18, 100}, {82, 0}, {50, 50}, {8, 100}, {95, 0}};
    // y = 50 is 32 of the 64 travel above 82, so position 50. 8 and 95 lie beyond the ends of the
    // travel and are held at 100 and 0.
    for (const auto& c : cases) {
        SliderFixture f;
        // Starts away from the expected value, so the drag has to change it.
        f.slider->Position = c.position == 0 ? 30 : 0;
        f.Drag(60, c.toY);
        EXPECT_TRUE(f.slider->Dragging);
        EXPECT_EQ(f.slider->Position, c.position) << c.toY;
        f.Release(f.At(25, c.toY));
        EXPECT_FALSE(f.slider->Dragging);
        ASSERT_FALSE(f.codes.empty());
        EXPECT_EQ(f.codes.back(), std::make_pair(int(scEndScroll), c.position));
        EXPECT_EQ(std::count_if(f.codes.begin(), f.codes.end(), [](auto& e) { return e.first == scEndScroll; }), 1);
    }
}

TEST(SlideControl, MovesWithoutChangeOrWithoutPressTrackNothing)
{
    SliderFixture f;
    f.slider->Position = 50;
    f.Move(f.At(25, 30));
    EXPECT_EQ(f.slider->Position, 50) << "no button held";
    // At position 50 the centre is at y = 50, so neither the press nor the sideways move changes
    // the value. Just the end is reported.
    f.Drag(50, 50);
    f.Move(f.At(26, 50), Qt::LeftButton);
    f.Release(f.At(26, 50));
    EXPECT_EQ(f.codes, (std::vector<std::pair<int, int>>{{scEndScroll, 50}}));
}

TEST(SlideControl, CapClicksSetTheLimitsOnlyUpright)
{
    const struct {
        int orientation, y, position;
    } cases[] = {{1, 3, 100}, {1, 96, 0}, {0, 3, 42}};
    // Upright, y = 3 sets the maximum and y = 96 the minimum without starting a drag. Lying, the
    // same press starts a drag, which keeps 42 as no move follows.
    for (const auto& c : cases) {
        SliderFixture f;
        f.slider->Orientation = c.orientation;
        f.slider->Position = 42;
        f.Press(f.At(25, c.y));
        EXPECT_EQ(f.slider->Dragging, c.orientation == 0) << "lying sliders have no caps";
        f.Release(f.At(25, c.y));
        EXPECT_EQ(f.slider->Position, c.position);
        EXPECT_EQ(f.codes, (std::vector<std::pair<int, int>>{{scEndScroll, c.position}}));
    }
}

TEST(SlideControl, EqualLimitsKeepTheThumbAtTheMinimum)
{
    SliderFixture f;
    // The range is 0 here, so neither placing the thumb nor turning a point into a position may
    // divide by it.
    f.slider->Min = f.slider->Max = 7;
    f.slider->Position = 7;
    EXPECT_EQ(f.slider->ThumbCenter(), 82);
    f.Drag(60, 20);
    EXPECT_EQ(f.slider->Position, 7);
    f.Picture(); // paints without a fault
}

TEST(SlideControl, MouseLeavingEndsTheDrag)
{
    SliderFixture f;
    f.Drag(60, 40);
    ASSERT_TRUE(f.slider->Dragging);
    // Sets the leaving state by hand and asks for a repaint, which is what must end the drag
    // without a release.
    f.slider->BoxState.Include(bsMouseLeaving);
    f.slider->RepaintRequest(f.slider);
    EXPECT_FALSE(f.slider->Dragging);
}

TEST(SlideControl, PictureShowsTheFilledBarBelowTheThumbAndTheText)
{
    SliderFixture f;
    const QRgb bar = qRgb(0x92, 0xC0, 0x1F);
    EXPECT_EQ(PixelAt(f, 25, 50), qRgb(255, 255, 255)) << "hollow bar above the thumb at 0";
    f.slider->Position = 100;
    f.slider->Invalidate();
    EXPECT_EQ(PixelAt(f, 25, 50), bar) << "filled bar below the thumb at 100";

    QString shown = "x";
    // The handler reads `shown` through the pointer, so the text can change later without a new
    // handler.
    f.slider->OnGetText = TGetTextEvent(&shown, +[](QString* s, rtl::TObject*, QString& text) { text = *s; });
    const auto darkInThumb = [&] {
        const QImage picture = f.Picture();
        int dark = 0;
        // At position 100 the thumb's centre is at y = 18, and this area lies around it. Pixels
        // darker than mid grey count as text.
        for (int x = 14; x < 36; ++x)
            for (int y = 12; y < 24; ++y)
                dark += qGray(picture.pixel(f.At(x, y))) < 128;
        return dark;
    };
    f.slider->Invalidate();
    EXPECT_GT(darkInThumb(), 0);
    shown.clear();
    f.slider->Invalidate();
    EXPECT_EQ(darkInThumb(), 0) << "an empty text draws nothing";
}
