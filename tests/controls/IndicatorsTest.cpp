/*
 * Checks a blinking lamp, a colour box laid over a button and a balloon that stretches between a
 * body and an anchor point. The lamp runs on a test clock, so time passes only when a test
 * advances it and a blink can be checked to the millisecond. Lamp and box are read back as pixels
 * from the host's picture, while the balloon is laid out without a host and checked by its numbers
 * after Realign.
 */
#include "controls/BrakvelBalloonBox.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelColorBox.h"
#include "controls/BrakvelLedLamp.h"
#include "platform/sys/TestClock.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

TEST(LedLamp, BlinksOnItsTimerWhileShowing)
{
    // Declared before the host, so it is still there while the host and the lamp's timer are taken
    // down.
    sys::TestClock clock;
    HostFixture f(60, 40);
    auto* holder = new TBox(f.root); // a plain layout box between the lamp and its owner
    holder->SetBounds({0, 0, 60, 40});
    auto* lamp = new TBrakvelLedLamp(holder);
    lamp->SetBounds({10, 10, 30, 30});
    lamp->Color = 0x00FF00;
    EXPECT_EQ(f.Picture().pixel(20, 20), Rgb(0x00FF00));
    // Blinking starts in the off phase; the first change comes a full 1000 ms later, so 999 ms
    // leave it as it is.
    lamp->SetActive(true);
    EXPECT_EQ(f.Picture().pixel(20, 20), Rgb(lamp->OffColor));
    clock.Advance(999);
    EXPECT_FALSE(lamp->Phase);
    clock.Advance(1);
    EXPECT_TRUE(lamp->Phase);
    EXPECT_EQ(f.Picture().pixel(20, 20), Rgb(lamp->OnColor));
    clock.Advance(1000);
    EXPECT_FALSE(lamp->Phase);

    // Hidden with the layout box that holds it, the lamp keeps its phase.
    holder->SetVisible(false);
    // Three periods are an odd number of changes, so a timer that kept blinking would have left
    // Phase true.
    clock.Advance(3000);
    EXPECT_FALSE(lamp->Phase);
    holder->SetVisible(true);
    clock.Advance(1000);
    EXPECT_TRUE(lamp->Phase);

    lamp->SetActive(false);
    // Switching the lamp off freezes Phase where it was, but the lamp is painted in its plain
    // Color and no longer in OnColor.
    clock.Advance(5000);
    EXPECT_TRUE(lamp->Phase);
    EXPECT_EQ(f.Picture().pixel(20, 20), Rgb(0x00FF00));
    EXPECT_EQ(lamp->KindCode, 20);
}

TEST(LedLamp, ShapesAndTheTimerGoingWithTheLamp)
{
    sys::TestClock clock;
    HostFixture f(60, 40);
    f.root->fill = Qt::black;
    auto* lamp = new TBrakvelLedLamp(f.root);
    lamp->SetBounds({10, 10, 30, 30});
    lamp->Color = 0xFFFFFF;
    // Shape 1 is an ellipse within the bounds: the centre takes the lamp's colour and the corner
    // shows the black root.
    lamp->Shape = 1;
    QImage picture = f.Picture();
    KeepPicture(picture.copy(5, 5, 30, 30).scaled(120, 120), QStringLiteral("led-ellipse"));
    EXPECT_EQ(picture.pixel(20, 20), qRgb(255, 255, 255));
    EXPECT_LT(qGray(picture.pixel(10, 10)), 8) << "the corner outside the ellipse";
    lamp->Shape = 2;
    lamp->Invalidate();
    EXPECT_LT(qGray(f.Picture().pixel(20, 20)), 8) << "shape 2 paints nothing";

    lamp->SetActive(true);
    // Deleted while still active, with its next blink pending.
    delete lamp;
    clock.Advance(5000); // a timer left behind would reach the freed lamp
}

TEST(ColorBox, MousePassesThroughToTheButtonBelow)
{
    HostFixture f(120, 60);
    auto* button = new TButton(f.root);
    button->SetBounds({10, 10, 110, 40});
    // Receives the button's click, so the count tells whether the press got past the box.
    struct Clicks : rtl::TObject {
        void Clicked(rtl::TObject*) { ++count; }
        int count = 0;
    } clicks;
    button->OnClick = rtl::TNotifyEvent(&clicks, &Clicks::Clicked);
    auto* box = new TBrakvelColorBox(f.root);
    // Same bounds as the button and created after it, so the box is painted on top.
    box->SetBounds({10, 10, 110, 40});
    // Red is the lowest byte of the colour value, so this is pure red.
    box->SetColor(0x0000FF);
    // Being disabled is what lets the mouse through to the button.
    EXPECT_FALSE(box->Options.Contains(BrakvelControls::coEnabled));
    EXPECT_EQ(f.Picture().pixel(60, 25), qRgb(255, 0, 0));
    f.Click({60, 25});
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(f.host->MouseControl, button);

    box->SetRounded(true);
    const QImage rounded = f.Picture();
    KeepPicture(rounded.copy(5, 5, 110, 40), QStringLiteral("colorbox-rounded"));
    EXPECT_EQ(rounded.pixel(60, 25), qRgb(255, 0, 0));
    EXPECT_NE(rounded.pixel(11, 11), qRgb(255, 0, 0)) << "the rounded corner shows the button";
    EXPECT_EQ(box->KindCode, 18);
}

TEST(BalloonBox, SpansFromTheAnchorToItsBody)
{
    struct Case {
        // A fraction of the parent's width: 0.1 of 400 puts the anchor at x 40 and 0.9 puts it at
        // 360.
        double anchorX;
        int left, width;
        ui::TAlign bodyAlign;
    };
    // The parent is 400 x 300; the body starts at x 100 and is 150 wide.
    for (const Case& c : {Case{0.1, 40, 210, ui::alRight}, Case{0.9, 100, 260, ui::alLeft}}) {
        TBox parent;
        parent.SetBounds({0, 0, 400, 300});
        TBrakvelBalloonBox balloon(&parent, c.anchorX, 0.5, 200);
        balloon.Body->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 150, 40, ui::alNone, ui::alNone);
        balloon.SetLayout(100, 160, BoxSizeAuto, BoxSizeAuto, 150, 50, ui::alNone, ui::alNone);
        balloon.Realign();
        // The balloon covers both body and anchor. The body runs from 100 to 250, so an anchor at
        // 40 gives 40 to 250, 210 wide, and one at 360 gives 100 to 360, 260 wide.
        EXPECT_EQ(balloon.GetLeft(), c.left) << c.anchorX;
        EXPECT_EQ(balloon.GetWidth(), c.width) << c.anchorX;
        // The width is kept with a fraction part, since the anchor moves with the width of the
        // parent.
        EXPECT_TRUE(balloon.Width.IsFraction());
        // The body lies at the end away from the anchor: an anchor on the left puts it on the
        // right.
        EXPECT_EQ(balloon.Body->HAlign, c.bodyAlign);
        const bool bodyLeft = c.bodyAlign == ui::alLeft;
        // One side of the content is left automatic, and which one follows the side the body is
        // on.
        EXPECT_EQ(balloon.Content->Left.IsAuto(), !bodyLeft);
        EXPECT_EQ(balloon.Content->Right.IsAuto(), bodyLeft);
        // The anchor (150) lies above the body (165): the body keeps to the bottom and the balloon
        // reaches up to the anchor.
        EXPECT_EQ(balloon.GetTop(), 150);
        EXPECT_EQ(balloon.Body->VAlign, ui::alBottom);
        EXPECT_EQ(balloon.Content->Bottom.Whole, 7);
    }
}

TEST(BalloonBox, RightAnchoredBalloonMeasuresFromTheParentsFarEdge)
{
    TBox parent;
    parent.SetBounds({0, 0, 400, 300});
    TBrakvelBalloonBox balloon(&parent, 0.9, 0.1, 300);
    balloon.Body->SetLayout(BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, BoxSizeAuto, 100, 40, ui::alNone, ui::alNone);
    // 50 from the right edge and 100 wide puts the body at 250 to 350 in a parent of 400.
    balloon.SetLayout(BoxSizeAuto, 100, 50, BoxSizeAuto, 100, 40, ui::alRight, ui::alNone);
    balloon.Realign();
    // Body from 250 to 350, anchor at 360: the balloon runs to 360, 40 from the far edge.
    EXPECT_EQ(balloon.Right.Whole, 40);
    EXPECT_EQ(balloon.Width.Whole, 110);
    EXPECT_EQ(balloon.Body->HAlign, ui::alLeft);
    // The body goes to 230 to 330 while the anchor stays at 360, so the width becomes 360 - 230 =
    // 130.
    balloon.MoveBy({-20, 0});
    EXPECT_EQ(balloon.Width.Whole, 130) << "the body moved 20 further from the anchor";
}

} // namespace
