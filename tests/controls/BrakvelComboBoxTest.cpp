/*
 * Exercises the combo box and its pop-up list: size and placement, item selection, in-place
 * editing, keyboard, mouse and painting. ComboFixture puts a box on a host, counts OnChange and
 * replaces the monitor layout, so placement doesn't depend on the real screen. Events for the box
 * go through the host, but those for the list go straight to its pop-up widget. Selecting an item
 * directly and accepting an edited text are separate paths, and the tests show that only the
 * second raises OnChange.
 */
#include "controls/BrakvelComboBox.h"
#include "controls/InplaceEdit.h"
#include "platform/ui/KeyCodes.h"
#include "tests/controls/ControlHost.h"
#include "tests/controls/Pictures.h"

#include <gtest/gtest.h>

using bkv::controls::TBrakvelComboBox;

namespace {

// A combo box at (20, 30) of the host; the screen is as high as each test says.
struct ComboFixture : ControlHost {
    ComboFixture()
    {
        combo = new TBrakvelComboBox(root);
        combo->SetLeft(20);
        combo->SetTop(30);
        combo->OnChange = rtl::TNotifyEvent(this, &ComboFixture::Changed);
        // High enough for the list to fit below the box unless a test lowers the screen.
        SetScreenHeight(10000);
    }
    // The monitor source is global, so it is cleared for the tests that follow.
    ~ComboFixture() { ui::SetMonitorAreaSource({}); }
    static void SetScreenHeight(int height)
    {
        // The second rectangle is 40 pixels lower than the first, as with a task bar, which lets
        // the placement test tell which of the two is used.
        ui::SetMonitorAreaSource([height] {
            return std::vector<ui::MonitorArea>{{QRect(0, 0, 10000, height), QRect(0, 0, 10000, height - 40)}};
        });
    }
    void Fill(int n, const QString& stem = QStringLiteral("item "))
    {
        for (int i = 0; i < n; ++i)
            combo->AddItem(stem + QString::number(i), nullptr);
    }
    void Changed(rtl::TObject*) { ++changes; }
    QWidget* Popup() const { return combo->PopupHost.data(); }
    QRect PopupGeometry() const { return combo->PopupHost->geometry(); }
    QPoint Origin() { return combo->ClientOriginOnScreen(combo); }
    // The host hands keys to the focused control, so the box has to take the focus first.
    void KeyUp(std::uint16_t key)
    {
        combo->SetFocus();
        host->KeyUp(key, {});
    }
    void ListMouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Positions are in the pop-up's own coordinates, and the event is sent to it directly
        // because the list is a widget apart from the host.
        QMouseEvent event(type, p, Popup()->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(Popup(), &event);
    }
    TBrakvelComboBox* combo;
    int changes = 0;
};

// The event binds the counter's address as the first argument, so this plain function can count
// without a fixture object.
void CountKeyUp(int* count, rtl::TObject*, std::uint16_t&, ui::TShiftState)
{
    ++*count;
}

} // namespace

TEST(BrakvelComboBox, NewBoxIsEmptyAndOpensATwoPixelList)
{
    ComboFixture f;
    EXPECT_EQ(f.combo->GetWidth(), 100);
    EXPECT_EQ(f.combo->GetHeight(), 21);
    EXPECT_EQ(f.combo->KindCode, 17);
    EXPECT_EQ(f.combo->GetItemIndex(), -1);
    EXPECT_FALSE(f.combo->ListBox->Border);
    f.combo->DropDown();
    ASSERT_TRUE(f.Popup());
    EXPECT_TRUE(f.combo->DroppedDown);
    EXPECT_TRUE(f.Popup()->isVisible());
    EXPECT_EQ(f.PopupGeometry().height(), 2);
    EXPECT_EQ(f.PopupGeometry().width(), 104);
}

// A row is 18 pixels high and the borders add 2: three items give 56, and twenty are cut to eight
// rows, 146, with a scroll bar. The width is the larger of the box and the widest text, plus 4.
TEST(BrakvelComboBox, DropDownShowsAtMostEightRowsAndWidensToTheWidestItem)
{
    struct Case {
        int items;
        int height;
    };
    for (const Case c : {Case{3, 56}, Case{20, 146}}) {
        ComboFixture f;
        f.Fill(c.items);
        f.combo->DropDown();
        EXPECT_EQ(f.PopupGeometry().height(), c.height) << c.items;
        EXPECT_EQ(f.PopupGeometry().width(), 104);
        EXPECT_EQ(f.PopupGeometry().topLeft(), f.Origin() + QPoint(0, 21)) << "under the box";
        EXPECT_EQ(f.combo->ListBox->VertBar.Shown, c.items > 8);
    }
    ComboFixture f;
    const QString wide = QStringLiteral("a rather long item text that is wider than the box");
    f.Fill(2);
    f.combo->AddItem(wide, nullptr);
    f.combo->DropDown();
    const int textWidth = f.combo->ListBox->GetTextWidth(wide);
    EXPECT_GT(textWidth, 100);
    EXPECT_EQ(f.PopupGeometry().width(), textWidth + 4);
}

TEST(BrakvelComboBox, OpensAboveTheBoxNearTheBottomOfTheScreen)
{
    ComboFixture f;
    f.Fill(20);
    const QPoint origin = f.Origin();
    // The full list needs 146 pixels below a box 21 high. With 145 it flips above; with 146 it
    // stays below, so the whole monitor is the limit and not the work area, which ends 40 pixels
    // earlier.
    f.SetScreenHeight(origin.y() + 21 + 145);
    f.combo->DropDown();
    EXPECT_EQ(f.PopupGeometry().topLeft(), QPoint(origin.x(), origin.y() - 146));
    f.combo->CloseUp(false);
    f.SetScreenHeight(origin.y() + 21 + 146);
    f.combo->DropDown();
    EXPECT_EQ(f.PopupGeometry().topLeft(), origin + QPoint(0, 21)) << "it just fits";
}

TEST(BrakvelComboBox, SetItemIndexKeepsToTheItemsAndNeverFiresOnChange)
{
    ComboFixture f;
    f.Fill(5);
    // With five items the valid indexes are 0 to 4. Others are ignored and keep the old selection,
    // except -1, which clears it.
    for (const int ignored : {5, -2, 17}) {
        f.combo->SetItemIndex(ignored);
        EXPECT_EQ(f.combo->GetItemIndex(), -1) << ignored;
    }
    f.combo->SetItemIndex(4);
    EXPECT_EQ(f.combo->GetItemIndex(), 4);
    f.combo->SetItemIndex(-1);
    EXPECT_EQ(f.combo->GetItemIndex(), -1);
    EXPECT_EQ(f.changes, 0);
}

TEST(BrakvelComboBox, OnChangeOnlyWhenAnAcceptedEditNamesAnotherItem)
{
    ComboFixture f;
    f.Fill(3);
    f.combo->EndEdit(true);
    EXPECT_EQ(f.changes, 0) << "no editor yet";
    // GetEditor creates the editor; until then accepting an edit does nothing.
    ASSERT_TRUE(f.combo->GetEditor());
    f.combo->SetItemIndex(0);
    f.combo->Editor->setText(QStringLiteral("ITEM 2"));
    // A rejected edit leaves the selection but also leaves the typed text, which is why the next
    // accept can still pick item 2.
    f.combo->EndEdit(false);
    EXPECT_EQ(f.combo->GetItemIndex(), 0);
    f.combo->EndEdit(true);
    EXPECT_EQ(f.combo->GetItemIndex(), 2) << "items are named without regard to case";
    EXPECT_EQ(f.changes, 1);
    f.combo->EndEdit(true);
    EXPECT_EQ(f.changes, 1) << "the same item again";
    f.combo->Editor->setText(QStringLiteral("no such item"));
    // A text that names no item clears the selection, and going from item 2 to -1 counts as a
    // change.
    f.combo->EndEdit(true);
    EXPECT_EQ(f.combo->GetItemIndex(), -1);
    EXPECT_EQ(f.changes, 2);
}

TEST(BrakvelComboBox, ReleaseInTheListPicksTheRowAndCloses)
{
    ComboFixture f;
    f.Fill(4);
    f.Click({30, 40});
    ASSERT_TRUE(f.combo->DroppedDown) << "a click opens the list";
    EXPECT_TRUE(f.combo->Editor->hasFocus()) << "the editor keeps the keyboard";
    // The point 2 * 18 + 9 is the middle of the third row, index 2. The pick comes with the
    // release, and it updates index and text without raising OnChange.
    f.ListMouse(QEvent::MouseMove, {20, 2 * 18 + 9}, Qt::NoButton, Qt::NoButton);
    f.ListMouse(QEvent::MouseButtonPress, {20, 2 * 18 + 9}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.combo->DroppedDown) << "a press in the list keeps it open";
    f.ListMouse(QEvent::MouseButtonRelease, {20, 2 * 18 + 9}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.combo->DroppedDown);
    EXPECT_FALSE(f.Popup()->isVisible());
    EXPECT_EQ(f.combo->GetItemIndex(), 2);
    EXPECT_EQ(f.combo->Editor->text(), QStringLiteral("item 2"));
    EXPECT_EQ(f.changes, 0);
}

TEST(BrakvelComboBox, ReleasingEnterUpOrDownOpensTheList)
{
    for (const std::uint16_t key : {ui::VK_RETURN, ui::VK_UP, ui::VK_DOWN}) {
        ComboFixture f;
        f.Fill(3);
        int keyUps = 0;
        f.combo->OnKeyUp = TKeyEvent(&keyUps, &CountKeyUp);
        // The space bar shows that other keys don't open the list. The handler stays uncalled for
        // both keys, so the count remains 0.
        f.KeyUp(ui::VK_SPACE);
        EXPECT_FALSE(f.combo->DroppedDown);
        f.KeyUp(key);
        EXPECT_TRUE(f.combo->DroppedDown) << key;
        EXPECT_EQ(keyUps, 0) << "OnKeyUp never runs";
    }
    ComboFixture f;
    f.combo->DropDownEnabled = false;
    f.KeyUp(ui::VK_RETURN);
    f.Click({30, 40});
    EXPECT_FALSE(f.combo->DroppedDown);
    // With dropping down disabled the pop-up widget isn't even created.
    EXPECT_FALSE(f.Popup());
}

TEST(BrakvelComboBox, PressElsewhereClosesWithoutAccepting)
{
    ComboFixture f;
    f.Fill(3);
    f.combo->SetItemIndex(1);
    f.Click({30, 40});
    ASSERT_TRUE(f.combo->DroppedDown);
    // Host point (250, 120) lies outside the box, which ends at (120, 51). The index set
    // beforehand survives the close.
    f.Mouse(QEvent::MouseButtonPress, {250, 120}, Qt::LeftButton, Qt::LeftButton);
    f.Mouse(QEvent::MouseButtonRelease, {250, 120}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.combo->DroppedDown);
    EXPECT_TRUE(f.combo->Editor->text().isEmpty()) << "nothing accepted";
    EXPECT_EQ(f.combo->GetItemIndex(), 1);
}

TEST(BrakvelComboBox, ClosedBoxShowsTheSelectedItemAndTheHotColour)
{
    ComboFixture f;
    f.Fill(3, QStringLiteral("WWWW "));
    f.host->Repaint();
    const QRect box(20, 30, 100, 21);
    // Leaves out the border, the separator and the arrow, so that ink found here can only come
    // from the item's text.
    const QRect textArea(21, 31, 76, 19); // left of the separator at x = w - 22
    QImage picture = f.host->grab().toImage();
    EXPECT_TRUE(InkRect(picture, textArea).isEmpty()) << "no item selected";
    f.combo->SetItemIndex(1);
    f.host->Repaint();
    picture = f.host->grab().toImage();
    EXPECT_FALSE(InkRect(picture, textArea).isEmpty());
    // The pixel sits near the top left corner, on the background: white when idle and grey under
    // the mouse. The OR forces the alpha before comparing.
    EXPECT_EQ(picture.pixel(25, 33) | 0xFF000000u, 0xFFFFFFFFu);
    f.Mouse(QEvent::MouseMove, {110, 40}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(f.combo->IsHot());
    f.host->Repaint();
    picture = f.host->grab().toImage();
    EXPECT_EQ(picture.pixel(25, 33) | 0xFF000000u, 0xFFE0E0E0u);
    EXPECT_FALSE(InkRect(picture, QRect(box.right() - 15, 37, 9, 5)).isEmpty()) << "the arrow";
}
