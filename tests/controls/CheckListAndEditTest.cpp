/*
 * Drives a check list box and a line edit and checks what they report and show. The list tests
 * share a fixture that builds a two-entry box and binds a click counter to it. Clicks go to the
 * viewport, with the cursor source set to the same point beforehand, and the counter and the marks
 * are compared afterwards.
 */
#include "ControlsTestSupport.h"

#include "controls/VuskCheckListBox.h"
#include "controls/VuskEdit.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct CheckLog {
    void Clicked(QWidget*) { ++clicks; }
    int clicks = 0;
};

class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.setFrameShape(QFrame::NoFrame);
        box.resize(200, 100);
        box.AddItem(QStringLiteral("first"), 0);
        box.AddItem(QStringLiteral("second"), 1);
        box.OnClickCheck = ui::TControlNotifyEvent(&log, &CheckLog::Clicked);
        box.show();
    }
    // Three pixels into the entry and 60 across, well past the check box that (5, 3) hits.
    QPoint TextOf(int position) const { return QPoint(60, position * box.ItemHeight() + 3); }

    TVuskCheckListBox box;
    CheckLog log;
    // Declared last, so it is destroyed first and clears the cursor source while the box still
    // exists.
    CursorAt cursor;
};

TEST_F(CheckListTest, ClickOnTheTextReportsACheckClickAndLeavesTheMark)
{
    ClickAt(cursor, box.viewport(), TextOf(1));
    EXPECT_EQ(log.clicks, 1);
    EXPECT_FALSE(box.Checked(1));
}

TEST_F(CheckListTest, ClickOnTheCheckBoxTogglesIt)
{
    ClickAt(cursor, box.viewport(), QPoint(5, 3));
    EXPECT_TRUE(box.Checked(0));
    EXPECT_EQ(log.clicks, 1);
}

TEST_F(CheckListTest, ReleaseOnAnotherEntryOrARightClickReportsNothing)
{
    cursor.MoveTo(box.viewport(), TextOf(0));
    SendMouse(box.viewport(), QEvent::MouseButtonPress, TextOf(0));
    cursor.MoveTo(box.viewport(), TextOf(1));
    SendMouse(box.viewport(), QEvent::MouseButtonRelease, TextOf(1));
    ClickAt(cursor, box.viewport(), TextOf(1), Qt::RightButton);
    EXPECT_EQ(log.clicks, 0);
    EXPECT_FALSE(box.Checked(0));
    EXPECT_FALSE(box.Checked(1));
}

TEST_F(CheckListTest, SelectedEntryIsDrawnInTheSelectionColours)
{
    box.SetItemIndex(1);
    const QImage image = box.viewport()->grab().toImage();
    // x = 195 lies near the right edge of the 200 pixel wide box, beyond the short captions, so
    // only background is sampled.
    EXPECT_EQ(image.pixelColor(195, box.ItemHeight() + 2), QColor(119, 114, 99));
    EXPECT_EQ(image.pixelColor(195, 2), QColor(Qt::white));
}

TEST(PasswordEdit, SwitchingPasswordMasksAndShowsTheText)
{
    TVuskEdit edit;
    edit.show();
    edit.setText(QStringLiteral("geheim"));
    edit.SetPassword(true);
    EXPECT_TRUE(edit.Password());
    EXPECT_NE(edit.displayText(), QStringLiteral("geheim"));
    // One mask character stands for each of the six letters.
    EXPECT_EQ(edit.displayText().size(), 6);
    EXPECT_EQ(edit.text(), QStringLiteral("geheim"));
    edit.SetPassword(false);
    EXPECT_EQ(edit.displayText(), QStringLiteral("geheim"));
}

} // namespace
