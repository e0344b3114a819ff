/*
 * Checks a switch whose knob rests at one of two ends: its rectangles, its colours and how clicks
 * and drags change Checked. SliderFixture places the slider on a small host, and Drag plays a
 * whole gesture of press, moves with the button held and release. A knob dragged across the middle
 * changes Checked during the move, and the release must then not toggle it a second time.
 */
#include "controls/BrakvelOnOffSlider.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

struct Changes : rtl::TObject {
    void Changed(rtl::TObject*) { ++count; }
    int count = 0;
};

// A slider at (10, 10) of its host; points are given in the slider's coordinates.
struct SliderFixture : HostFixture {
    explicit SliderFixture(bool vertical = false) : HostFixture(100, 100)
    {
        slider = new TBrakvelOnOffSlider(f_root());
        slider->SetLeft(10);
        slider->SetTop(10);
        if (vertical) {
            slider->Vertical = 1;
            slider->SetWidth(27);
            slider->SetHeight(55);
        }
        // The handler keeps the address of this fixture's own counter, so a fixture must not be
        // copied or moved once built.
        slider->OnChange = rtl::TNotifyEvent(&changes, &Changes::Changed);
        Picture();
    }
    TBox* f_root() { return root; }
    static QPoint At(QPoint p) { return p + QPoint(10, 10); }
    void Drag(QPoint from, std::initializer_list<QPoint> moves, QPoint release)
    {
        // The pointer arrives before the press, and the later moves carry the left button so that
        // they count as dragging.
        Move(At(from));
        Press(At(from));
        for (const QPoint& to : moves)
            Move(At(to), Qt::LeftButton);
        Release(At(release));
    }
    TBrakvelOnOffSlider* slider = nullptr;
    Changes changes;
};

TEST(OnOffSlider, KnobSitsAtEitherEndWithItsInnerInset)
{
    SliderFixture f;
    EXPECT_EQ(QSize(f.slider->GetWidth(), f.slider->GetHeight()), QSize(55, 27));
    EXPECT_EQ(f.slider->KindCode, 21);
    EXPECT_EQ(f.slider->KnobRect(), QRect(1, 1, 26, 25));
    const QImage off = f.Picture();
    f.slider->SetChecked(true);
    EXPECT_EQ(f.slider->KnobRect(), QRect(26, 1, 26, 25));
    // The inset is 5 on each side: 26 + 5 = 31 across, and 26 - 10 = 16 wide.
    EXPECT_EQ(f.slider->InnerKnobRect(), QRect(31, 6, 16, 15));
    // Red is the low byte here, so this value shows up as qRgb(255, 0, 0) in the picture.
    f.slider->SetOnColor(0x0000FF);
    const QImage on = f.Picture();
    // The slider with a margin of 5 around it is 65 by 37, enlarged four times.
    KeepPicture(off.copy(5, 5, 65, 37).scaled(260, 148), QStringLiteral("slider-off"));
    KeepPicture(on.copy(5, 5, 65, 37).scaled(260, 148), QStringLiteral("slider-on"));
    EXPECT_EQ(on.pixel(SliderFixture::At({39, 13})), qRgb(255, 0, 0)) << "the on colour inside the knob";
    EXPECT_EQ(on.pixel(SliderFixture::At({28, 13})), qRgb(146, 192, 31)) << "the knob's green rim";
    // This point lies well inside the inner rectangle, so an unchecked knob has the rim's green
    // there too.
    EXPECT_EQ(off.pixel(SliderFixture::At({14, 13})), qRgb(146, 192, 31));
    // Small knobs take a smaller inset.
    f.slider->SetWidth(30);
    f.slider->SetHeight(14);
    EXPECT_EQ(f.slider->InnerKnobRect(), QRect(14 + 3, 1 + 3, 14 - 6, 12 - 6));
}

TEST(OnOffSlider, ClickTogglesAndDragCrossesTheMiddle)
{
    struct Case {
        int press;
        std::initializer_list<QPoint> moves;
        int release;
        bool checked;
        int changes;
    };
    // In the second case the move to 40 already checks the slider; a toggle at release would give
    // two changes. In the fourth, the moves check and then uncheck it, and the release adds
    // nothing.
    const Case cases[] = {
        {10, {}, 10, true, 1},                // a click
        {10, {{40, 13}}, 40, true, 1},        // the knob dragged across and left there
        {40, {{10, 13}}, 10, true, 1},        // pressed on the empty half: only the release toggles
        {10, {{40, 13}, {12, 13}}, 12, false, 2}, // across and back: the side of release
        {10, {{40, 13}}, 12, true, 1},        // last move and release on different sides: kept
    };
    for (const Case& c : cases) {
        SliderFixture f;
        f.Drag({c.press, 13}, c.moves, {c.release, 13});
        EXPECT_EQ(f.slider->Checked, c.checked) << c.press << " " << c.moves.size() << " " << c.release;
        EXPECT_EQ(f.changes.count, c.changes) << c.press << " " << c.moves.size() << " " << c.release;
    }
    SliderFixture f;
    f.slider->SetChecked(false);
    EXPECT_EQ(f.changes.count, 0);
}

TEST(OnOffSlider, DraggedKnobFollowsTheMouseWithinItsStops)
{
    SliderFixture f(true);
    // Unchecked is the lower end of a vertical slider, so dragging upwards checks it.
    EXPECT_EQ(f.slider->KnobRect(), QRect(1, 26, 25, 26));
    f.Move(SliderFixture::At({13, 40}));
    f.Press(SliderFixture::At({13, 40}));
    f.Move(SliderFixture::At({13, 0}), Qt::LeftButton);
    EXPECT_TRUE(f.slider->Checked);
    EXPECT_EQ(f.slider->KnobRect().top(), 5) << "the upper stop";
    KeepPicture(f.Picture().copy(5, 5, 37, 65).scaled(148, 260), QStringLiteral("slider-vertical-drag"));
    f.Release(SliderFixture::At({13, 0}));
    EXPECT_TRUE(f.slider->Checked);
    // The stop while dragging, 5, is not the resting place: the release moves the knob on to 1.
    EXPECT_EQ(f.slider->KnobRect().top(), 1);

    SliderFixture h;
    h.Move(SliderFixture::At({10, 13}));
    h.Press(SliderFixture::At({10, 13}));
    h.Move(SliderFixture::At({54, 13}), Qt::LeftButton);
    EXPECT_EQ(h.slider->KnobRect().left(), 26) << "the right stop";
    h.Move(SliderFixture::At({15, 13}), Qt::LeftButton);
    // The dragged knob is centred on the mouse wherever it was gripped: 15 - 26 / 2 = 2. At 54 the
    // same sum gives 41, which is held at 26.
    EXPECT_EQ(h.slider->KnobRect().left(), 2);
    h.Release(SliderFixture::At({15, 13}));
}

} // namespace
