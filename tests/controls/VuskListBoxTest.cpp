/*
 * Checks the list box's filtering, selection, owner drawing, hint and hover fading. The recurring
 * theme is two ways of counting: the public calls and events use indices of the complete list,
 * while rows on screen follow the shown entries, and ItemToShownIndex leads from one to the other.
 * Mouse events go to the viewport and keys to the box itself. Painting is checked by reading
 * single pixels from a grabbed image, and timing by advancing a TestClock.
 */
#include "ControlsTestSupport.h"

#include "controls/VuskListBox.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/WindowTimers.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the order of the owner-draw calls. Measure leaves the height it is handed unchanged.
struct ItemEvents {
    void Draw(QWidget*, int index, const rtl::TRect&, unsigned) { drawn.push_back(index); }
    void Measure(QWidget*, int index, int&) { measured.push_back(index); }
    std::vector<int> drawn;
    std::vector<int> measured;
};

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.setFrameShape(QFrame::NoFrame);
        box.resize(200, 120);
        for (const char* text : {"pump one", "valve", "pump two", "fan", "pump three"})
            box.Items().Add(QString::fromLatin1(text));
    }
    TVuskListBox box;
};

TEST_F(ListBoxTest, ItemIndexStaysACompleteListIndexThroughFilters)
{
    box.SetItemIndex(2);
    box.SetFilterText(QStringLiteral("pump"));
    EXPECT_EQ(box.ShownCount(), 3);
    EXPECT_EQ(box.GetItemIndex(), 2);
    EXPECT_TRUE(box.Selected(2));
    // With "pump" the box shows entries 0, 2 and 4, so entry 2 is in shown row 1. A hidden entry
    // has no row and gives -1.
    EXPECT_EQ(box.ItemToShownIndex(2), 1);
    EXPECT_EQ(box.ItemToShownIndex(1), -1);

    box.SetItemIndex(-1); // keeps the selection
    EXPECT_EQ(box.GetItemIndex(), 2);
    box.SetItemIndex(1); // not shown: keeps it too
    EXPECT_EQ(box.GetItemIndex(), 2);
    EXPECT_FALSE(box.Selected(1));

    box.SetFilterText(QStringLiteral("fan"));
    // Entry 2 is now hidden, and the selection goes with it instead of moving to "fan".
    EXPECT_EQ(box.GetItemIndex(), -1);
    // The only row shown is entry 3 of the complete list.
    EXPECT_EQ(box.ObjectAtPos(QPoint(5, box.ItemHeight() / 2), true), 3);
    // This point is three rows down, below the single shown entry.
    EXPECT_EQ(box.ObjectAtPos(QPoint(5, box.ItemHeight() * 3), true), -1);
}

TEST_F(ListBoxTest, ChangesOfTheCompleteListClearTheFilter)
{
    const std::vector<std::function<void()>> changes = {
        [this] { box.Items().Add(QStringLiteral("pump four")); },
        [this] { box.Items().Delete(0); },
        [this] {
            rtl::TStringList other;
            other.Add(QStringLiteral("heater"));
            box.SetItems(other);
        },
        [this] { box.Clear(); },
    };
    // The changes run one after another on the same box, so the filter is set anew before each.
    // After the last one the list is empty and both counts are 0.
    for (const auto& change : changes) {
        box.SetFilterText(QStringLiteral("pump"));
        change();
        EXPECT_TRUE(box.FilterText().isEmpty());
        EXPECT_EQ(box.ShownCount(), box.Items().Count());
    }
}

TEST_F(ListBoxTest, DrawAndMeasureEventsGetCompleteListIndices)
{
    ItemEvents events;
    box.OnDrawItem = ui::TDrawItemEvent(&events, &ItemEvents::Draw);
    box.OnMeasureItem = ui::TMeasureItemEvent(&events, &ItemEvents::Measure);
    // Set after the handlers, while the full list is shown. The measured list below must still
    // hold just the filtered entries, so entries 1 and 3 are not asked for.
    box.SetStyle(ui::lbOwnerDrawVariable);
    box.SetFilterText(QStringLiteral("pump"));
    EXPECT_EQ(events.measured, (std::vector<int>{0, 2, 4}));
    // Renders the box into a pixmap, which makes it draw its shown rows at once.
    box.grab();
    EXPECT_EQ(events.drawn, (std::vector<int>{0, 2, 4}));
}

TEST_F(ListBoxTest, SelectedEntryKeepsTheSelectionColoursWhenHovered)
{
    box.show();
    box.SetItemIndex(1);
    CursorAt cursor;
    // Two pixels into the second row, which is the selected entry 1.
    const QPoint inSecond(100, box.ItemHeight() + 2);
    cursor.MoveTo(box.viewport(), inSecond);
    SendMouse(box.viewport(), QEvent::MouseMove, inSecond);
    const QImage image = box.viewport()->grab().toImage();
    // Sampled at x = 1, near the left edge. The unselected first row gives the plain background
    // for comparison.
    EXPECT_EQ(image.pixelColor(1, box.ItemHeight() + 1), QColor(119, 114, 99));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
}

// Entries: 0 "pump one", 1 "valve", 2 "pump two", 3 "fan", 4 "pump three".
class MultiSelectListBoxTest : public ListBoxTest {
protected:
    void SetUp() override
    {
        ListBoxTest::SetUp();
        box.SetMultiSelect(true);
    }
    void Click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Needs an entry that is shown: a hidden one has row -1, which would put the point above
        // the list.
        const QPoint at(5, box.ItemToShownIndex(index) * box.ItemHeight() + 2);
        // Both halves of the click are sent, because narrowing a selection waits for the release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(box.viewport()->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
            QApplication::sendEvent(box.viewport(), &event);
        }
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&box, &event);
    }
    std::vector<int> SelectedEntries() const
    {
        std::vector<int> result;
        for (int i = 0; i < box.Items().Count(); ++i)
            if (box.Selected(i))
                result.push_back(i);
        return result;
    }
};

TEST_F(MultiSelectListBoxTest, ClicksWithCtrlAndShiftBuildTheSelection)
{
    Click(1);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{1}));
    Click(3, Qt::ControlModifier);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{1, 3}));
    EXPECT_EQ(box.GetItemIndex(), 3);
    Click(1, Qt::ControlModifier); // off again
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{3}));
    // The Ctrl click that turned entry 1 off still made it the start of the range. The range 0 to
    // 1 replaces the old selection, so 3 drops out.
    Click(0, Qt::ShiftModifier); // the range from the last plain or Ctrl click
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{0, 1}));
    Click(1); // a plain click on a selected entry narrows to it on release
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{1}));
    // Entry 1 is the start again after the plain click, and two steps extend the range to 3.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{1, 2, 3}));
    // Without Shift the step goes from 3 to 4 and selects that entry alone.
    Key(Qt::Key_Down);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{4}));

    // Setting the item index only moves the current entry.
    box.SetItemIndex(0);
    EXPECT_EQ(box.GetItemIndex(), 0);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{4}));
}

TEST_F(MultiSelectListBoxTest, FilterDropsHiddenEntriesAndRangesTakeOnlyShownOnes)
{
    // Entries 1 and 3, "valve" and "fan", do not match "pump". The filter deselects them, and
    // clearing it does not bring them back.
    box.SetSelected(1, true);
    box.SetSelected(3, true);
    box.SetFilterText(QStringLiteral("pump"));
    box.SetFilterText(QString());
    EXPECT_TRUE(SelectedEntries().empty());
    box.SetFilterText(QStringLiteral("pump"));
    box.SetSelected(1, true); // no effect on a hidden entry
    Click(0);
    // The range runs from 0 to 4 over the shown rows and skips the hidden 1 and 3. These stay
    // unselected when the filter goes.
    Click(4, Qt::ShiftModifier);
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{0, 2, 4}));
    box.SetFilterText(QString());
    EXPECT_EQ(SelectedEntries(), (std::vector<int>{0, 2, 4}));

    // Every selected entry is painted in the selection colour.
    const QImage image = box.viewport()->grab().toImage();
    // The filter is off again, so row numbers and entry indices are the same here.
    for (int row : {0, 2, 4})
        EXPECT_EQ(image.pixelColor(1, row * box.ItemHeight() + 1), QColor(119, 114, 99)) << row;
    for (int row : {1, 3})
        EXPECT_EQ(image.pixelColor(1, row * box.ItemHeight() + 1), QColor(Qt::white)) << row;

    box.Items().Add(QStringLiteral("heater")); // a new complete list starts unselected
    EXPECT_TRUE(SelectedEntries().empty());
}

TEST_F(ListBoxTest, HintShowsTheCutOffEndOfAWideEntry)
{
    const QString text = QStringLiteral("Pressure sensor of the second pump stage"); // 40 characters
    ASSERT_EQ(text.size(), 40);
    box.Items().Add(text);
    const int textWidth = QFontMetrics(box.Font.ToQFont()).horizontalAdvance(text);
    // Measured in the box's own font, so the result does not hang on a certain font. The box gets
    // 150/400 of the text width, the share of about 15 of the 40 characters.
    box.resize(textWidth * 150 / 400, 200);
    box.show();
    // The long text was added as entry 5, below the five short ones.
    const QPoint onWide(5, 5 * box.ItemHeight() + 2);
    SendMouse(box.viewport(), QEvent::MouseMove, onWide);
    EXPECT_EQ(box.Hint(), QStringLiteral("...") + text.right(14));
    EXPECT_TRUE(ui::HintManager::Showing());
    EXPECT_EQ(ui::HintManager::Shown().HintStr, box.Hint());

    SendMouse(box.viewport(), QEvent::MouseMove, QPoint(5, 2)); // an entry that fits
    // Moving to a short entry has to clear the box's own hint and also take down the one on
    // display.
    EXPECT_TRUE(box.Hint().isEmpty());
    EXPECT_FALSE(ui::HintManager::Showing());
}

TEST_F(ListBoxTest, HoverFadesInInThreeStepsAndOutAfterTheLeaveWatch)
{
    sys::TestClock clock;
    box.show();
    CursorAt cursor;
    const QPoint onFirst(20, 3);
    cursor.MoveTo(box.viewport(), onFirst);
    SendMouse(box.viewport(), QEvent::MouseMove, onFirst);
    // Level 1 is there right after the move, before any time has passed.
    std::vector<int> levels{box.HighlightLevel(0)};
    for (int step = 0; step < 4; ++step) {
        clock.Advance(50);
        levels.push_back(box.HighlightLevel(0));
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 4}));
    // At full level the fade timer is no longer needed. The leave timer goes on, to find out when
    // the cursor is gone.
    EXPECT_FALSE(ui::WindowTimerRunning(&box, TVuskListBox::HighlightTimer));
    EXPECT_TRUE(ui::WindowTimerRunning(&box, TVuskListBox::LeaveTimer));

    cursor.MoveTo(box.viewport(), QPoint(20, 500)); // off the list
    // No event tells the box that the cursor has left. 499 ms after the move the level is still 4.
    clock.Advance(499);
    EXPECT_EQ(box.HighlightLevel(0), 4);
    levels.clear();
    for (int step = 0; step < 5; ++step) {
        // The first step completes 500 ms since the cursor left, and the level is still 4. The
        // fade then takes 50 ms per step: 3, 2, 1, 0.
        clock.Advance(step == 0 ? 1 : 50);
        levels.push_back(box.HighlightLevel(0));
    }
    EXPECT_EQ(levels, (std::vector<int>{4, 3, 2, 1, 0}));
    // One more tick at level 0 leaves both timers stopped, so an idle box uses none.
    clock.Advance(50);
    EXPECT_FALSE(ui::WindowTimerRunning(&box, TVuskListBox::HighlightTimer));
    EXPECT_FALSE(ui::WindowTimerRunning(&box, TVuskListBox::LeaveTimer));
}

TEST(ListBoxTimers, DestroyingTheBoxWhileItFadesStopsItsTimers)
{
    sys::TestClock clock;
    auto box = std::make_unique<TVuskListBox>();
    box->Items().Add(QStringLiteral("pump"));
    box->show();
    CursorAt cursor;
    cursor.MoveTo(box->viewport(), QPoint(5, 3));
    SendMouse(box->viewport(), QEvent::MouseMove, QPoint(5, 3));
    // Kept just as the key to look the timers up by; it must not be dereferenced after the reset.
    const TVuskListBox* gone = box.get();
    ASSERT_TRUE(ui::WindowTimerRunning(gone, TVuskListBox::HighlightTimer));
    box.reset();
    EXPECT_FALSE(ui::WindowTimerRunning(gone, TVuskListBox::HighlightTimer));
    // A timer that was still registered would call into the destroyed box here.
    clock.Advance(200); // nothing left to fire
}

} // namespace
