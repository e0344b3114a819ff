/*
 * Checks a checkbox control under the root of a host fixture: how it grows for a caption, when its
 * click event fires, which presses toggle it and where its parts are painted. Each test builds its
 * own fixture. Layout is read from BoxRect and CaptionRect once a picture has been made, and the
 * painting itself is judged by counting or bounding pixels.
 */
#include "controls/BrakvelCheckbox.h"
#include "platform/rtl/Exceptions.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include <QStyle>

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

struct CheckboxClicks : rtl::TObject {
    void Clicked(rtl::TObject*) { ++count; }
    int count = 0;
};

TEST(Checkbox, GrowsForItsFirstCaptionByPosition)
{
    struct Case {
        int position;
        QSize size;
    };
    // Positions 0 and 2 widen the 18 x 18 box to 40, positions 1 and 3 heighten it to 40, and 7,
    // outside that range, leaves the size alone.
    for (const Case& c : {Case{0, {40, 18}}, Case{1, {18, 40}}, Case{2, {40, 18}}, Case{3, {18, 40}}, Case{7, {18, 18}}}) {
        HostFixture f(100, 100);
        auto* box = new TBrakvelCheckbox(f.root);
        EXPECT_EQ(QSize(box->GetWidth(), box->GetHeight()), QSize(18, 18));
        EXPECT_EQ(box->CaptionPosition, 3);
        box->SetCaptionPosition(c.position);
        EXPECT_EQ(QSize(box->GetWidth(), box->GetHeight()), QSize(18, 18)) << "no caption yet";
        box->SetCaption(QStringLiteral("Ma"));
        EXPECT_EQ(QSize(box->GetWidth(), box->GetHeight()), c.size) << c.position;
    }
    // Only the first caption applies the position.
    HostFixture f(100, 100);
    auto* box = new TBrakvelCheckbox(f.root);
    box->SetCaption(QStringLiteral("Ma"));
    // Put back from 40 to 18 by hand, so that any growth by the second caption would show.
    box->SetHeight(18);
    box->SetCaption(QStringLiteral("Di"));
    EXPECT_EQ(box->GetHeight(), 18);
}

TEST(Checkbox, SetStateAlwaysFiresOnClickAndGrayIsNoAnswer)
{
    HostFixture f(100, 100);
    auto* box = new TBrakvelCheckbox(f.root);
    CheckboxClicks clicks;
    box->OnClick = rtl::TNotifyEvent(&clicks, &CheckboxClicks::Clicked);
    box->SetState(cbUnchecked);
    // This call changes no state and still counts: the event follows the call, not the change.
    box->SetState(cbUnchecked);
    EXPECT_EQ(clicks.count, 2);
    box->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    box->SetState(cbGrayed);
    try {
        box->GetChecked();
        FAIL() << "a grayed box has no checked answer";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "State is cbGray");
    }
}

TEST(Checkbox, PressOnSquareOrCaptionToggles)
{
    HostFixture f(100, 100);
    auto* box = new TBrakvelCheckbox(f.root);
    box->SetLeft(10);
    box->SetTop(10);
    box->SetCaption(QStringLiteral("Zo")); // 18 x 40: caption rows 0..19, square below
    f.Picture();
    CheckboxClicks clicks;
    box->OnClick = rtl::TNotifyEvent(&clicks, &CheckboxClicks::Clicked);
    const QPoint square = QPoint(10, 10) + box->BoxRect.center().toPoint();
    struct Step {
        QPoint at;
        std::uint8_t before, after;
    };
    // The last point, (11, 49), is (1, 39) within the box: below the caption but outside the
    // square, so it toggles nothing and the count ends at 3.
    for (const Step& s : {Step{square, cbUnchecked, cbChecked}, Step{{19, 15}, cbChecked, cbUnchecked},
                          Step{square, cbGrayed, cbChecked}, Step{{11, 49}, cbChecked, cbChecked}}) {
        // Written to the field directly, because SetState would fire OnClick and add to the count.
        box->State = s.before;
        f.Click(s.at, s.before == cbGrayed ? Qt::MiddleButton : Qt::LeftButton); // any button toggles
        EXPECT_EQ(box->State, s.after) << s.at.x() << "," << s.at.y();
    }
    EXPECT_EQ(clicks.count, 3);
}

TEST(Checkbox, SquareIsTheStyleIndicatorCentredAndMarkedWhenChecked)
{
    HostFixture f(120, 60);
    auto* box = new TBrakvelCheckbox(f.root);
    box->SetLeft(10);
    box->SetTop(10);
    box->SetCaptionPosition(0);
    box->SetCaption(QStringLiteral("Vrij"));
    box->SetChecked(true);
    const QImage picture = f.Picture();
    KeepPicture(picture.copy(10, 10, 40, 20).scaled(160, 80), QStringLiteral("checkbox-checked"));
    const int cx = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    const int cy = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight);
    // The rectangles are in the box's own coordinates; an indicator 14 wide, for example, would
    // start at (20 - 14) / 2 = 3.
    EXPECT_EQ(box->BoxRect, QRectF((20 - cx) / 2.0, (20 - cy) / 2.0, cx, cy));
    EXPECT_EQ(box->CaptionRect, QRectF(18, 0, 22, 20));
    // The green mark inside the square, black caption text beside it.
    const QRect mark = InkRect(picture, QRect(10, 10, 18, 20), 160);
    EXPECT_GE(mark.left(), static_cast<int>(box->BoxRect.left()));
    // White fails the test below by its red value and black by its green one, so neither
    // background nor caption text is counted.
    int green = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 28; ++x)
            green += qGreen(picture.pixel(x, y)) > 150 && qRed(picture.pixel(x, y)) < 200;
    EXPECT_GT(green, 4);
    EXPECT_FALSE(InkRect(picture, QRect(28, 10, 22, 20)).isEmpty());

    // Beside a square that leaves no room the caption is not drawn.
    box->SetWidth(18);
    EXPECT_TRUE(InkRect(f.Picture(), QRect(28, 10, 80, 20)).isEmpty());
    // The caption starts at x = 18, so a width of 18 leaves it 18 - 18 = 0.
    EXPECT_EQ(box->CaptionRect.width(), 0);
}

} // namespace
