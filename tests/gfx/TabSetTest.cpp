/*
 * Checks the layout, scrolling, selection and pictures of three kinds of tab set through a host
 * that passes on mouse input. Positions, widths and overflow are worked out while painting, so
 * tests call Picture after a change before they read rectangles or click. Rect and Centre then
 * give the places to click, and Changed logs whether each selection came from the user. Scrolling
 * runs on a timer that a test clock drives, or jumps at once in a remote session.
 */
#include "gfx/TabSet.h"
#include "gfx/TabSetImage.h"
#include "gfx/TabSetSquare.h"
#include "platform/sys/RemoteSession.h"
#include "platform/sys/TestClock.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

namespace {

// A tab set of the given width at the top left of a host; pictures lay the layout out.
template <typename T = TBrakvelTabSet>
struct TabFixture : HostFixture {
    explicit TabFixture(int width, int height = 18) : HostFixture(400, 120), tabs(new T(root))
    {
        tabs->SetBounds({0, 0, width, height});
        tabs->OnChange = TInteractiveNotifyEvent(this, &TabFixture::Changed);
    }
    void Changed(TBrakvelControl*, bool interactive) { changes.push_back(interactive); }
    // A tab or button that is not shown gives a null rectangle, which the tests use to check for
    // absence.
    QRectF Rect(int index)
    {
        QRectF r;
        return tabs->GetTabRect(index, r) ? r : QRectF();
    }
    QPoint Centre(int index) { return Rect(index).center().toPoint(); }

    T* tabs;
    // One entry per change event: true if the user made the change, false if code did.
    std::vector<bool> changes;
};

// The darkest grey level in a rectangle of the picture.
int Darkest(const QImage& picture, const QRectF& r)
{
    int darkest = 255;
    // Rounded outwards to whole pixels and cut to the picture, so pixel() is never asked for a
    // point outside. An empty area gives 255.
    const QRect area = r.toAlignedRect().intersected(picture.rect());
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
    return darkest;
}

// The destructor takes the setting back even when an ASSERT leaves the test early, so later tests
// do not run as remote. Declare it before the fixture, so it outlives the controls.
struct RemoteSession {
    RemoteSession() { sys::SetRemoteSessionSetting(true); }
    ~RemoteSession() { sys::SetRemoteSessionSetting(std::nullopt); }
};

const QString SixTabs = "Overview,Alarms,Settings,History,Users,Devices";

} // namespace

TEST(TabSet, FittingTabsShowNoButtonsAndOverflowShowsThem)
{
    TabFixture f(400);
    f.tabs->Tabs.SetCommaText("One,Two");
    f.Picture();
    EXPECT_FALSE(f.tabs->Overflow);
    EXPECT_TRUE(f.Rect(TBrakvelTabSet::BackButton).isNull());
    EXPECT_EQ(f.tabs->FirstVisible, 0);
    EXPECT_EQ(f.tabs->ScrollPos, 0);
    EXPECT_EQ(f.Rect(0).left(), 0);

    f.tabs->SetWidth(150);
    f.tabs->Tabs.SetCommaText(SixTabs);
    const QImage picture = f.Picture();
    EXPECT_TRUE(f.tabs->Overflow);
    EXPECT_FALSE(f.tabs->CanScrollBack);
    EXPECT_TRUE(f.tabs->CanScrollForward);
    // Both buttons are 23 wide, so the forward one starts at 150 - 23 = 127.
    EXPECT_EQ(f.Rect(TBrakvelTabSet::BackButton), QRectF(0, 0, 23, 18));
    EXPECT_EQ(f.Rect(TBrakvelTabSet::ForwardButton), QRectF(127, 0, 23, 18));
    // The disabled arrow has no pixel of grey 150 or darker, while the enabled one has some below
    // 100.
    EXPECT_GT(Darkest(picture, f.Rect(TBrakvelTabSet::BackButton)), 150) << "disabled back button is grey";
    EXPECT_LT(Darkest(picture, f.Rect(TBrakvelTabSet::ForwardButton)), 100);

    f.tabs->Tabs.Clear();
    f.Picture();
    EXPECT_FALSE(f.tabs->Overflow);
    EXPECT_TRUE(f.Rect(TBrakvelTabSet::ForwardButton).isNull());
}

TEST(TabSet, ForwardScrollsExactlyOneTabInTwelveSteps)
{
    // Stands before the fixture, so the clock is there for as long as the control and its timer.
    sys::TestClock clock;
    TabFixture f(150);
    f.tabs->Tabs.SetCommaText(SixTabs);
    f.Picture();
    // Read before the click: scrolling one tab on must move by exactly the width of the tab that
    // leaves.
    const int leaving = f.tabs->TabInfo[0].Width;
    f.Move(f.Centre(TBrakvelTabSet::ForwardButton));
    ASSERT_EQ(f.tabs->HotIndex, TBrakvelTabSet::ForwardButton);
    f.Click(f.Centre(TBrakvelTabSet::ForwardButton));
    // The click sets the first tab and the target at once, while ScrollPos follows step by step.
    EXPECT_EQ(f.tabs->FirstVisible, 1);
    EXPECT_EQ(f.tabs->ScrollTarget, leaving);
    EXPECT_NE(f.tabs->ScrollTimer, 0);
    int previous = 0;
    // Eleven advances of 25 must never move backwards and must leave the timer running. The
    // twelfth, at 300 in all, lands on the target and stops it.
    for (int step = 1; step <= 11; ++step) {
        clock.Advance(25);
        EXPECT_GE(f.tabs->ScrollPos, previous);
        previous = f.tabs->ScrollPos;
    }
    EXPECT_NE(f.tabs->ScrollTimer, 0) << "still running after 11 steps";
    clock.Advance(25);
    EXPECT_EQ(f.tabs->ScrollTimer, 0);
    EXPECT_EQ(f.tabs->ScrollPos, leaving);
    EXPECT_TRUE(f.changes.empty()) << "scrolling selects nothing";
    f.Picture();
    EXPECT_TRUE(f.tabs->CanScrollBack);
}

TEST(TabSet, RemoteSessionJumpsAndDisabledBackButtonIsNeverHot)
{
    RemoteSession remote;
    TabFixture f(150);
    f.tabs->Tabs.SetCommaText(SixTabs);
    f.Picture();
    // At the first tab there is nothing to scroll back to, so the button neither turns hot nor
    // reacts to a click.
    f.Move(f.Centre(TBrakvelTabSet::BackButton));
    EXPECT_EQ(f.tabs->HotIndex, TBrakvelTabSet::NoTab);
    f.Click(f.Centre(TBrakvelTabSet::BackButton));
    EXPECT_EQ(f.tabs->FirstVisible, 0);

    f.Move(f.Centre(TBrakvelTabSet::ForwardButton));
    f.Click(f.Centre(TBrakvelTabSet::ForwardButton));
    // No timer is started, and the position is at its target right after the click.
    EXPECT_EQ(f.tabs->ScrollTimer, 0);
    EXPECT_EQ(f.tabs->ScrollPos, f.tabs->TabInfo[0].Width);
}

TEST(TabSet, SelectionEventsSayWhetherTheUserChose)
{
    TabFixture f(400);
    f.tabs->Tabs.SetCommaText("One,Two,Three");
    f.Picture();
    // The second call selects the tab that is selected already and reports nothing, so the log
    // holds one false from code and one true from the click.
    f.tabs->SelectTab(2);
    f.tabs->SelectTab(2);
    f.Move(f.Centre(1));
    f.Click(f.Centre(1));
    EXPECT_EQ(f.tabs->TabIndex, 1);
    EXPECT_EQ(f.changes, (std::vector<bool>{false, true}));

    Recorder r;
    r.Watch(f.tabs, "tabs");
    f.tabs->OnMouseMove = TMouseMoveEvent(&r, +[](Recorder* rec, rtl::TObject*, ui::TShiftState, int, int) {
        rec->log.push_back("move");
    });
    // Points left of or above the control are ignored: tab 1 stays hot from the click and no move
    // event is raised.
    f.tabs->DoMouseMove({}, -1, 5);
    f.tabs->DoMouseMove({}, 5, -1);
    EXPECT_EQ(f.tabs->HotIndex, 1);
    EXPECT_TRUE(r.log.empty());
}

TEST(TabSet, WidthsFollowTheTextTheMinimumAndTheCaption)
{
    TabFixture f(400);
    f.tabs->MinTabWidth = 60;
    f.tabs->Tabs.SetCommaText("a,\"A rather long tab text\"");
    f.Picture();
    // The tab is 10 wider than the minimum of 60, and the next tab starts where it ends, at 70.
    EXPECT_EQ(f.tabs->TabInfo[0].Width, 70);
    EXPECT_GT(f.tabs->TabInfo[1].TextWidth, 60);
    EXPECT_EQ(f.tabs->TabInfo[1].Offset, 70);
    EXPECT_EQ(f.tabs->CaptionWidth, 0);
    EXPECT_TRUE(f.Rect(TBrakvelTabSet::CaptionArea).isNull());

    f.tabs->Caption = "Zone";
    // The caption takes its width from the front of the row, so the first tab moves right by
    // CaptionWidth.
    f.tabs->Realign();
    f.Picture();
    EXPECT_GT(f.tabs->CaptionWidth, 0);
    EXPECT_EQ(f.Rect(0).left(), f.tabs->CaptionWidth);
}

TEST(TabSet, PicturesPlainAndFilled)
{
    TabFixture f(400);
    f.tabs->Tabs.SetCommaText("One,Two,Three");
    // Rules out a hot tab, whose look could change the pixels read below.
    f.tabs->HotIndex = TBrakvelTabSet::NoTab;
    QImage picture = f.Picture();
    const QRectF second = f.Rect(1);
    EXPECT_EQ(picture.pixel(int(second.left()), 9), qRgb(0, 0, 0)) << "separator before the second tab";
    EXPECT_EQ(picture.pixel(int(f.Rect(0).left()), 9), qRgb(255, 255, 255)) << "none before the first";

    f.tabs->SetFilledTabs(true);
    // Tab 0 is selected, tab 1 marked and tab 2 neither, so one picture shows all three fills.
    f.tabs->MarkedIndex = 1;
    f.tabs->ShadowSize = 3;
    picture = f.Picture();
    EXPECT_EQ(picture.pixel(int(f.Rect(0).left()) + 6, 1), qRgb(0x92, 0xC0, 0x1F)) << "selected";
    EXPECT_EQ(picture.pixel(int(f.Rect(1).left()) + 6, 1), qRgb(255, 0, 0)) << "marked";
    EXPECT_EQ(picture.pixel(int(f.Rect(2).left()) + 6, 1), qRgb(0xAA, 0xCE, 0x4F)) << "plain";
    EXPECT_EQ(f.tabs->TextColor, rtl::clWhite);
}

TEST(TabSetImage, GlyphCellsSelectAndClear)
{
    TabFixture<TBrakvelTabSetImage> f(24, 50);
    f.tabs->GlyphPrefix = "APPCLIMATE";
    f.tabs->SetImageSize(24);
    f.tabs->SetVertical(1);
    f.tabs->Tabs.SetCommaText("*1,*2");
    f.tabs->SelectTab(-1);
    // Cells of 24 with a gap of 3 put the second cell at 27, down or across depending on the
    // direction.
    EXPECT_EQ(f.Rect(1), QRectF(0, 27, 24, 24));
    f.tabs->SetVertical(0);
    EXPECT_EQ(f.Rect(1), QRectF(27, 0, 24, 24));
    f.tabs->SetVertical(1);

    f.tabs->HotIndex = TBrakvelTabSet::NoTab;
    // Nothing is selected or hot here, so this is the dimmed glyph to compare with.
    const QRgb faded = f.Picture().pixel(3, 6);
    f.Move({12, 12});
    f.Click({12, 12});
    EXPECT_EQ(f.tabs->TabIndex, 0);
    // The mouse is still over the cell, so the selected look wins over the hot one.
    const QRgb selected = f.Picture().pixel(3, 6);
    EXPECT_EQ(selected, qRgb(0x1F, 0xC0, 0x92));
    EXPECT_GT(qGray(faded), qGray(selected)) << "unselected glyphs are the selected ones dimmed";
    // Clicking the selected cell clears the selection, and this counts as a change by the user
    // too. With the mouse still there, the cell then shows its hot colour.
    f.Click({12, 12});
    EXPECT_EQ(f.tabs->TabIndex, -1);
    EXPECT_EQ(f.changes, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(f.tabs->HotIndex, 0);
    EXPECT_EQ(f.Picture().pixel(3, 6), qRgb(0x66, 0x9C, 0x24)) << "hot glyph";
}

TEST(TabSetSquare, ArrowsOnlyWhileEnabledAndRedrawnFromTheTopOnceTheyFit)
{
    // Makes the arrow click below scroll at once, with no clock to advance.
    RemoteSession remote;
    TabFixture<TBrakvelTabSetSquare> f(24, 100);
    f.tabs->Tabs.SetCommaText("1,2,3,4,5,6");
    QImage picture = f.Picture();
    EXPECT_TRUE(f.tabs->Overflow);
    // Cells start 28 apart, so the third begins at 56 and would run into the arrow at 88 together
    // with its spacing. Just the first two count as visible.
    EXPECT_EQ(f.tabs->VisibleCount, 2);
    EXPECT_TRUE(f.Rect(TBrakvelTabSet::BackButton).isNull()) << "disabled arrow";
    EXPECT_EQ(f.Rect(TBrakvelTabSet::ForwardButton), QRectF(0, 88, 24, 12));
    EXPECT_EQ(f.Rect(0), QRectF(0, 0, 24, 24));
    EXPECT_EQ(f.Rect(2), QRectF(0, 56, 24, 28)) << "the cell before the arrow is cut";
    EXPECT_EQ(picture.pixel(12, 2), qRgb(0x66, 0x9C, 0x24)) << "the selected cell at the top";
    EXPECT_EQ(picture.pixel(2, 95), qRgb(0x94, 0x95, 0x99)) << "forward arrow";

    f.Move({12, 94});
    f.Click({12, 94});
    picture = f.Picture();
    EXPECT_EQ(f.tabs->FirstVisible, 1);
    EXPECT_EQ(f.Rect(TBrakvelTabSet::BackButton), QRectF(0, 0, 24, 12));
    EXPECT_TRUE(f.Rect(0).isNull());

    // Two cells end at 28 + 24 = 52 of 100, so the arrows go and the scrolled list must return to
    // its first cell.
    f.tabs->Tabs.SetCommaText("1,2");
    f.Picture();
    EXPECT_FALSE(f.tabs->Overflow);
    EXPECT_EQ(f.tabs->FirstVisible, 0);
    EXPECT_EQ(f.Rect(0), QRectF(0, 0, 24, 24));
    EXPECT_TRUE(f.Rect(TBrakvelTabSet::ForwardButton).isNull());
}
