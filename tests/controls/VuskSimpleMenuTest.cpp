/*
 * Tests a one-row text menu and the strip that lays out and scrolls its entries. The fixture
 * places the menu on a white form, sends it mouse input and records what the menu reports while
 * OnClick runs. Geometry is checked against measured text widths, scrolling by advancing a test
 * clock in ticks of 25, and drawing by looking for dark pixels in a grabbed image.
 */
#include "controls/VuskSimpleMenu.h"

#include "platform/rtl/Exceptions.h"
#include "platform/sys/RemoteSession.h"
#include "platform/sys/TestClock.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SimpleMenuEvents {
    TVuskSimpleMenu* menu = nullptr;
    // Read during the event, because a menu that does not hold its selection has cleared it again
    // by the time the click returns.
    std::vector<int> selectedInClick;
    std::vector<bool> closeInClick;
    void Click(QWidget*)
    {
        selectedInClick.push_back(menu->SelectedIndex());
        closeInClick.push_back(menu->ShouldCloseOnClick());
    }
};

class SimpleMenu : public ::testing::Test {
protected:
    SimpleMenu()
    {
        form.resize(500, 40);
        QPalette palette = form.palette();
        // The pixel tests look for dark ink, so they need a white background; the menu takes the
        // palette over from its parent form.
        palette.setColor(QPalette::Window, Qt::white);
        form.setPalette(palette);
        menu = new TVuskSimpleMenu(&form);
        menu->setGeometry(0, 0, 400, 20);
        recorder.menu = menu;
        menu->OnClick = {&recorder, &SimpleMenuEvents::Click};
        form.show();
    }

    void SetItems(std::initializer_list<const char*> texts)
    {
        rtl::TStringList items;
        for (const char* text : texts)
            items.Add(QString::fromLatin1(text));
        menu->SetMenuItems(items);
    }

    void Move(const QPoint& at)
    {
        cursor.MoveTo(menu, at);
        SendMouse(menu, QEvent::MouseMove, at);
    }

    void Click(const QPoint& at)
    {
        // The entry or arrow must be hot before the press arrives, hence the move.
        Move(at);
        ClickAt(cursor, menu, at);
    }

    QPoint Centre(int index) const
    {
        // Only real entries have a rectangle; an arrow index or NoItem throws here.
        const rtl::TRect r = menu->GetItemRect(index);
        return {(r.Left + r.Right) / 2, 10};
    }

    // The darkest grey level in a column range of the control.
    int DarkestGrey(int left, int right)
    {
        const QImage image = menu->grab().toImage();
        // Starts at white, so an empty column range yields 255. The right column is excluded.
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = left; x < right; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }

    QWidget form;
    TVuskSimpleMenu* menu = nullptr;
    SimpleMenuEvents recorder;
    CursorAt cursor;
};

} // namespace

TEST_F(SimpleMenu, EntriesThatFitShowFromTheStripsLeftEdgeWithoutArrows)
{
    SetItems({"Device", "Functies", "Groepen"});
    const TSimpleMenuStrip& strip = menu->Strip();
    EXPECT_FALSE(strip.ArrowsShown());
    EXPECT_EQ(strip.FirstVisible(), 0);
    EXPECT_EQ(strip.VisibleCount(), 3);
    EXPECT_EQ(menu->GetItemRect(0).Left, 0);
    // Right is the last pixel inside the entry, hence the - 1. For a 40-pixel text the entry runs
    // from 0 to 49 and the next one starts at 50.
    EXPECT_EQ(menu->GetItemRect(0).Right, menu->TextWidth("Device", true) + 10 - 1);
    EXPECT_EQ(menu->GetItemRect(1).Left, menu->TextWidth("Device", true) + 10);
    EXPECT_THROW(menu->GetItemRect(TSimpleMenuStrip::LeftArrow), rtl::EListError);
    // Written out instead of using EXPECT_THROW because the message is checked too; ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        menu->GetItemRect(TSimpleMenuStrip::NoItem);
        ADD_FAILURE();
    } catch (const rtl::EListError& error) {
        EXPECT_STREQ(error.what(), "List out of bounds");
    }
    // With three entries, 3 is the first index past the end.
    EXPECT_THROW(menu->GetItemRect(3), rtl::EListError);

    menu->SetCaption("Menu:");
    // A caption moves the entries right by its own text width plus 8.
    EXPECT_EQ(menu->GetItemRect(0).Left, menu->TextWidth("Menu:", false) + 8);
    KeepPicture(menu->grab().toImage(), "simplemenu");
}

TEST_F(SimpleMenu, AnOverflowingRowScrollsOneEntryPerClickOnTheRightArrow)
{
    // Too narrow for the six entries, which forces the arrows to appear.
    menu->resize(150, 20);
    SetItems({"Device", "Functies", "Groepen", "Alarmen", "Grafieken", "Rapporten"});
    const TSimpleMenuStrip& strip = menu->Strip();
    ASSERT_TRUE(strip.ArrowsShown());
    EXPECT_FALSE(strip.CanScrollLeft());
    EXPECT_TRUE(strip.CanScrollRight());
    // The left arrow's column takes the first 24 pixels, so entries start after it.
    EXPECT_EQ(menu->GetItemRect(0).Left, 24);
    EXPECT_GT(DarkestGrey(0, 23), 180);   // "<..." greyed
    EXPECT_LT(DarkestGrey(127, 150), 100); // "...>" in the text colour
    const int lastBefore = strip.LastVisible();

    sys::TestClock clock;
    // Column 140 lies in the right arrow's area, which covers the last 23 pixels of the 150.
    Click({140, 10});
    EXPECT_TRUE(strip.Animating());
    // The visible range changes at once; only the drawn position follows over time.
    EXPECT_EQ(strip.LastVisible(), lastBefore + 1);
    // The target equals the widths of all entries before the first visible one. If entry 2 comes
    // first, that is the widths of entries 0 and 1 together.
    int scrolled = 0;
    for (int i = 0; i < strip.FirstVisible(); ++i)
        scrolled += strip.EntryWidth(i);
    EXPECT_EQ(strip.ScrollTarget(), scrolled);
    EXPECT_TRUE(recorder.selectedInClick.empty()); // arrows raise no OnClick
    // Six ticks are enough to start moving but not to arrive, so the position is strictly between
    // start and target. The 30 ticks after that let it finish.
    clock.Advance(25 * 6);
    EXPECT_GT(strip.ScrollPosition(), 0);
    EXPECT_LT(strip.ScrollPosition(), strip.ScrollTarget());
    clock.Advance(25 * 30);
    EXPECT_FALSE(strip.Animating());
    EXPECT_EQ(strip.ScrollPosition(), strip.ScrollTarget());
    EXPECT_TRUE(strip.CanScrollLeft());

    Click({5, 10});
    clock.Advance(25 * 30);
    EXPECT_EQ(strip.FirstVisible(), 0);
    EXPECT_EQ(strip.ScrollPosition(), 0);
}

TEST_F(SimpleMenu, InARemoteSessionScrollingJumps)
{
    // In a remote session the position must equal the target right after the click, so this test
    // needs no clock.
    sys::SetRemoteSessionSetting(true);
    menu->resize(150, 20);
    SetItems({"Device", "Functies", "Groepen", "Alarmen", "Grafieken", "Rapporten"});
    Click({140, 10});
    EXPECT_FALSE(menu->Strip().Animating());
    EXPECT_GT(menu->Strip().ScrollPosition(), 0);
    EXPECT_EQ(menu->Strip().ScrollPosition(), menu->Strip().ScrollTarget());
    // The setting is shared by the whole process, so it is cleared for the tests that follow. The
    // checks above are all EXPECT, which do not leave the test early, so this line is still
    // reached when one fails.
    sys::SetRemoteSessionSetting(std::nullopt);
}

TEST_F(SimpleMenu, HoldSelectedKeepsTheChosenEntrySelectedAndBold)
{
    SetItems({"Device", "Functies", "Groepen"});
    Click(Centre(1));
    EXPECT_EQ(recorder.selectedInClick, std::vector<int>{1});
    // Without HoldSelected the choice exists only during OnClick: the recorder saw 1, and
    // afterwards nothing is selected or hot.
    EXPECT_EQ(menu->SelectedIndex(), TSimpleMenuStrip::NoItem);
    EXPECT_EQ(menu->HotIndex(), TSimpleMenuStrip::NoItem);

    menu->SetHoldSelected(true);
    const QImage before = menu->grab().toImage();
    Click(Centre(2));
    EXPECT_EQ(menu->SelectedIndex(), 2);
    // Takes the pointer off the entries, so the later picture shows the held selection and not a
    // hot entry.
    Move({390, 10});
    const rtl::TRect r = menu->GetItemRect(2);
    const QRect entry(r.Left, 0, r.Width(), 20);
    // Both pictures are measured in the same rectangle, so a difference in ink width comes from
    // how the entry is drawn, not from where it lies.
    const QRect plainInk = InkRect(before, entry, 200);
    const QImage after = menu->grab().toImage();
    KeepPicture(before, "simplemenu-plain");
    KeepPicture(after, "simplemenu-bold");
    const QRect boldInk = InkRect(after, entry, 200);
    EXPECT_GT(boldInk.width(), plainInk.width()); // bold is wider
}

TEST_F(SimpleMenu, TheCloseMarkIsReportedInTheClickAndClearedByLeavingTheEntries)
{
    menu->SetShowCloseBtn(true);
    SetItems({"Regelaar", "Grafiek"});
    const rtl::TRect r = menu->GetItemRect(0);
    // The + 1 makes up for Right being inclusive. The close mark widens the entry by the width of
    // its own text.
    EXPECT_EQ(r.Width() + 1, menu->TextWidth("Regelaar", true) + 10 + menu->TextWidth(" [x] ", true));
    // Three pixels before the right edge falls on the close mark; the later click at Left + 3
    // falls on the text.
    Click({r.Right - 3, 10});
    EXPECT_EQ(recorder.closeInClick, std::vector<bool>{true});
    // The flag outlives the click and is cleared when the pointer leaves the entries, so a
    // handler's owner can still read it afterwards.
    EXPECT_TRUE(menu->ShouldCloseOnClick());
    Move({395, 10});
    EXPECT_FALSE(menu->ShouldCloseOnClick());
    Click({r.Left + 3, 10});
    EXPECT_EQ(recorder.closeInClick, (std::vector<bool>{true, false}));
}

TEST_F(SimpleMenu, ADoubleClickGivesTwoClicks)
{
    SetItems({"Device", "Functies"});
    const QPoint at = Centre(0);
    Move(at);
    SendMouse(menu, QEvent::MouseButtonPress, at);
    SendMouse(menu, QEvent::MouseButtonRelease, at);
    // A finished click leaves no entry hot, so the pointer has to move again before the second
    // press can hit one.
    Move(at);
    // Qt delivers the second press of a double click as MouseButtonDblClick, so the menu must
    // treat it as a press for the second click to count.
    SendMouse(menu, QEvent::MouseButtonDblClick, at);
    SendMouse(menu, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(recorder.selectedInClick, (std::vector<int>{0, 0}));
}

TEST_F(SimpleMenu, AutoSizeMakesTheControlAsWideAsItsEntries)
{
    menu->AutoSize = true;
    menu->SetCaption("Menu:");
    SetItems({"Device", "Functies"});
    EXPECT_EQ(menu->width(), menu->Strip().TotalWidth());
    // Changes the menu's own list directly, without SetMenuItems; the control must still notice
    // and resize.
    menu->MenuItems().Add("Groepen");
    EXPECT_EQ(menu->width(), menu->Strip().TotalWidth());
    // The 30 is 10 pixels of padding for each of the three entries.
    EXPECT_EQ(menu->Strip().TotalWidth(), menu->TextWidth("Device", true) + menu->TextWidth("Functies", true) +
                                               menu->TextWidth("Groepen", true) + 30);
}

TEST_F(SimpleMenu, ObjectsSelectAndAreReadBack)
{
    rtl::TStringList items;
    rtl::TObject first, second;
    items.AddObject("Device", &first);
    items.AddObject("Functies", &second);
    menu->SetMenuItems(items);
    EXPECT_EQ(menu->SelectedObject(), nullptr);
    menu->SelectByObject(&second);
    EXPECT_EQ(menu->SelectedIndex(), 1);
    EXPECT_EQ(menu->SelectedObject(), &second);
    // A null object leaves the selection alone; it does not clear it.
    menu->SelectByObject(nullptr);
    EXPECT_EQ(menu->SelectedIndex(), 1);
}
