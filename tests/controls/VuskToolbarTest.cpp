/*
 * Drives a real TVuskToolbar on a small form with synthetic mouse events and reads back what it
 * reports. The fixture builds form and bar and ties the bar's two click events to a recorder. A
 * test then adds buttons by rectangle, moves or clicks the mouse, and compares the recorded calls,
 * the hot and pressed indexes or pixels of a grabbed picture. OnDrawItem stays unset until a test
 * needs it, because its presence changes what is painted.
 */
#include "controls/VuskToolbar.h"

#include "platform/ui/Canvas.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ToolbarEvents {
    std::vector<int> itemClicks;
    int clicks = 0;
    std::vector<std::pair<int, unsigned>> drawn;
    void ClickItem(QObject*, int index) { itemClicks.push_back(index); }
    void Click(QWidget*) { ++clicks; }
    void Draw(QObject*, int index, ui::TCanvas&, rtl::TRect, unsigned state) { drawn.emplace_back(index, state); }
};

class Toolbar : public ::testing::Test {
protected:
    Toolbar()
    {
        // The form is wider or taller than its content needs and has a fixed window colour, so
        // that pixel tests can compare with exactly 200, 200, 200 whatever the desktop theme.
        form.resize(400, 120);
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, QColor(200, 200, 200));
        form.setPalette(palette);
        bar = new TVuskToolbar(&form);
        bar->setGeometry(0, 0, 400, 100);
        bar->OnClickItem = {&recorder, &ToolbarEvents::ClickItem};
        bar->OnClick = {&recorder, &ToolbarEvents::Click};
        form.show();
    }

    TVuskToolbarItem* AddButton(int left, int top, int width, int height)
    {
        TVuskToolbarItem* button = bar->Buttons().Add();
        button->SetLeft(left);
        button->SetTop(top);
        button->SetWidth(width);
        button->SetHeight(height);
        return button;
    }

    // Sets the cursor position before sending the event, so that both name the same point.
    void Move(const QPoint& at)
    {
        cursor.MoveTo(bar, at);
        SendMouse(bar, QEvent::MouseMove, at);
    }

    QWidget form;
    TVuskToolbar* bar = nullptr;
    ToolbarEvents recorder;
    CursorAt cursor;
};

} // namespace

TEST_F(Toolbar, ButtonsAreFoundByRectangleAndByCollectionId)
{
    TVuskToolbarItem* b = AddButton(166, 24, 105, 22);
    // Right and bottom are derived from the sizes: 166 + 105 = 271 and 24 + 22 = 46.
    EXPECT_EQ(bar->ButtonRect(b), (rtl::TRect{166, 24, 271, 46}));
    TVuskToolbarItem* c = AddButton(0, 0, 24, 24);
    c->ButtonID = 0; // not consulted
    // Ids count from 0 in the order of adding, so b has 0 and c has 1, although c was given
    // ButtonID 0.
    EXPECT_EQ(bar->FindButtonByID(1), c);
    EXPECT_EQ(bar->FindButtonByID(0), b);
    EXPECT_EQ(bar->FindButtonByID(2), nullptr);
}

TEST_F(Toolbar, AssigningButtonsCopiesThemWithNewIds)
{
    TVuskToolbar other;
    TVuskToolbarItem* source = other.Buttons().Add();
    source->SetLeft(166);
    source->SetWidth(105);
    source->Caption = "Afdrukken";
    source->Enabled = false;
    source->SetStyle(wbsHotLabel);
    AddButton(0, 0, 10, 10);
    bar->SetButtons(other.Buttons());
    ASSERT_EQ(bar->Buttons().Count(), 1);
    const TVuskToolbarItem* copy = bar->Buttons().GetItem(0);
    // Top and height were not set on the source, so the copy shows the defaults: top 0 and height
    // 24.
    EXPECT_EQ(bar->ButtonRect(copy), (rtl::TRect{166, 0, 271, 24}));
    EXPECT_EQ(copy->Caption, "Afdrukken");
    EXPECT_FALSE(copy->Enabled);
    EXPECT_EQ(copy->Style(), wbsHotLabel);
    // The button that the assignment replaced had used id 0. The counter goes on from there, so
    // the copy gets 1 and not the 0 of its source.
    EXPECT_EQ(copy->ID(), 1);
}

TEST_F(Toolbar, TheLowestIndexWinsAndThePressedButtonGetsTheClickWhereverItIsReleased)
{
    AddButton(10, 10, 60, 30);
    AddButton(40, 10, 60, 30); // overlaps the first from x = 40
    AddButton(200, 10, 40, 30);

    // x = 50 lies in both the first button (10 to 70) and the second (40 to 100).
    Move({50, 20});
    EXPECT_EQ(bar->HotButton(), 0);
    SendMouse(bar, QEvent::MouseButtonPress, {50, 20});
    EXPECT_EQ(bar->PressedButton(), 0);
    Move({210, 20});
    EXPECT_EQ(bar->HotButton(), 2);
    SendMouse(bar, QEvent::MouseButtonRelease, {210, 20});
    // The release was over button 2, yet the click belongs to button 0, where the press began.
    EXPECT_EQ(recorder.itemClicks, std::vector<int>{0});
    EXPECT_EQ(bar->PressedButton(), -1);
    EXPECT_EQ(recorder.clicks, 0);

    Move({300, 80}); // no button: a plain click
    ClickAt(cursor, bar, {300, 80});
    EXPECT_EQ(recorder.clicks, 1);
    EXPECT_EQ(recorder.itemClicks.size(), 1u);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->HotButton(), -1);
}

TEST_F(Toolbar, ADisabledButtonIsHotButCannotBePressed)
{
    AddButton(10, 10, 60, 30)->Enabled = false;
    bar->OnDrawItem = {&recorder, &ToolbarEvents::Draw};
    Move({20, 20});
    EXPECT_EQ(bar->HotButton(), 0);
    recorder.drawn.clear();
    bar->grab();
    ASSERT_EQ(recorder.drawn.size(), 1u);
    // Both state bits must be set together: being disabled does not take the hot mark away.
    EXPECT_EQ(recorder.drawn[0].second, ::odDisabled | ::odHotLight);
    ClickAt(cursor, bar, {20, 20});
    EXPECT_EQ(bar->PressedButton(), -1);
    EXPECT_TRUE(recorder.itemClicks.empty());
    // The press finds no button it can hold, so the click counts as one on the bar itself.
    EXPECT_EQ(recorder.clicks, 1);
}

TEST_F(Toolbar, WithoutADrawHandlerButtonsArePlainRectanglesAndTheHotOneIsFramed)
{
    AddButton(10, 10, 60, 30);
    const QRgb face = qRgb(200, 200, 200);
    QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(10, 10), face);
    Move({20, 20});
    image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    KeepPicture(image, "toolbar-hot");
    // Without OnDrawItem the button rectangle is filled over the frame again.
    EXPECT_EQ(image.pixel(12, 20), face);
    EXPECT_EQ(image.pixel(40, 25), face);

    // The handler only records and paints nothing, so the frame under the button stays visible.
    bar->OnDrawItem = {&recorder, &ToolbarEvents::Draw};
    image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(40, 25), qRgb(255, 255, 255)); // the white face of the hot frame
    EXPECT_EQ(image.pixel(40, 10), qRgb(146, 192, 31));  // its outline
}

TEST_F(Toolbar, ACaptionChangeDoesNotRepaintAWidthChangeDoes)
{
    TVuskToolbarItem* button = AddButton(10, 10, 60, 30);
    bar->OnDrawItem = {&recorder, &ToolbarEvents::Draw};
    // Paints and empties the event queue first, so that whatever is recorded after the clear comes
    // from the change under test.
    bar->grab();
    QApplication::processEvents();
    recorder.drawn.clear();
    button->Caption = "Afdrukken";
    QApplication::processEvents();
    EXPECT_TRUE(recorder.drawn.empty());
    button->SetWidth(80);
    QApplication::processEvents();
    EXPECT_FALSE(recorder.drawn.empty());
}
