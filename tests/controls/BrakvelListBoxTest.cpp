/*
 * Drives a list box through a host widget and checks filtering, selection, keys, wheel, check
 * marks, hover, measured rows and dragging. The fixture builds the list and feeds it input, and
 * the tests then read the list's public state. Two numberings run through the checks: an item
 * index counts in Items, a row counts what the filter leaves, and ShownItems maps rows to items.
 * Event handlers are free functions whose first parameter is the data pointer bound in the
 * TMethod.
 */
#include "controls/BrakvelListBox.h"
#include "controls/HighlightColors.h"
#include "gfx/GdiUtils.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/KeyCodes.h"
#include "tests/controls/ControlHost.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using bkv::controls::TBrakvelListBox;

namespace {

// Five rows of 18 pixels fit inside the border of a 150 x 92 list at the host's origin.
struct ListFixture : ControlHost {
    ListFixture()
    {
        list = new TBrakvelListBox(root);
        list->SetBounds({0, 0, 150, 92});
    }
    void Fill(std::initializer_list<const char*> texts)
    {
        list->Items.BeginUpdate();
        for (const char* t : texts)
            list->Items.Add(QString::fromUtf8(t));
        list->Items.EndUpdate();
    }
    void FillNumbered(int n)
    {
        list->Items.BeginUpdate();
        for (int i = 0; i < n; ++i)
            list->Items.Add(QStringLiteral("item %1").arg(i));
        list->Items.EndUpdate();
    }
    // Element r is the index in Items of the item on row r. The copy stays as it is when a later
    // filter changes the list.
    std::vector<int> ShownItems() const { return list->ShownItems; }
    void Press(int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Keys are handed to the host, so the list needs the focus to be the one that gets them.
        list->SetFocus();
        std::uint16_t vk = static_cast<std::uint16_t>(key);
        ui::TShiftState shift;
        if (m & Qt::ShiftModifier)
            shift.Include(ui::ssShift);
        host->KeyDown(vk, shift);
        // Loaded afresh in case KeyDown altered vk, so that KeyUp reports the same key.
        vk = static_cast<std::uint16_t>(key);
        host->KeyUp(vk, shift);
    }
    // Moves to the row before pressing, so HotRow is up to date when the button goes down. The
    // press and release are built here because they must carry the modifiers in m; for the
    // release, Qt expects the button to be gone from the held buttons.
    void ClickRow(int y, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        Mouse(QEvent::MouseMove, {20, y}, Qt::NoButton, Qt::NoButton);
        const QPoint p(20, y);
        QMouseEvent press(QEvent::MouseButtonPress, p, host->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, m);
        QApplication::sendEvent(host.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, host->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, m);
        QApplication::sendEvent(host.get(), &release);
    }
    // Qt reports 120 for one notch of an ordinary wheel. Negative values move the selection down
    // the list.
    void Wheel(int delta)
    {
        const QPoint p(20, 20);
        QWheelEvent event(p, host->mapToGlobal(p), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(host.get(), &event);
    }
    QRgb PixelAt(int x, int y)
    {
        host->Repaint();
        // The alpha byte is forced to opaque so the result compares equal to colours converted
        // with alpha 255.
        return host->grab().toImage().pixel(x, y) | 0xFF000000u;
    }
    TBrakvelListBox* list;
};

// Leaves accept as it came for every item but 1, so the handler can veto an item without deciding
// about the others.
void RejectItemOne(std::vector<int>* calls, int item, bool& accept)
{
    calls->push_back(item);
    if (item == 1)
        accept = false;
}

} // namespace

// The letter q occurs in none of the six texts, so it uses up words without matching anything.
// Nine of them leave green as the tenth word, which is still read; ten push it out of reach and
// the list goes empty.
TEST(BrakvelListBox, FilterWordsAreAlternativesJoinedByPlus)
{
    struct Case {
        const char* filter;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"red+blue green", {0, 3, 4}},     // (red and blue) or green
        {"red +blue", {0, 1, 2, 4}},       // a plus after a blank joins nothing
        {"red+ blue", {0}},                // a blank after a plus keeps the join
        {"UM", {5}},                       // case-insensitive substrings
        {"q q q q q q q q q q green", {}}, // the eleventh word is not read
        {"q q q q q q q q q green", {3, 4}},
        {"   ", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.Fill({"red blue", "red", "blue", "green", "red green", "Pump"});
        f.list->SetFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(f.ShownItems(), c.shown) << c.filter;
        EXPECT_EQ(f.list->RowCount(), static_cast<int>(c.shown.size()));
    }
}

// Blanks alone leave the handler unasked, whereas +++ has it asked about each item although there
// is no text to match.
TEST(BrakvelListBox, FilterEventOnlyWhileWordsFilter)
{
    ListFixture f;
    std::vector<int> calls;
    f.list->OnFilterItem = rtl::TMethod<void(int, bool&)>(&calls, &RejectItemOne);
    f.Fill({"a", "b", "c"});
    EXPECT_TRUE(calls.empty()) << "no filter text";
    f.list->SetFilterText(QStringLiteral("  "));
    EXPECT_TRUE(calls.empty()) << "blanks only";
    f.list->SetFilterText(QStringLiteral("+++"));
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.ShownItems(), (std::vector<int>{0, 2})) << "separators only: every item passes but the vetoed one";
    calls.clear();
    // Brings the vetoed item back without consulting the handler.
    f.list->SetFilterEnabled(false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(f.list->RowCount(), 3);
}

// The selection belongs to an item and its row is derived. With "green" items 3 and 4 are shown,
// so item 4 moves from row 4 to row 1; with "blue" items 0 and 2 are shown, so row 1 would now
// mean item 2 and the selection has to go.
TEST(BrakvelListBox, SelectionFollowsItsItemAndClearsWhenFilteredOut)
{
    ListFixture f;
    f.Fill({"red blue", "red", "blue", "green", "red green"});
    f.list->SetItemIndex(4);
    EXPECT_EQ(f.list->SelectedRow, 4);
    f.list->SetFilterText(QStringLiteral("green"));
    EXPECT_EQ(f.list->SelectedRow, 1) << "the item keeps its selection on its new row";
    EXPECT_EQ(f.list->GetItemIndex(), 4);
    f.list->SetItemIndex(1);
    EXPECT_EQ(f.list->GetItemIndex(), 4) << "an item that is not shown changes nothing";
    f.list->SetFilterText(QStringLiteral("blue"));
    EXPECT_EQ(f.list->SelectedRow, -1) << "the row number must not select another item";
    EXPECT_EQ(f.list->GetItemIndex(), -1);
    // Showing the item again does not restore a selection that was lost.
    f.list->SetFilterText(QString());
    EXPECT_EQ(f.list->GetItemIndex(), -1);
    f.list->SetItemIndex(2);
    f.list->SetItemIndex(-1);
    EXPECT_EQ(f.list->SelectedRow, -1);
}

TEST(BrakvelListBox, KeysMoveTheSelectionByRowsAndPages)
{
    ListFixture f;
    f.Press(ui::VK_UP);
    EXPECT_EQ(f.list->SelectedRow, 0) << "row 0 of nothing";
    EXPECT_EQ(f.list->GetItemIndex(), -1);
    f.FillNumbered(12);
    f.list->SetItemIndex(0);
    struct Step {
        std::uint16_t key;
        int row;
        int top;
    };
    // The steps build on each other. Five of twelve rows fit, so a page moves by five, the top row
    // shifts just far enough to show the selection, and it ends at 12 - 5 = 7. Page up from 11
    // gives row 6, which lies above top row 7 and becomes the new top.
    const Step steps[] = {
        {ui::VK_NEXT, 5, 1},  {ui::VK_NEXT, 10, 6},  {ui::VK_NEXT, 11, 7}, {ui::VK_PRIOR, 6, 6},
        {ui::VK_HOME, 0, 0},  {ui::VK_UP, 0, 0},     {ui::VK_END, 11, 7},  {ui::VK_DOWN, 11, 7},
        {0x68 /* keypad 8 */, 10, 7}, {0x62 /* keypad 2 */, 11, 7},
    };
    for (const Step& s : steps) {
        f.Press(s.key);
        EXPECT_EQ(f.list->SelectedRow, s.row) << "key " << s.key;
        EXPECT_EQ(f.list->TopRow, s.top) << "key " << s.key;
    }
    EXPECT_TRUE(f.list->VertBar.Shown);
    EXPECT_EQ(f.list->VertBar.Position, 100);
    // The bar runs from 0 to 100 over the seven possible steps of TopRow, so 50 gives 3.5, cut
    // down to 3.
    f.list->VertBar.Position = 50;
    f.list->ScrollChanged(2, 0);
    EXPECT_EQ(f.list->TopRow, 3) << "half of the seven rows that scroll";
    EXPECT_EQ(f.list->ScrollY, 0);
}

TEST(BrakvelListBox, WheelMovesTheSelectionByWholeNotches)
{
    ListFixture f;
    f.FillNumbered(8);
    f.list->SetItemIndex(3);
    // One short of a notch moves nothing, and the remainder is not carried over: added to the -240
    // that follows, it would leave one whole notch and row 4 instead of 5.
    f.Wheel(119);
    EXPECT_EQ(f.list->SelectedRow, 3);
    f.Wheel(-240);
    EXPECT_EQ(f.list->SelectedRow, 5);
    f.Wheel(120);
    EXPECT_EQ(f.list->SelectedRow, 4);
    // Twenty notches down stop at the last row, 7.
    f.Wheel(-2400);
    EXPECT_EQ(f.list->SelectedRow, 7);
}

// Checked has one entry per item, not per row, which is why a filter cannot shift the marks.
// IsChecked takes a row.
TEST(BrakvelListBox, CheckFlagsStayWithTheirItems)
{
    ListFixture f;
    f.list->MultiSelect = true;
    f.Fill({"a0", "b1", "a2", "b3", "a4"});
    ASSERT_EQ(f.list->Checked.size(), 5u);
    f.ClickRow(1 * 18 + 9);
    EXPECT_EQ(f.list->Checked, (std::vector<std::uint8_t>{0, 1, 0, 0, 0}));
    f.ClickRow(1 * 18 + 9);
    EXPECT_EQ(f.list->Checked, (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(f.list->SelectedRow, -1) << "unchecking clears the selection";
    // This plain click sets the anchor at row 3. Both shift-clicks below measure from it, so the
    // second one drops rows 1 and 2 again.
    f.ClickRow(3 * 18 + 9);
    f.ClickRow(1 * 18 + 9, Qt::ShiftModifier);
    EXPECT_EQ(f.list->Checked, (std::vector<std::uint8_t>{0, 1, 1, 1, 0}));
    f.ClickRow(4 * 18 + 9, Qt::ShiftModifier);
    EXPECT_EQ(f.list->Checked, (std::vector<std::uint8_t>{0, 0, 0, 1, 1})) << "exactly the range from the anchor";
    // Toggles the row selected last, which is row 4.
    f.Press(ui::VK_SPACE);
    EXPECT_EQ(f.list->Checked, (std::vector<std::uint8_t>{0, 0, 0, 1, 0}));
    f.list->SetFilterText(QStringLiteral("b"));
    EXPECT_FALSE(f.list->IsChecked(0)) << "row 0 now shows b1";
    EXPECT_TRUE(f.list->IsChecked(1)) << "row 1 now shows b3, still checked";
    const QRgb selected = GdipColorFromTColor(highlight::SelectionBack, 255);
    EXPECT_EQ(f.PixelAt(100, 1 * 18 + 9), selected);
    EXPECT_NE(f.PixelAt(100, 9), selected);
}

TEST(BrakvelListBox, HoverFadesInAndOutInFourSteps)
{
    // Declared before the fixture, so it outlives the list whose fade timer runs on it.
    sys::TestClock clock;
    ListFixture f;
    f.FillNumbered(5);
    f.Mouse(QEvent::MouseMove, {20, 27}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.list->HotRow, 1);
    EXPECT_NE(f.list->FadeTimerId, 0);
    for (int level = 1; level <= 4; ++level) {
        clock.Advance(50);
        EXPECT_EQ(f.list->HotLevels[1], level);
    }
    EXPECT_EQ(f.PixelAt(100, 27), GdipColorFromTColor(highlight::LevelColor(4), 255));
    clock.Advance(50);
    EXPECT_EQ(f.list->FadeTimerId, 0) << "nothing changed: the timer stops";
    // From here two rows fade at once: every 50 ms tick takes row 1 down a level and row 2 up one,
    // so levels 3 and 1 become 0 and 4 after three more ticks.
    f.Mouse(QEvent::MouseMove, {20, 45}, Qt::NoButton, Qt::NoButton);
    clock.Advance(50);
    EXPECT_EQ(f.list->HotLevels[1], 3);
    EXPECT_EQ(f.list->HotLevels[2], 1);
    clock.Advance(150);
    EXPECT_EQ(f.list->HotLevels[1], 0);
    EXPECT_EQ(f.list->HotLevels[2], 4);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.host.get(), &leave);
    EXPECT_EQ(f.list->HotRow, -1);
    clock.Advance(200);
    EXPECT_EQ(f.list->HotLevels[2], 0);
}

namespace {

// Rows past the end of the vector keep the height passed in, which is the usual 18.
void MeasureRows(std::vector<int>* heights, rtl::TObject*, int row, int& height)
{
    if (row < static_cast<int>(heights->size()))
        height = (*heights)[static_cast<std::size_t>(row)];
}

} // namespace

TEST(BrakvelListBox, RowsOfDifferentHeightsAreFoundByTheirExtent)
{
    ListFixture f;
    std::vector<int> heights{10, 30};
    f.list->OnMeasureItem = rtl::TMethod<void(rtl::TObject*, int, int&)>(&heights, &MeasureRows);
    f.FillNumbered(6);
    const rtl::TRect second = f.list->GetRowRect(1);
    EXPECT_EQ(second, rtl::TRect(1, 11, 149, 41));
    struct Case {
        int y;
        int row;
    };
    // The clicks sit on both sides of the running sums 10, 40 and 58. The row rectangle above
    // starts at 11 because it includes the one pixel border.
    for (const Case c : {Case{9, 0}, Case{10, 1}, Case{39, 1}, Case{40, 2}, Case{57, 2}, Case{58, 3}}) {
        f.ClickRow(c.y);
        EXPECT_EQ(f.list->HotRow, c.row) << c.y;
        EXPECT_EQ(f.list->SelectedRow, c.row) << c.y;
    }
    EXPECT_EQ(f.list->VisibleRowCount(), 4) << "10 + 30 + 18 + 18 of 92 pixels";
}

namespace {

void NoteDragStart(int* starts, rtl::TObject*, ui::TDragObject*&)
{
    ++*starts;
}

} // namespace

// Two conditions are tried apart: first a move without a handler, then moves with one. From the
// press at (20, 9), five pixels down is too little and six to the right is enough.
TEST(BrakvelListBox, DragStartsAfterSixPixelsWithTheLeftButton)
{
    ListFixture f;
    f.FillNumbered(3);
    f.Mouse(QEvent::MouseMove, {20, 9}, Qt::NoButton, Qt::NoButton);
    f.Mouse(QEvent::MouseButtonPress, {20, 9}, Qt::LeftButton, Qt::LeftButton);
    f.Mouse(QEvent::MouseMove, {25, 14}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(f.list->Dragging) << "no OnStartDrag";
    int starts = 0;
    f.list->OnStartDrag = rtl::TMethod<void(rtl::TObject*, ui::TDragObject*&)>(&starts, &NoteDragStart);
    f.Mouse(QEvent::MouseMove, {20, 14}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(f.list->Dragging) << "five pixels";
    f.Mouse(QEvent::MouseMove, {26, 9}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(f.list->Dragging);
    EXPECT_EQ(starts, 1) << "the drag asks the list for its drag object";
    f.Mouse(QEvent::MouseButtonRelease, {26, 9}, Qt::LeftButton, Qt::NoButton);
}
