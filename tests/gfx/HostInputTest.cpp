/*
 * Checks how a host routes mouse, key, wheel, hint and context menu events through a tree of
 * controls, and how it paints what they invalidate. A test builds its own HostFixture, places
 * controls below the root, sends events and compares the recorded string or the host's state, such
 * as FocusedControl and HoverControl. Steps within a test depend on their order, because hover,
 * focus and pending regions carry over from one event to the next. Small subclasses add the
 * handlers that a plain TestControl lacks.
 */
#include "gfx/ControlScrollBars.h"
#include "gfx/InputRouting.h"
#include "platform/ui/KeyCodes.h"
#include "tests/gfx/HostFixture.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Moves the focus on by tab order when Tab comes up, as the controls built on the framework do.
class TabbingControl : public TestControl {
public:
    using TestControl::TestControl;
    void DoKeyUp(std::uint16_t& key, ui::TShiftState shift) override
    {
        // OwnerControl is the parent whose children are searched, starting from this control's own
        // order; Shift turns the direction round. The focus has already moved when the base class
        // handles the key below.
        if (key == ui::VK_TAB)
            FocusNextControl(OwnerControl, TabOrder, !shift.Contains(ui::ssShift));
        TestControl::DoKeyUp(key, shift);
    }
};

class WheelControl : public TestControl {
public:
    using TestControl::TestControl;
    // Returning true tells the host that the wheel has been taken, which ends its search.
    bool DoMouseWheel(ui::TShiftState, int, const QPoint&) override
    {
        ++wheels;
        return true;
    }
    int wheels = 0;
};

} // namespace

TEST(HostInput, EnterAndLeaveClimbTheTree)
{
    HostFixture f(300, 200);
    TestControl* parent = Child(f.root, {0, 0, 200, 100});
    TestControl* child = Child(parent, {10, 10, 60, 60});
    Recorder r;
    r.Watch(f.root, "root");
    r.Watch(parent, "parent");
    r.Watch(child, "child");
    f.Move({20, 20});
    EXPECT_EQ(r.Take(), "enter child; enter parent; enter root");
    EXPECT_EQ(f.host->HoverControl, child);
    // Still inside the parent but right of the child, whose right edge is 60. The whole old chain
    // is left up to the root before the new one is entered, so the parent and the root report both
    // a leave and an enter.
    f.Move({150, 50});
    EXPECT_EQ(r.Take(), "leave child; leave parent; leave root; enter parent; enter root");
    EXPECT_FALSE(child->BoxState.Contains(bsMouseInside));
    EXPECT_TRUE(parent->BoxState.Contains(bsMouseInside));

    f.Press({150, 50});
    // Over the child again, but the hover stays with the parent until the release below, which
    // updates it without a further move.
    f.Move({20, 20}, Qt::LeftButton);
    EXPECT_EQ(f.host->HoverControl, parent) << "no hover change while a button is held";
    f.Release({20, 20});
    EXPECT_EQ(f.host->HoverControl, child);
}

TEST(HostInput, PressFocusesTheDeepestEnabledControlAndRoutesThePoint)
{
    HostFixture f(300, 200);
    TestControl* parent = Child(f.root, {100, 50, 300, 200});
    TestControl* child = Child(parent, {10, 10, 60, 60});
    TestControl* overlap = Child(parent, {30, 30, 90, 90});
    Recorder r;
    r.Watch(child, "child");
    r.Watch(overlap, "overlap");
    r.Watch(parent, "parent");
    // No move comes before this press, so the press itself has to bring the enter events.
    f.Press({140, 90}); // (40, 40) in the parent: in both children
    EXPECT_EQ(f.host->FocusedControl, overlap) << "the later sibling becomes the pending focus";
    EXPECT_EQ(r.Take(), "enter overlap; enter parent; down overlap 10,10; focus overlap")
        << "only the mouse control fires";
    // The child starts at (10, 10) in the parent, so its point is (40 - 10, 40 - 10) = (30, 30),
    // although it logs no mouse event.
    EXPECT_EQ(child->MouseDownPoint, QPoint(30, 30)) << "every child under the point is served";
    f.Release({140, 90});
    EXPECT_EQ(r.Take(), "up overlap");

    // This is (15, 15) in the parent, inside the first child only, since the overlapping one
    // starts at 30. The focus therefore has somewhere to go and must still stay.
    f.Mouse(QEvent::MouseButtonDblClick, {115, 65}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.host->FocusedControl, overlap) << "a double click does not move the focus";
    f.Release({115, 65});
}

TEST(HostInput, KeysCtrlF4AndTabOrder)
{
    HostFixture f(300, 200);
    TestControl* panel = Child(f.root, {0, 0, 300, 200});
    auto* first = new TabbingControl(panel);
    first->SetBounds({0, 0, 50, 50});
    auto* second = new TabbingControl(panel);
    second->SetBounds({60, 0, 110, 50});
    // Both ask for order 1. The second ends up with 2, and the tab steps below rely on the pair 1
    // and 2.
    SetTabOrder(first, 1);
    SetTabOrder(second, 1);
    EXPECT_EQ(second->TabOrder, 2) << "a held tab order moves on";
    Recorder r;
    r.Watch(f.root, "root");
    r.Watch(panel, "panel");
    r.Watch(first, "first");
    f.Click({10, 10});
    // Throws away the events of the click that gave the first control the focus.
    r.Take();

    // With Ctrl, F4 climbs from the focused control through its parents to the root; without it,
    // only the focused control sees the key.
    f.Stroke(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(r.Take(), "key first; key panel; key root");
    f.Stroke(Qt::Key_F4);
    EXPECT_EQ(r.Take(), "key first");

    f.Stroke(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(f.host->FocusedControl, second) << "a key-up handler moves the focus";
    f.Stroke(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(f.host->FocusedControl, first) << "forward from the highest wraps";
    // Called directly from order 1, the lowest, and backward, so the search goes round to the
    // control with order 2.
    EXPECT_EQ(FocusNextControl(panel, 1, false), second) << "backward from the lowest wraps";
    // Order 0 takes a control out of the tab sequence; with no candidate left the result is null.
    first->TabOrder = second->TabOrder = 0;
    EXPECT_EQ(FocusNextControl(panel, 1, true), nullptr);
    EXPECT_TRUE(TBrakvelUIHost::WantsSpecialKey(ui::VK_TAB));
    EXPECT_FALSE(TBrakvelUIHost::WantsSpecialKey(ui::VK_LEFT));
    // Compared under the mask, because the code may carry other bits too.
    EXPECT_EQ(f.host->GetDlgCode() & ui::DLGC_WANTARROWS, ui::DLGC_WANTARROWS);
}

TEST(HostInput, KeyPressesAndSuppression)
{
    struct Typist : rtl::TObject {
        QString typed;
        void Press(rtl::TObject*, QChar& key) { typed += key; }
        void Down(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState)
        {
            // The virtual key code of a letter is its capital ASCII letter, so 'X' matches the key
            // that types "x".
            if (key == 'X')
                SuppressKeyPress(static_cast<TBrakvelControl*>(sender));
        }
    } typist;
    HostFixture f(100, 100);
    f.root->OnKeyPress = TKeyPressEvent(&typist, &Typist::Press);
    f.root->OnKeyDown = TKeyEvent(&typist, &Typist::Down);
    // The key-down handler lets a through, suppresses the character of x, and b arrives again
    // because the suppression ended with one character.
    f.Stroke(Qt::Key_A, Qt::NoModifier, "a");
    f.Stroke(Qt::Key_X, Qt::NoModifier, "x");
    f.Stroke(Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(typist.typed, "ab") << "exactly the next character is swallowed";
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_5, Qt::KeypadModifier), ui::VK_NUMPAD0 + 5);
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_5, Qt::NoModifier), '5');
}

TEST(HostInput, WheelStopsAtTheFirstTaker)
{
    HostFixture f(200, 100);
    // Both controls cover the same area, so the point (50, 50) lies in both. The earlier child is
    // asked first and takes the wheel, and the later one must not see it.
    auto* one = new WheelControl(f.root);
    one->SetBounds({0, 0, 100, 100});
    auto* two = new WheelControl(f.root);
    two->SetBounds({0, 0, 100, 100});
    EXPECT_TRUE(f.host->DoMouseWheel({}, 120, f.host->mapToGlobal(QPoint(50, 50))));
    EXPECT_EQ(one->wheels, 1);
    EXPECT_EQ(two->wheels, 0);
    // At x = 150 the point is right of both controls, so nothing takes the wheel and the host
    // reports false.
    EXPECT_FALSE(f.host->DoMouseWheel({}, 120, f.host->mapToGlobal(QPoint(150, 50))));
}

TEST(HostInput, RightClickPopsUpOnceAndOnlyOnTheFocusedControl)
{
    HostFixture f(200, 100);
    TestControl* control = Child(f.root, {0, 0, 100, 100});
    QMenu menu;
    menu.addAction("Item");
    control->PopupMenu = &menu;
    Recorder r;
    r.Watch(control, "control");
    f.Click({10, 10}, Qt::RightButton);
    EXPECT_FALSE(menu.isVisible()) << "the first right click only focuses";
    EXPECT_EQ(f.host->FocusedControl, control);
    r.Take();
    // The control has the focus now, so the press alone opens the menu. No mouse-down stays
    // pending, which is why the release below logs no "up".
    f.Press({10, 10}, Qt::RightButton);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(f.host->MouseDownPending);
    f.Release({10, 10}, Qt::RightButton);
    EXPECT_EQ(r.Take(), "") << "no mouse events around the menu";
    menu.hide();
}

TEST(HostInput, DestroyedControlsLeaveNoReferences)
{
    HostFixture f(200, 100);
    TestControl* doomed = Child(f.root, {0, 0, 100, 100});
    TestControl* inner = Child(doomed, {10, 10, 50, 50});
    Recorder r;
    r.Watch(doomed, "doomed");
    r.Watch(inner, "inner");
    // The move, the click and the three assignments below make the host refer to the doomed pair
    // in every way checked after the deletion: inner is focused, hovered and captured, and doomed
    // is selected.
    f.Move({20, 20});
    f.Click({20, 20});
    EXPECT_EQ(f.host->FocusedControl, inner);
    f.host->SetCaptureControl(inner);
    f.host->SetSelectedControl(doomed);
    f.host->ScrollCapture = inner;
    r.Take();
    // Deleting the parent takes inner along. The leave events climb from inner to doomed, and
    // inner still reports losing the focus.
    delete doomed;
    EXPECT_EQ(r.Take(), "leave inner; leave doomed; exit inner");
    EXPECT_EQ(f.host->FocusedControl, nullptr);
    EXPECT_EQ(f.host->HoverControl, nullptr);
    EXPECT_EQ(f.host->MouseControl, nullptr);
    EXPECT_EQ(f.host->CaptureControl, nullptr);
    EXPECT_EQ(f.host->SelectedControl, nullptr);
    EXPECT_EQ(f.host->ScrollCapture, nullptr);
    // The point lay in the deleted control; only this new move makes the root the hovered control,
    // since the deletion left the hover empty.
    f.Move({30, 30});
    EXPECT_EQ(f.host->HoverControl, f.root);

    // A TBox is no TBrakvelControl, yet it can be hovered, so its deletion has to clear the host's
    // pointer as well.
    TBox* plain = new TBox(f.root);
    plain->SetBounds({100, 0, 150, 50});
    f.Move({110, 10});
    EXPECT_EQ(f.host->HoverControl, plain);
    delete plain;
    EXPECT_EQ(f.host->HoverControl, nullptr) << "a plain box goes the same way";
    EXPECT_FALSE(f.root->BoxState.Contains(bsMouseInside));
}

TEST(HostPaint, RestoreRepaintsWhatWasDroppedWhileMinimised)
{
    HostFixture f(100, 100);
    TestControl* control = Child(f.root, {0, 0, 50, 50}, Qt::red);
    // Paints the red state first, so blue in the last check can only come from a repaint after the
    // restore.
    f.Picture();
    f.host->setWindowState(Qt::WindowMinimized);
    control->fill = Qt::blue;
    control->Invalidate();
    EXPECT_TRUE(f.host->InvalidRegion().IsEmpty()) << "a minimised window drops the rectangle";
    f.host->setWindowState(Qt::WindowNoState);
    // What was dropped is not remembered, so the restore marks the whole window as invalid.
    EXPECT_TRUE(f.host->InvalidRegion().IsInfinite());
    EXPECT_EQ(f.Picture().pixel(10, 10), qRgb(0, 0, 255));
}

TEST(HostPaint, PendingRectanglesMergeAndResizeGivesTheRootTheWindow)
{
    HostFixture f(100, 100);
    f.host->InvalidateRect({0, 0, 10, 10}, true);
    const ui::Region once = f.host->InvalidRegion();
    // This rectangle lies within the pending one, so the region must keep the same rectangles.
    f.host->InvalidateRect({2, 2, 8, 8}, true);
    EXPECT_EQ(f.host->InvalidRegion().Rects(), once.Rects());
    f.host->resize(150, 120);
    EXPECT_EQ(f.root->GetWidth(), 150);
    EXPECT_EQ(f.root->GetHeight(), 120);
    // The old buffer has the wrong size after a resize and is dropped at once.
    EXPECT_TRUE(f.host->BackBuffer.isNull());
    EXPECT_EQ(f.Picture().size(), QSize(150, 120));
}

// A rebuild holds the host's Update: what it invalidates on the way stays pending and is painted
// once, by the first Update after the last hold ends.
TEST(HostPaint, UpdateWaitsForTheLastHoldToEnd)
{
    HostFixture f(100, 100);
    TestControl* control = Child(f.root, {0, 0, 50, 50}, Qt::red);
    // Update paints at once only on a window that is on the screen.
    QElapsedTimer waited;
    waited.start();
    // The window handle may be null, so it is tested first. Exposure arrives through the event
    // loop, which has to run here; the wait ends after ten seconds at the latest.
    while (!(f.host->windowHandle() && f.host->windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Paints what is still pending, so the count taken next changes only through what follows.
    f.host->Update();
    const int before = control->paints;
    {
        const TBrakvelUIHost::UpdateHold outer(f.host.get());
        {
            const TBrakvelUIHost::UpdateHold inner(f.host.get());
            control->fill = Qt::blue;
            control->Invalidate();
            f.host->Update();
        }
        // The inner hold has ended but the outer one has not: holds nest, and this call must not
        // paint either.
        f.host->Update();
        EXPECT_EQ(control->paints, before);
        EXPECT_FALSE(f.host->InvalidRegion().IsEmpty());
    }
    // The two held calls are not made up for one by one; the count rises by exactly one.
    f.host->Update();
    EXPECT_EQ(control->paints, before + 1);
    EXPECT_TRUE(f.host->InvalidRegion().IsEmpty());
    EXPECT_EQ(f.host->GetBackBuffer().pixel(10, 10), qRgb(0, 0, 255));
    // A hold must also accept a null host, both when it is made and when it goes.
    const TBrakvelUIHost::UpdateHold none(nullptr);
}

TEST(HostHints, HoverShowsTheControlHintUnlessTheFocusedControlRefuses)
{
    struct Refuser : rtl::TObject {
        bool allow = true;
        void Show(QString& text, bool& canShow, ui::THintInfo&)
        {
            canShow = allow;
            // Changes only the text that is shown: the host's own HintText is expected without the
            // "!".
            text += "!";
        }
    } refuser;
    HostFixture f(200, 100);
    TestControl* tip = Child(f.root, {0, 0, 50, 50});
    tip->SetHint("Supply air");
    f.root->OnShowHint = TShowHintEvent(&refuser, &Refuser::Show);
    f.Move({10, 10});
    EXPECT_TRUE(ui::HintManager::Showing());
    EXPECT_EQ(ui::HintManager::Shown().HintStr, "Supply air!");
    EXPECT_EQ(f.host->HintText, "Supply air");
    // Leaves the control, whose right edge is 50. This hides the hint and makes the next move a
    // new entry that can ask for it again.
    f.Move({100, 10});
    EXPECT_FALSE(ui::HintManager::Showing());
    refuser.allow = false;
    f.Move({10, 10});
    EXPECT_FALSE(ui::HintManager::Showing());
    // A host told to show no hints shows none.
    refuser.allow = true;
    // The handler allows hints again, so only this switch can keep the hint away.
    f.host->ShowHint = false;
    f.Move({100, 10});
    f.Move({10, 10});
    EXPECT_FALSE(ui::HintManager::Showing());
}

TEST(HostModes, PressesTellTheFocusedControlThatModesEnd)
{
    struct Modal : TestControl {
        using TestControl::TestControl;
        void CancelMode(QObject* sender) override { senders.push_back(sender); }
        std::vector<QObject*> senders;
    };
    HostFixture f(100, 100);
    auto* modal = new Modal(f.root);
    modal->SetBounds({0, 0, 50, 50});
    QApplication::setActiveWindow(f.host.get());
    f.host->setFocus();
    QApplication::processEvents();
    // The check needs the host to hold the real keyboard focus, which not every platform grants a
    // test window.
    if (QApplication::focusWidget() != f.host.get())
        GTEST_SKIP() << "the platform gives no focus";
    f.Click({10, 10});
    ASSERT_EQ(f.host->FocusedControl, modal);
    TBrakvelPopupUIHost popup(f.host.get(), nullptr);
    popup.resize(40, 40);
    popup.show();
    // Built by hand because the fixture's Mouse sends to its own host only.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), popup.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&popup, &press);
    ASSERT_FALSE(modal->senders.empty());
    // The click on the host may have recorded senders of its own, so only the last one is
    // compared.
    EXPECT_EQ(modal->senders.back(), &popup);
    EXPECT_EQ(QApplication::focusWidget(), f.host.get()) << "the pop-up leaves the focus with its owner";
}

TEST(HostInput, GainedMembers)
{
    struct Editor : TestControl {
        using TestControl::TestControl;
        bool startsEditOnFocus() const override { return true; }
        void BeginEdit() override { ++edits; }
        void DoKeyDown(std::uint16_t& key, ui::TShiftState shift, bool passedUp) override
        {
            lastPassedUp = passedUp;
            TestControl::DoKeyDown(key, shift, passedUp);
        }
        int edits = 0;
        bool lastPassedUp = false;
    };
    HostFixture f(300, 200);
    TestControl* panel = Child(f.root, {100, 50, 300, 200});
    auto* editor = new Editor(panel);
    editor->SetBounds({10, 10, 60, 60});
    // A start of 0 going forward finds order 1 first; with its order left at 0 the editor would
    // not take part in tabbing.
    editor->TabOrder = 1;

    // The panel starts at (100, 50), which gives (20, 20) in it; the editor starts at (10, 10) in
    // the panel, which leaves (10, 10).
    f.Move({120, 70});
    EXPECT_EQ(panel->MousePos, QPoint(20, 20));
    EXPECT_EQ(editor->MousePos, QPoint(10, 10));
    EXPECT_GT(f.host->MessageTime, 0u);
    EXPECT_FALSE(editor->ShownInCell);

    EXPECT_EQ(FocusNextControl(panel, 0, true), editor);
    EXPECT_EQ(f.host->FocusedControl, editor) << "a control that edits on focus takes it at once";
    EXPECT_EQ(editor->edits, 1);

    std::uint16_t key = ui::VK_F4;
    // The flag starts as false, so finding it true shows that PassKey handed its last argument on
    // to DoKeyDown.
    PassKey(editor, key, ui::TShiftState{ui::ssCtrl}, true);
    EXPECT_TRUE(editor->lastPassedUp);

    TestControl* fresh = Child(panel, {70, 10, 90, 30});
    fresh->UIHost = nullptr; // as before its first paint
    // The focus has to reach the host although the control holds no pointer to it yet.
    fresh->SetFocus();
    EXPECT_EQ(f.host->FocusedControl, fresh);

    TBox* hot = new TBox(panel);
    hot->SetBounds({0, 100, 50, 150});
    hot->BoxOptions.Include(boHoverRepaint);
    // The box covers (100, 150) to (150, 200) in the host, so this point is inside it; x = 250
    // below is still in the panel but outside the box.
    f.Move({110, 160});
    EXPECT_TRUE(hot->IsHot());
    f.Move({250, 160});
    EXPECT_FALSE(hot->IsHot());
}

// The window system sends its context request after the press that opened the control's menu;
// the window around the host must not show its own menu for it as well.
TEST(HostInput, AContextRequestGoesToTheParentOnlyWhenNoControlShowedAMenu)
{
    QWidget parent; // outlives the host, which leaves it when it goes
    HostFixture f(200, 100);
    TestControl* control = Child(f.root, {0, 0, 100, 100});
    QMenu menu;
    menu.addAction("Item");
    control->PopupMenu = &menu;
    parent.setContextMenuPolicy(Qt::CustomContextMenu);
    int parentMenus = 0;
    // With the custom policy the parent emits this signal for a request that reaches it, so the
    // counter shows which requests the host let through.
    QObject::connect(&parent, &QWidget::customContextMenuRequested, [&] { ++parentMenus; });
    f.host->setParent(&parent);
    parent.show();
    auto request = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), f.host->mapToGlobal(QPoint(10, 10)));
        // Qt offers a context menu event to the parent widget when the receiving widget ignores
        // it.
        QApplication::sendEvent(f.host.get(), &event);
    };

    f.Press({10, 10}, Qt::RightButton); // only focuses: the request is the parent's
    request();
    f.Release({10, 10}, Qt::RightButton);
    EXPECT_EQ(parentMenus, 1);
    f.Press({10, 10}, Qt::RightButton);
    ASSERT_TRUE(menu.isVisible());
    menu.hide();
    // The menu is hidden again by now, so the host has to go by what the press did and not by
    // whether a menu is visible.
    request();
    f.Release({10, 10}, Qt::RightButton);
    EXPECT_EQ(parentMenus, 1);
}
