/*
 * Drives the menu bar with synthetic mouse events and a stepped clock, then checks item
 * rectangles, hot and active indexes, recorded events and rendered pixels. The fixture puts a
 * 600-pixel bar on a shown form and binds a recorder to its events, so a test acts through Add,
 * Move and Click and reads the outcome from the bar or the recorder. Most tests switch Animate off
 * before adding items, which gives them their final widths at once. The two animation tests
 * instead create a TestClock first and advance it 50 at a time.
 */
#include "controls/VuskMenuBar.h"

#include "platform/sys/TestClock.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MenuBarEvents {
    std::vector<int> clickedItems;
    // ActiveItem as read inside the click handler, which lets a test tell whether the bar
    // activates an item before or after raising the event.
    std::vector<int> activeWhenClicked;
    std::vector<int> closeAsked;
    // The answer CloseItem gives: true leaves the item on the bar, false lets the close go
    // through.
    bool keep = false;
    int clicks = 0;
    std::vector<bool> boldByIndex;
    TVuskMenuBar* bar = nullptr;
    void ClickItem(QObject*, int index)
    {
        clickedItems.push_back(index);
        activeWhenClicked.push_back(bar->ActiveItem());
    }
    void CloseItem(QObject*, int index, bool& allow)
    {
        closeAsked.push_back(index);
        // A true value in this out parameter keeps the item, whatever its name suggests; the close
        // tests rely on that direction.
        allow = keep;
    }
    void Click(QWidget*) { ++clicks; }
    void Draw(TVuskMenuBar* sender, int index, rtl::TRect&, TCustomDrawStage stage, bool&)
    {
        if (stage != cdPrePaint)
            return;
        // Items may be drawn in any order, so the vector grows to fit the index. If item 2 comes
        // first, the size becomes 3 and entries 0 and 1 read false until they are drawn.
        if (boldByIndex.size() <= static_cast<std::size_t>(index))
            boldByIndex.resize(index + 1);
        boldByIndex[index] = sender->Canvas()->Font.Style & ui::fsBold;
    }
};

// The form is the Qt parent of the bar and deletes it, so tests never delete the bar themselves.
class MenuBar : public ::testing::Test {
protected:
    MenuBar()
    {
        form.resize(600, 60);
        bar = new TVuskMenuBar(&form);
        bar->setGeometry(0, 0, 600, 36);
        // ClickItem reads the active item through this pointer, so it has to be set before the
        // first click.
        recorder.bar = bar;
        bar->OnClickItem = {&recorder, &MenuBarEvents::ClickItem};
        bar->OnCloseItem = {&recorder, &MenuBarEvents::CloseItem};
        bar->OnClick = {&recorder, &MenuBarEvents::Click};
        form.show();
    }

    TVuskMenuBarItem* Add(const QString& caption, bool closeButton = false)
    {
        TVuskMenuBarItem* item = bar->Items().Add();
        item->SetCaption(caption);
        item->SetShowCloseButton(closeButton);
        return item;
    }

    void Move(const QPoint& at)
    {
        // The cursor and the event get the same point, so the bar finds the pointer in one place
        // whether it looks at the event or at the cursor.
        cursor.MoveTo(bar, at);
        SendMouse(bar, QEvent::MouseMove, at);
    }

    void Click(const QPoint& at)
    {
        // The move comes first so that the item under the point is already hot when the press
        // arrives. A test that wants a click without a preceding move calls ClickAt directly.
        Move(at);
        ClickAt(cursor, bar, at);
    }

    QWidget form;
    TVuskMenuBar* bar = nullptr;
    MenuBarEvents recorder;
    CursorAt cursor;
};

} // namespace

TEST_F(MenuBar, AnItemIsItsCaptionPlusPaddingPlusEightForTheCloseButton)
{
    bar->Animate = false;
    TVuskMenuBarItem* plain = Add("Overzicht");
    TVuskMenuBarItem* closable = Add("Regelaar 4", true);
    // The first item starts 31 pixels in, spans the full bar height of 36 and adds 56 pixels of
    // padding to its caption.
    EXPECT_EQ(plain->ItemRect(), (rtl::TRect{31, 0, 31 + bar->TextWidth("Overzicht") + 56, 36}));
    const rtl::TRect r = closable->ItemRect();
    EXPECT_EQ(r.Left, plain->ItemRect().Right);
    EXPECT_EQ(r.Width(), bar->TextWidth("Regelaar 4") + 56 + 8); // 40 + 56 + 8 = 104 for a 40-pixel caption
    // The close button is a 16 by 16 square that ends 11 pixels before the item's right edge; 10
    // to 26 centres it in the height of 36.
    EXPECT_EQ(TVuskMenuBar::CloseButtonRect(r), (rtl::TRect{r.Right - 27, 10, r.Right - 11, 26}));
    EXPECT_EQ(plain->GlyphOpacity(), 255);
    // Two items exist already, so the new one gets index 2, and its default caption carries that
    // number.
    EXPECT_EQ(bar->Items().Add()->Caption(), "MENU 2");
}

TEST_F(MenuBar, ANewItemGrowsFromSixteenInStepsOfAtMost32WhileItsGlyphFadesIn)
{
    // The clock is in place before Add, because adding an item is what starts the animation.
    sys::TestClock clock;
    TVuskMenuBarItem* item = Add("Alarmoverzicht");
    item->Glyph = SolidImage(20, 20, Qt::red);
    const int target = item->TargetWidth();
    // Three full steps from 16 reach 112 at most, so a wider target guarantees that the growth
    // takes at least four steps.
    ASSERT_GT(target, 16 + 3 * 32);
    EXPECT_EQ(item->ItemRect().Width(), 16);
    EXPECT_TRUE(bar->AnimationRunning());

    std::vector<int> widths{16};
    std::vector<int> opacities{0};
    // The limit of 40 entries ends the loop if the width never arrives; the assertion after it
    // then reports the failure.
    while (item->CurrentWidth() != target && widths.size() < 40) {
        clock.Advance(50);
        widths.push_back(item->ItemRect().Width());
        opacities.push_back(item->GlyphOpacity());
    }
    ASSERT_EQ(widths.back(), target);
    for (std::size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GT(widths[i], widths[i - 1]);
        EXPECT_LE(widths[i] - widths[i - 1], 32);
    }
    // The first step is a full one: 16 + 32 = 48.
    EXPECT_EQ(widths[1], 48);
    // Opacity gains 48 per step and is capped at 255: five steps give 240, and the sixth would
    // give 288.
    EXPECT_EQ(std::vector<int>(opacities.begin(), opacities.begin() + 7),
              (std::vector<int>{0, 48, 96, 144, 192, 240, 255}));
    clock.Advance(50); // a step that changes nothing stops the timer
    EXPECT_FALSE(bar->AnimationRunning());
}

TEST_F(MenuBar, CloseButtonHandlerMayKeepTheItemButCloseItemAndNotifyClosesItAnyway)
{
    bar->Animate = false;
    Add("Overzicht");
    TVuskMenuBarItem* view = Add("Regelaar", true);
    const rtl::TRect close = TVuskMenuBar::CloseButtonRect(view->ItemRect());
    recorder.keep = true;
    // Three pixels inside the button's top left corner, so the press lands on the button and not
    // on the caption.
    Click({close.Left + 3, close.Top + 3});
    EXPECT_TRUE(bar->CloseButtonHot());
    EXPECT_EQ(recorder.closeAsked, std::vector<int>{1});
    EXPECT_EQ(bar->Items().Count(), 2);
    // A press on the close button raises the close event only, not the item click.
    EXPECT_TRUE(recorder.clickedItems.empty());

    // The handler still answers keep here. The event is raised a second time, but its answer is
    // ignored and the count drops from 2 to 1.
    bar->CloseItemAndNotify(1);
    EXPECT_EQ(recorder.closeAsked, (std::vector<int>{1, 1}));
    EXPECT_EQ(bar->Items().Count(), 1);
    // ClickAt sends no move first, so the bar itself must have noticed that nothing lies under the
    // pointer any more. The click then counts as one on the bar, not as another close request.
    ClickAt(cursor, bar, {close.Left + 3, close.Top + 3}); // the item went from under a still mouse
    EXPECT_EQ(recorder.clicks, 1);
    EXPECT_EQ(bar->Items().Count(), 1);

    recorder.keep = false;
    TVuskMenuBarItem* other = Add("Grafiek", true);
    const rtl::TRect otherClose = TVuskMenuBar::CloseButtonRect(other->ItemRect());
    Click({otherClose.Left + 3, otherClose.Top + 3});
    EXPECT_EQ(bar->Items().Count(), 1);
}

TEST_F(MenuBar, AClosedItemShrinksAwayAndTheOthersSlideAlong)
{
    sys::TestClock clock;
    // Animation is off while the items are added, so they start at full width, and on again for
    // the close, so that only the shrinking is animated.
    bar->Animate = false;
    Add("Overzicht");
    Add("Regelaar");
    TVuskMenuBarItem* last = Add("Grafiek");
    bar->Animate = true;
    const int lastLeft = last->ItemRect().Left;
    bar->CloseItem(1);
    // A closing item stays in the collection while it shrinks, so the count and the indexes change
    // only once it has gone.
    EXPECT_EQ(bar->Items().Count(), 3);
    clock.Advance(50);
    EXPECT_LT(last->ItemRect().Left, lastLeft);
    clock.Advance(50 * 20);
    ASSERT_EQ(bar->Items().Count(), 2);
    EXPECT_EQ(bar->Items().GetItem(1), last);
    EXPECT_EQ(last->ItemRect().Left, bar->Items().GetItem(0)->ItemRect().Right);
}

TEST_F(MenuBar, AssigningItemsCopiesThemAndLaysTheBarOut)
{
    bar->Animate = false;
    TVuskMenuBar other;
    TVuskMenuBarItem* source = other.Items().Add();
    source->SetCaption("Alarmen");
    source->SetShowCloseButton(true);
    source->Tag = 7;
    // This item must disappear: assigning replaces the bar's items and does not append to them.
    Add("Oud");
    bar->SetItems(other.Items());
    ASSERT_EQ(bar->Items().Count(), 1);
    const TVuskMenuBarItem* copy = bar->Items().GetItem(0);
    EXPECT_EQ(copy->Caption(), "Alarmen");
    EXPECT_TRUE(copy->ShowCloseButton());
    EXPECT_EQ(copy->Tag, 7);
    // 64 is the usual 56 of padding plus 8 for the close button, so the copied flag also counts in
    // the layout.
    EXPECT_EQ(copy->ItemRect().Width(), bar->TextWidth("Alarmen") + 64);
}

TEST_F(MenuBar, HiddenItemsTakeNoRoomAndAreNeverHot)
{
    bar->Animate = false;
    TVuskMenuBarItem* a = Add("Overzicht");
    TVuskMenuBarItem* hidden = Add("Verborgen");
    TVuskMenuBarItem* c = Add("Grafiek");
    hidden->SetVisible(false);
    EXPECT_EQ(c->ItemRect().Left, a->ItemRect().Right);
    // A hidden item takes no width but keeps its place in the collection, so the item after it is
    // still number 2.
    EXPECT_EQ(c->Index(), 2);
    Move({c->ItemRect().Left + 2, 18});
    EXPECT_EQ(bar->HotItem(), 2);

    Click({c->ItemRect().Left + 2, 18});
    EXPECT_EQ(recorder.clickedItems, std::vector<int>{2});
    EXPECT_EQ(recorder.activeWhenClicked, std::vector<int>{0}); // the handler runs first
    EXPECT_EQ(bar->ActiveItem(), 2);

    Click({590, 18}); // the empty part of the bar
    // One click in total shows that the earlier click on an item did not raise OnClick; only the
    // empty part of the bar does.
    EXPECT_EQ(recorder.clicks, 1);
    EXPECT_EQ(recorder.clickedItems.size(), 1u);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->HotItem(), -1);
}

TEST_F(MenuBar, WithoutKeepFontStyleOnlyTheActiveItemIsBoldEvenWhileAnotherIsHot)
{
    bar->Animate = false;
    bar->KeepFontStyle = false;
    Add("Overzicht");
    TVuskMenuBarItem* b = Add("Regelaar");
    Add("Grafiek");
    bar->SetActiveItem(2);
    bar->OnAdvancedDrawItem = {&recorder, &MenuBarEvents::Draw};
    // Item 1 is now hot while item 2 is active, which separates the two states in the recorded
    // styles.
    Move({b->ItemRect().Left + 2, 18});
    // Grabbing paints the bar at once, and that paint calls Draw for the items.
    bar->grab();
    EXPECT_EQ(recorder.boldByIndex, (std::vector<bool>{false, false, true}));
}

TEST_F(MenuBar, PictureOfTheBarWithAHotClosableItemAndAGlyph)
{
    bar->Animate = false;
    TVuskMenuBarItem* a = Add("Overzicht");
    a->Glyph = SolidImage(20, 20, QColor(255, 200, 0));
    TVuskMenuBarItem* b = Add("Regelaar 4", true);
    Move({b->ItemRect().Left + 5, 18});
    // RGB32 makes the pixels directly comparable with qRgb values.
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    KeepPicture(image, "menubar");
    const QRgb green = qRgb(146, 192, 31);
    const QRgb dark = qRgb(119, 114, 99);
    // The first item begins at 31, so this point shows the bare bar.
    EXPECT_EQ(image.pixel(5, 30), green);
    // Eight pixels in is left of the caption, which starts at 18, and row 33 is close to the
    // bottom edge, so no text disturbs the sample.
    EXPECT_EQ(image.pixel(b->ItemRect().Left + 8, 33), dark);  // hot item
    EXPECT_EQ(image.pixel(a->ItemRect().Left + 8, 33), dark);  // active item 0
    // With the item's left edge at 31 this reads column 21, which belongs to the bar but is
    // covered by the overhanging glyph.
    const QRgb glyph = image.pixel(a->ItemRect().Left - 10, 10); // the glyph over the left edge
    EXPECT_NEAR(qRed(glyph), 255, 2);
    EXPECT_NEAR(qGreen(glyph), 200, 2);
    EXPECT_NEAR(qBlue(glyph), 0, 2);
    // The caption is white text on the dark item, starting 18 pixels in.
    QRect white;
    for (int y = 0; y < 36; ++y)
        for (int x = b->ItemRect().Left; x < b->ItemRect().Right; ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                white |= QRect(x, y, 1, 1);
    ASSERT_FALSE(white.isEmpty());
    // Uniting the pixels gives the bounding box of the pure white ones. Blended edge pixels do not
    // count, so the box may begin a little after 18 but not before it.
    EXPECT_GE(white.left(), b->ItemRect().Left + 18);
}

// The main window's bar with five tabs: at its natural width every caption is whole; narrower, the
// tabs give up margin first, then caption, and every tab stays on the bar.
TEST_F(MenuBar, TabsThatDoNotFitGiveUpMarginThenCaptionAndStayOnTheBar)
{
    bar->Animate = false;
    std::vector<TVuskMenuBarItem*> tabs;
    for (const char* caption : {"DASHBOARD", "ALARMEN", "BERICHTEN"})
        tabs.push_back(Add(caption));
    for (const char* caption : {"GEBRUIKERSBEHEER", "SYSTEEM SETUP", "KLIMAAT KAS 1"})
        tabs.push_back(Add(caption, true));
    // The natural width is the 31 pixels before the first tab plus the natural widths of all six
    // tabs.
    int natural = 31;
    for (const TVuskMenuBarItem* tab : tabs)
        natural += bar->NaturalWidth(*tab);
    // Taking off 60 averages 10 pixels per tab, which the margins can absorb; taking off 250
    // averages about 42 and cuts into captions. The last case returns to the natural width, to
    // show that an earlier squeeze leaves nothing behind.
    const struct {
        int width;
        bool captionsWhole;
    } cases[] = {{natural + 10, true}, {natural - 60, true}, {natural - 250, false}, {natural, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        bar->resize(c.width, 36);
        EXPECT_LE(tabs.back()->ItemRect().Right, c.width) << "the last tab lies past the bar's end";
        bool whole = true;
        for (const TVuskMenuBarItem* tab : tabs) {
            // No tab becomes narrower than 80 pixels: 18 before the caption, 40 for the caption
            // and 22 after it.
            EXPECT_GE(tab->ItemRect().Width(), 18 + 40 + 22);
            // A complete caption ends its full text width after the 18-pixel start, while a
            // shortened one does not. One shortened caption is enough to make the result false.
            whole = whole && bar->CaptionRight(*tab) == tab->ItemRect().Left + 18 + bar->TextWidth(tab->Caption());
        }
        EXPECT_EQ(whole, c.captionsWhole);
        if (c.width >= natural)
            EXPECT_EQ(tabs[3]->ItemRect().Width(), bar->NaturalWidth(*tabs[3]));
        const QImage image = bar->grab().toImage();
        KeepPicture(image, c.captionsWhole ? "menubar-fitted" : "menubar-elided");
    }
}
