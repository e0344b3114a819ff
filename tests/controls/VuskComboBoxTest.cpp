/*
 * Checks the filtering combo box by sending it key and mouse events and by setting its properties
 * directly. Typed text narrows the drop-down list, so an entry can have two indices: its place in
 * the complete list and its row among the shown entries; many checks turn on which of the two a
 * call uses. Opening and closing finish partly in the event loop, so tests run processEvents
 * before they check what follows. The last tests cover measuring, the closed face, the hint for
 * wide entries and the simple style.
 */
#include "ControlsTestSupport.h"

#include "controls/VuskComboBox.h"
#include "platform/ui/HintManager.h"

#include <QAbstractItemView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sends press and release, because the control also acts on the release: the arrow test opens the
// list with a release alone. Keys that produce no character keep the empty text.
void Type(QWidget* widget, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Records what the combo box reports: how often it closed and which indices it asked to have
// measured. The height 16 + index gives each entry a different one.
struct CloseLog {
    void Closed(QWidget*) { ++closings; }
    void Measure(QWidget*, int index, int& height)
    {
        measured.push_back(index);
        height = 16 + index;
    }
    int closings = 0;
    std::vector<int> measured;
};

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two of the four entries contain "ab", at places 0 and 2, so a shown row and its place in
        // the complete list differ.
        combo.resize(160, 24);
        for (const char* text : {"xabx", "zzz", "cab", "yyy"})
            combo.Items().Add(QString::fromLatin1(text));
        combo.show();
    }
    void TearDown() override
    {
        // The list is closed and its pending events are delivered while the combo box still
        // exists.
        combo.SetDroppedDown(false);
        QApplication::processEvents();
    }
    TVuskComboBox combo;
};

TEST_F(ComboBoxTest, TypingOpensTheListAndFiltersWithTheCaretKept)
{
    Type(&combo, Qt::Key_A, QStringLiteral("a"));
    Type(&combo, Qt::Key_B, QStringLiteral("b"));
    EXPECT_TRUE(combo.DroppedDown());
    EXPECT_EQ(combo.FilterText(), QStringLiteral("ab"));
    // The filter matches anywhere in an entry: "xabx" and "cab" remain, so shown row 1 is entry 2.
    // Neither begins with "ab", hence the text is not completed.
    EXPECT_EQ(combo.ShownCount(), 2);
    EXPECT_EQ(combo.ShownToItemIndex(1), 2);
    EXPECT_EQ(combo.Text(), QStringLiteral("ab"));
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 2);
}

TEST_F(ComboBoxTest, DeleteAtTheStartFiltersByTheRestWithTheCaretAtItsEnd)
{
    combo.SetText(QStringLiteral("zab"));
    combo.lineEdit()->setCursorPosition(0);
    // Delete removes the "z" after the caret. The caret then goes to the end of the remaining
    // "ab", position 2, rather than staying at 0.
    Type(&combo, Qt::Key_Delete);
    EXPECT_EQ(combo.FilterText(), QStringLiteral("ab"));
    EXPECT_EQ(combo.Text(), QStringLiteral("ab"));
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 2);
}

TEST_F(ComboBoxTest, TypedPrefixOfAnEntryCompletesItWithTheAddedPartSelected)
{
    Type(&combo, Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(combo.Text(), QStringLiteral("cab"));
    // The typed "c" stays unselected and the added "ab" is selected, so the next key replaces it.
    // The filter uses the completed text, not just the typed letter.
    EXPECT_EQ(combo.SelStart(), 1);
    EXPECT_EQ(combo.SelLength(), 2);
    EXPECT_EQ(combo.FilterText(), QStringLiteral("cab"));
    EXPECT_EQ(combo.GetItemIndex(), -1); // the refilled list selects nothing
}

TEST_F(ComboBoxTest, ArrowsOpenWithoutFilteringAndShiftDoesNothing)
{
    Type(&combo, Qt::Key_Shift);
    EXPECT_FALSE(combo.DroppedDown());
    // No press precedes this release, so it is the release that opens the list.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&combo, &release);
    EXPECT_TRUE(combo.DroppedDown());
    EXPECT_TRUE(combo.FilterText().isEmpty());
    EXPECT_EQ(combo.ShownCount(), 4);
}

TEST_F(ComboBoxTest, ClosingClearsTheFilterKeepsTheChoiceAndReportsTwice)
{
    CloseLog log;
    combo.OnCloseUp = ui::TControlNotifyEvent(&log, &CloseLog::Closed);
    combo.SetFilterText(QStringLiteral("cab"));
    combo.SetDroppedDown(true);
    // The qualified call goes to the base class, which takes the row among the shown entries; the
    // control's own SetItemIndex takes the place in the complete list. Row 0 therefore comes back
    // as index 2 once the filter is gone.
    combo.ui::TComboBox::SetItemIndex(0); // the only shown entry: "cab"
    combo.SetDroppedDown(false);
    QApplication::processEvents();
    EXPECT_TRUE(combo.FilterText().isEmpty());
    EXPECT_EQ(combo.ShownCount(), 4);
    EXPECT_EQ(combo.GetItemIndex(), 2);
    // One closing calls OnCloseUp twice, so a handler must bear being repeated.
    EXPECT_EQ(log.closings, 2);
}

TEST_F(ComboBoxTest, DropDownCountFollowsAShortListWhileOpen)
{
    while (combo.Items().Count() > 3)
        combo.Items().Delete(0);
    combo.SetDroppedDown(true);
    // An open list with 3 entries lowers the count from 8 to 3; closing restores the 8.
    EXPECT_EQ(combo.DropDownCount(), 3);
    combo.SetDroppedDown(false);
    QApplication::processEvents();
    EXPECT_EQ(combo.DropDownCount(), 8);
}

TEST_F(ComboBoxTest, ItemIndexOfAnEntryNotShownClearsTheSelection)
{
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.GetItemIndex(), 2);
    // Index 2 is "cab", which this filter hides. The index is valid in the complete list but has
    // no shown row, so the result is -1 and not the earlier choice.
    combo.SetFilterText(QStringLiteral("zzz"));
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.GetItemIndex(), -1);
}

TEST(ComboBoxMeasure, MeasureEventGetsCompleteListIndicesWhileFiltered)
{
    TVuskComboBox combo;
    CloseLog log;
    combo.OnMeasureItem = ui::TMeasureItemEvent(&log, &CloseLog::Measure);
    for (const char* text : {"pump", "fan", "pump 2"})
        combo.Items().Add(QString::fromLatin1(text));
    // Drops whatever was measured while the entries were added, so the log holds the calls made by
    // filtering.
    log.measured.clear();
    combo.SetFilterText(QStringLiteral("pump"));
    // "pump 2" is shown in row 1 but reported as 2, so a handler can look up its own data by that
    // index.
    EXPECT_EQ(log.measured, (std::vector<int>{0, 2}));
}

TEST(ComboBoxFace, ClosedListFaceShowsTheChoiceInSelectionColours)
{
    TVuskComboBox combo;
    combo.SetStyle(ui::csDropDownList);
    combo.resize(160, 24);
    combo.Items().Add(QStringLiteral("a"));
    combo.SetItemIndex(0);
    combo.show();
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    // The style places the edit field by this flag, so it has to match the list style set above.
    option.editable = false;
    const QRect face = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const QImage image = combo.grab().toImage();
    // The point lies at the right end of the field, where the short text "a" does not reach, so it
    // shows the fill.
    EXPECT_EQ(image.pixelColor(face.right() - 2, face.center().y()), QColor(119, 114, 99));
}

TEST(ComboBoxHint, WideEntryShowsItsTextBesideTheMouse)
{
    TVuskComboBox combo;
    combo.resize(100, 24);
    combo.DropDownWidth = 100;
    const QString wide = QStringLiteral("An entry far wider than the drop-down list of this box can show");
    combo.Items().Add(QStringLiteral("short"));
    combo.Items().Add(wide);
    combo.show();
    combo.SetDroppedDown(true);
    QApplication::processEvents(); // the list is watched once it is open
    ASSERT_TRUE(combo.ListHooked());
    // An item view takes its mouse events on the viewport, and visualRect uses viewport
    // coordinates too.
    QWidget* list = combo.view()->viewport();
    const QRect second = combo.view()->visualRect(combo.model()->index(1, 0));
    SendMouse(list, QEvent::MouseMove, second.center());
    EXPECT_EQ(combo.HotItem(), 1);
    EXPECT_EQ(combo.HighlightLevel(1), 1);
    EXPECT_TRUE(combo.ItemHintShown());
    EXPECT_EQ(ui::HintManager::Shown().HintStr, wide);

    const QRect first = combo.view()->visualRect(combo.model()->index(0, 0));
    // "short" fits in the list, so moving onto it takes the hint away.
    SendMouse(list, QEvent::MouseMove, first.center());
    EXPECT_FALSE(combo.ItemHintShown());
    combo.SetDroppedDown(false);
    QApplication::processEvents();
    EXPECT_FALSE(combo.ListHooked());
}

TEST(ComboBoxSimple, SimpleStyleNeverWatchesItsList)
{
    TVuskComboBox combo;
    combo.SetStyle(ui::csSimple);
    combo.Items().Add(QStringLiteral("pump"));
    combo.show();
    // The list is asked to open and events are delivered, as in the hint test, so the style makes
    // the difference.
    combo.SetDroppedDown(true);
    QApplication::processEvents();
    EXPECT_FALSE(combo.ListHooked());
    combo.SetDroppedDown(false);
    QApplication::processEvents();
}

} // namespace
