// The design surface of a picture: selecting with the pointer, zoom keys and the wheel, the grid,
// drags over the picture, view-mode drags, panning and the frame's pointer timers.
#include "SynopticFixtures.h"

#include "client/ParameterDragObject.h"
#include "foundation/BrakvelTimers.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisualControl.h"

#include <QApplication>

namespace {

const ui::TShiftState CtrlLeft = ui::TShiftState().Include(ui::ssLeft).Include(ui::ssCtrl);
// The key tests use this one without the left button, since no press goes with a key.
const ui::TShiftState Ctrl = ui::TShiftState().Include(ui::ssCtrl);
constexpr unsigned WM_POINTER_RESTS = sys::WM_APP + 528;

class DesignSurface : public SynopticOffline {
protected:
    // A frame on a picture of that size, shown at 600 by 400.
    void Show(int width = 300, int height = 200)
    {
        OpenForm(QStringLiteral("BackgroundID=0,FormWidth=%1,FormHeight=%2").arg(width).arg(height));
        panel.show();
        frame->setGeometry(0, 0, 600, 400);
        QApplication::processEvents();
        frame->UIHost->resize(600, 400);
        // Positions are worked out for the new host size before a test asks for the centre of a
        // control.
        frame->RootControl->Realign();
    }
    void Press(QPoint at, ui::TShiftState shift = LeftHeld)
    {
        frame->UIHost->MouseDown(ui::mbLeft, shift, at.x(), at.y());
        // On release the left button is no longer held, while Ctrl stays in the state if it was
        // pressed. This is how a real click arrives.
        frame->UIHost->MouseUp(ui::mbLeft, shift.Exclude(ui::ssLeft), at.x(), at.y());
    }
    TVisuBase* Control(std::int32_t id) const { return frame->FindControl(id); }
    // Frames without a target are skipped, since a resizer can remain after it has let go. The
    // rest come in the order of the frames, so the tests can also check which control was selected
    // first.
    std::vector<TVisuBase*> Selected() const
    {
        std::vector<TVisuBase*> targets;
        for (TVisuResizer* r : frame->Resizers->Frames())
            if (r->Target)
                targets.push_back(r->Target);
        return targets;
    }
    void Key(std::uint16_t key, ui::TShiftState shift)
    {
        // The key goes straight to the surface, so the outcome does not depend on which control
        // has the focus.
        frame->RootControl->DoKeyDown(key, shift);
    }
};

} // namespace

TEST_F(DesignSurface, PressesSelectAndCtrlPressesAddAndTakeOut)
{
    Show();
    const std::int32_t box = AddObject(2, QStringLiteral("Left=20,Top=20,Width=80,Height=30"));
    const std::int32_t other = AddObject(2, QStringLiteral("Left=150,Top=100,Width=80,Height=30"));
    frame->DesignMode = true;
    Press(HostCentre(Control(box)));
    EXPECT_EQ(Selected(), std::vector<TVisuBase*>{Control(box)});
    EXPECT_TRUE(frame->Resizers->Visible);
    // The hover offset has to include the scroll position as well as the picture's left edge, or
    // it would be off in a scrolled picture.
    EXPECT_EQ(frame->CurrentResizer->HoverOffsetX, frame->Background->GetLeft() + frame->Background->ScrollX);

    Press(HostCentre(Control(other)), CtrlLeft);
    EXPECT_EQ(Selected(), (std::vector<TVisuBase*>{Control(box), Control(other)}));
    // The second selected control gets a frame of its own at index 1, next to the primary one.
    EXPECT_TRUE(frame->Resizers->Frames()[1]->Options.Contains(BrakvelControls::coTransparent));
    Press(HostCentre(Control(other)), CtrlLeft);
    EXPECT_EQ(Selected(), std::vector<TVisuBase*>{Control(box)});

    // Ctrl+press on the empty picture keeps the selection; a plain press lets go of it.
    const QPoint empty = HostCentre(frame->Background) + QPoint(100, 80);
    Press(empty, CtrlLeft);
    EXPECT_EQ(Selected(), std::vector<TVisuBase*>{Control(box)});
    Press(empty);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(frame->CurrentResizer->Visible);

    // A plain press on another control selects it instead; taking the last one out hides it.
    Press(HostCentre(Control(other)));
    EXPECT_EQ(Selected(), std::vector<TVisuBase*>{Control(other)});
    // Toggling a selected control takes it out. When it was the last one, the current resizer
    // falls back to the primary, which stays in being but hidden.
    frame->ToggleSelection(Control(other));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(frame->CurrentResizer, frame->Resizers->Primary());
    EXPECT_FALSE(frame->CurrentResizer->Visible);
}

TEST_F(DesignSurface, AMoveWithTheMousePostsOnlyTheGeometry)
{
    Show();
    // The extra properties have nothing to do with the position. They are there to show that a
    // move does not lose, reorder or requote them.
    const std::int32_t box =
        AddObject(2, QStringLiteral("Left=20,Top=20,Width=80,Height=30,ColorValue0=255,Hint=Warm,\"Extra=a,b\""));
    frame->DesignMode = true;
    const QPoint from = HostCentre(Control(box));
    // A full click selects the box first; the press that follows then drags a control that is
    // already selected.
    Press(from);
    frame->UIHost->MouseDown(ui::mbLeft, LeftHeld, from.x(), from.y());
    // The offset is deliberately no multiple of ten: 20 + 33 = 53 and 20 + 12 = 32 must arrive
    // exactly, without being rounded to the grid.
    frame->UIHost->MouseMove(LeftHeld, from.x() + 33, from.y() + 12);
    frame->UIHost->MouseUp(ui::mbLeft, NoKeys, from.x() + 33, from.y() + 12);
    EXPECT_EQ(Control(box)->GetLeft(), 53);
    TObjectPerFormRecord* record = Objects().FindByID(box);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Properties.CommaText().toStdString(),
              "Left=53,Top=32,Width=80,Height=30,ColorValue0=255,Hint=Warm,\"Extra=a,b\"");
    // In view mode the same drag moves nothing.
    frame->DesignMode = false;
    // The box is still selected from the design part, so this toggle takes it out before the drag
    // in view mode.
    frame->ToggleSelection(Control(box));
    // The centre is asked for again because the box has moved; the old point would no longer be
    // its centre.
    const QPoint now = HostCentre(Control(box));
    frame->UIHost->MouseDown(ui::mbLeft, LeftHeld, now.x(), now.y());
    frame->UIHost->MouseMove(LeftHeld, now.x() + 30, now.y());
    frame->UIHost->MouseUp(ui::mbLeft, NoKeys, now.x() + 30, now.y());
    EXPECT_EQ(Control(box)->GetLeft(), 53);
}

TEST_F(DesignSurface, ZoomKeysAndTheWheelWorkOnlyOutsideDesignMode)
{
    // Larger than its window: a picture that fits is not made smaller.
    Show(1000, 1000);
    TBox* picture = frame->Background;
    struct Step {
        std::uint16_t key;
        ui::TShiftState shift;
        bool design;
        int from, to;
    };
    // Ctrl with plus or minus goes one step of 25 up or down, bounded by 200 and 25. Codes 48 and
    // 96 go back to 100 from above and from below. The last two steps change nothing: one is made
    // while designing, the other without Ctrl.
    const Step steps[] = {
        {ui::VK_OEM_PLUS, Ctrl, false, 100, 125}, {ui::VK_OEM_PLUS, Ctrl, false, 200, 200},
        {ui::VK_OEM_MINUS, Ctrl, false, 25, 25},  {ui::VK_OEM_MINUS, Ctrl, false, 100, 75},
        {48, Ctrl, false, 150, 100},              {96, Ctrl, false, 50, 100},
        {48, Ctrl, true, 150, 150},               {ui::VK_OEM_PLUS, NoKeys, false, 100, 100},
    };
    for (const Step& s : steps) {
        picture->SetZoom(static_cast<unsigned>(s.from));
        // The field is set directly because SetDesignMode would bring the zoom back to 100 %, and
        // the step that starts at 150 would lose its starting point.
        frame->DesignMode = s.design;
        std::uint16_t key = s.key;
        Key(key, s.shift);
        EXPECT_EQ(picture->GetZoomPercent(), s.to) << s.key << " from " << s.from;
    }
    frame->DesignMode = false;
    picture->SetZoom(100);
    EXPECT_TRUE(frame->RootControl->DoMouseWheel(NoKeys, 120, {10, 10}));
    EXPECT_EQ(picture->GetZoomPercent(), 105);
    // A wheel turn changes the zoom by 5, and only a positive delta enlarges. Zero therefore
    // counts as down and takes 105 back to 100.
    frame->RootControl->DoMouseWheel(NoKeys, 0, {10, 10});
    EXPECT_EQ(picture->GetZoomPercent(), 100);
    frame->DesignMode = true;
    // While designing, the wheel still counts as handled, although the zoom stays as it is.
    EXPECT_TRUE(frame->RootControl->DoMouseWheel(NoKeys, -120, {10, 10}));
    EXPECT_EQ(picture->GetZoomPercent(), 100);
}

TEST_F(DesignSurface, EscapeLetsGoOfTheSelectionOnlyWhileDesigning)
{
    Show();
    const std::int32_t box = AddObject(2, QStringLiteral("Left=20,Top=20,Width=80,Height=30"));
    frame->DesignMode = true;
    Press(HostCentre(Control(box)));
    // Changing the field leaves the selection alone, so Escape in view mode has something it could
    // wrongly let go of.
    frame->DesignMode = false;
    Key(ui::VK_ESCAPE, NoKeys);
    EXPECT_EQ(Selected().size(), 1u) << "view mode: the key does nothing here";
    frame->DesignMode = true;
    // Keys reach the surface from the focused control.
    std::uint16_t escape = ui::VK_ESCAPE;
    Control(box)->DoKeyDown(escape, NoKeys);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(frame->Resizers->Visible);
}

TEST_F(DesignSurface, GridCrossesEveryTenPixelsOverThePicture)
{
    // A form 17 wide gives a picture 25 wide. Crosses at 0, 10 and 20 fit on it and one at 30 does
    // not, which puts the right-hand limit to the test.
    Show(17, 40);
    frame->RootControl->ShowGrid = true;
    TBox* picture = frame->Background;
    const int L = picture->GetLeft();
    const int T = picture->GetTop();
    const int W = picture->GetWidth();
    ASSERT_EQ(W, 25);
    frame->UIHost->Repaint();
    const QImage image = frame->UIHost->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SavePicture(image, "synoptic_grid");
    // Anything darker than 235 counts as part of a cross, so the test does not depend on the exact
    // shade of the lines.
    const auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)) < 235; };
    for (int x : {L, L + 10, L + 20})
        EXPECT_TRUE(grey(x, T + 10) && grey(x - 1, T + 10) && grey(x, T + 9)) << x - L;
    EXPECT_FALSE(grey(L + 30, T + 10)) << "no cross beyond the picture";
    EXPECT_FALSE(grey(L + 5, T + 15)) << "between the crosses";
}

TEST_F(DesignSurface, DragRestingOverThePictureIsToldToTheHost)
{
    Show();
    TVisualControl* surface = frame->RootControl;
    // Entering resets the last point to (-1,-1), so the first move has nothing near to compare
    // with. The accept flag is not looked at here; the temporary that holds it lives until the
    // call returns.
    surface->DragOver(nullptr, 100, 100, ui::dsDragEnter, *std::make_unique<bool>().get());
    EXPECT_EQ(surface->LastDragPoint, QPoint(-1, -1));
    struct Move {
        int x, y;
        int told;
    };
    int told = 0;
    // Each move is compared with the one just before it, and the pointer rests when both distances
    // are under 5. From (100,100) to (104,96) is 4 and 4, so the host is told; the next two moves
    // go 5 in one direction and are not; the last is 4 and 4 again.
    for (const Move m : {Move{100, 100, 0}, Move{104, 96, 1}, Move{109, 96, 0}, Move{109, 101, 0}, Move{105, 97, 1}}) {
        bool accept = false;
        surface->DragOver(nullptr, m.x, m.y, ui::dsDragMove, accept);
        told += m.told;
        EXPECT_EQ(panel.Count(WM_POINTER_RESTS), told) << m.x << "," << m.y;
        EXPECT_EQ(surface->LastDragPoint, QPoint(m.x, m.y));
    }
    // A designer may drop a parameter on an empty spot; an operator may not.
    TRunningDrag drag([] { return new TParameterDragObject(nullptr); });
    bool accept = false;
    surface->DragOver(nullptr, 5, 5, ui::dsDragMove, accept);
    EXPECT_FALSE(accept);
    frame->DesignMode = true;
    surface->DragOver(nullptr, 5, 5, ui::dsDragMove, accept);
    EXPECT_TRUE(accept);
}

TEST_F(DesignSurface, ViewModeDragStartsAtTenPixelsButNotAtAFirstMoveOfTwenty)
{
    Show();
    const std::int32_t value = AddObject(1, QStringLiteral("Left=20,Top=20,Width=80,Height=24,Parameter.ParID=9"));
    // Each distance is a single first move after a fresh press: 5 is too short to start a drag, 10
    // starts one and 20 is already too far.
    for (const int distance : {10, 20, 5}) {
        const QPoint at = HostCentre(Control(value));
        frame->UIHost->MouseDown(ui::mbLeft, LeftHeld, at.x(), at.y());
        EXPECT_EQ(frame->PressedControl, Control(value));
        frame->UIHost->MouseMove(LeftHeld, at.x(), at.y() + distance);
        EXPECT_EQ(ui::DragManager::Dragging(), distance == 10) << distance;
        // Ends the drag that the first round started, so that Dragging() does not still report it
        // in the rounds that follow.
        ui::DragManager::CancelDrag();
        frame->UIHost->MouseUp(ui::mbLeft, NoKeys, at.x(), at.y() + distance);
    }
    // A press on the picture itself names no control to drag.
    const QPoint empty = HostCentre(frame->Background) + QPoint(100, 80);
    frame->UIHost->MouseDown(ui::mbLeft, LeftHeld, empty.x(), empty.y());
    // The previous rounds left the value control as the pressed one, so the press on the picture
    // has to clear it.
    EXPECT_EQ(frame->PressedControl, nullptr);
}

TEST_F(DesignSurface, TallPictureScrollsVerticallyOnlyUnderTheNorthSouthCursor)
{
    // At 2000 high the picture exceeds the 400 of the host, while its width of about 300 fits in
    // 600. Only the vertical bar can show.
    Show(300, 2000);
    TBox* picture = frame->Background;
    ASSERT_TRUE(picture->VertBar.Shown);
    ASSERT_FALSE(picture->HorzBar.Shown);
    const std::uint8_t before = picture->VertBar.Position;
    const QPoint at(300, 200);
    frame->UIHost->MouseDown(ui::mbLeft, LeftHeld, at.x(), at.y());
    // Pulling the picture up by 150 scrolls it down. The 40 to the left must have no effect, as
    // there is nothing to scroll sideways.
    frame->UIHost->MouseMove(LeftHeld, at.x() - 40, at.y() - 150);
    EXPECT_GT(picture->VertBar.Position, before);
    EXPECT_GT(picture->ScrollY, 0);
    EXPECT_EQ(picture->ScrollX, 0);
    // The cursor is checked while the button is still held, because it belongs to the panning
    // itself.
    EXPECT_EQ(frame->UIHost->RequestedCursor, ui::crSizeNS);
    frame->UIHost->MouseUp(ui::mbLeft, NoKeys, at.x() - 40, at.y() - 150);
}

TEST_F(DesignSurface, TimersRunOnTheFramesCallbacks)
{
    Show(300, 2000);
    // A timer is looked up by its number together with this pair of frame and method, so both must
    // be the ones the frame registers with.
    const TTimerCallback callback(frame, &TFrameVisual::FrameTimer);
    // 3: five seconds after the pointer left a scrolling picture the bars rest.
    frame->Background->VertBar.Hot = true;
    // The cursor is reported far off the screen, so the result does not depend on where the real
    // pointer happens to be.
    ui::SetCursorPosSource([] { return QPoint(-5000, -5000); });
    frame->PictureMouseLeave();
    const TTimerItem* rest = TBrakvelTimers::FindTimer(3, callback);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(frame->PictureTimer, rest->ID);
    // The callback is run by hand with the timer's id and number, which spares the test the five
    // seconds of waiting.
    frame->FrameTimer(rest->ID, 3, 0);
    EXPECT_EQ(TBrakvelTimers::FindTimer(3, callback), nullptr) << "a timer stops itself";
    EXPECT_FALSE(frame->Background->VertBar.Hot);
    EXPECT_EQ(frame->PictureTimer, 0);

    // 2: an original-image id equal to the picture shown turns the field light red and loads nothing.
    frame->ViewInfo()->Blob->BlobID = 31;
    frame->edtBlobOrigID->setText(QStringLiteral("31"));
    frame->FrameTimer(0, 2, 0);
    EXPECT_TRUE(frame->edtBlobOrigID->styleSheet().contains(QStringLiteral("#FF8080")));
    EXPECT_FALSE(frame->OrigRequested);
    // -1 without an original image only whitens it.
    frame->edtBlobOrigID->setText(QStringLiteral("-1"));
    frame->FrameTimer(0, 2, 0);
    EXPECT_TRUE(frame->edtBlobOrigID->styleSheet().contains(QStringLiteral("#FFFFFF")));
    EXPECT_EQ(frame->ViewInfo()->Blob->BlobID, 31u);

    // An empty function takes the made-up position away again, so that later tests do not inherit
    // it.
    ui::SetCursorPosSource({});
    // 1: the picture is repainted.
    frame->FrameTimer(0, 1, 0);
}
