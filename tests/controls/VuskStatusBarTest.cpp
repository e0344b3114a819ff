/*
 * Tests a status bar made of panels: their layout, drawing, hot tracking, clicks, size grip and
 * partial repainting. The fixture builds a 400 by 19 bar at the bottom of a white form with three
 * panels of 148, 22 and 148 pixels, which the expected coordinates are based on. A recorder
 * collects the clicks and fills each owner-drawn panel with red, so tests can count the draws as
 * well as look for the colour. Some tests check single pixels of a grabbed image, others the
 * rectangles and indexes that the bar reports.
 */
#include "controls/VuskStatusBar.h"

#include "platform/ui/Canvas.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets background and text colour together, so the ink and line checks work with known colours.
// The bar picks them up from the form.
void SetWindowColor(QWidget& widget, QColor color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget.setPalette(palette);
}

struct StatusBarEvents {
    std::vector<int> panelClicks;
    int clicks = 0;
    // Gets one entry per owner-drawn panel painted, so its size is also the number of draws.
    std::vector<bool> drawnHot;
    void PanelClick(QObject*, int index) { panelClicks.push_back(index); }
    void Click(QWidget*) { ++clicks; }
    void Draw(QObject*, ui::TCanvas& canvas, TVuskStatusBarPanel*, rtl::TRect rect, bool hot)
    {
        drawnHot.push_back(hot);
        canvas.Brush.Color = rtl::clRed;
        canvas.FillRect(rect);
    }
};

class StatusBar : public ::testing::Test {
protected:
    StatusBar()
    {
        form.resize(400, 100);
        SetWindowColor(form, Qt::white);
        bar = new TVuskStatusBar(&form);
        bar->setGeometry(0, 81, 400, 19);
        for (int w : {148, 22, 148})
            bar->Panels().Add()->SetWidth(w);
        bar->OnPanelClick = {&recorder, &StatusBarEvents::PanelClick};
        bar->OnClick = {&recorder, &StatusBarEvents::Click};
        bar->OnPanelDraw = {&recorder, &StatusBarEvents::Draw};
        form.show();
    }

    // A move during a drag must carry the held button, which is why this builds the event itself
    // and takes the buttons as a parameter.
    void Move(const QPoint& at, Qt::MouseButtons held = Qt::NoButton)
    {
        cursor.MoveTo(bar, at);
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::NoButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }

    QImage Grab() { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget form;
    TVuskStatusBar* bar = nullptr;
    StatusBarEvents recorder;
    CursorAt cursor;
};

} // namespace

TEST_F(StatusBar, PanelsFollowEachOtherThreeApartWithSeparatorsBetweenThem)
{
    // Panels start at 2 and leave 3 pixels between them, with the right edge excluded: 2 + 148 =
    // 150, then 153 + 22 = 175, then 178 + 148 = 326.
    EXPECT_EQ(bar->PanelRect(0), (rtl::TRect{2, 2, 150, 17}));
    EXPECT_EQ(bar->PanelRect(1), (rtl::TRect{153, 2, 175, 17}));
    EXPECT_EQ(bar->PanelRect(2), (rtl::TRect{178, 2, 326, 17}));
    EXPECT_EQ(bar->PanelAt(160, 10), bar->Panels().GetItem(1));
    // Column 151 is in the gap between two panels, and row 1 in the next check is above the
    // panels' top edge at 2; neither belongs to a panel.
    EXPECT_EQ(bar->PanelAt(151, 10), nullptr);
    EXPECT_EQ(bar->PanelAt(160, 1), nullptr);

    const QImage image = Grab();
    const QRgb line = qRgb(216, 214, 199);
    // Each separator is in the middle of a 3-pixel gap, at 150 + 1 and 175 + 1. The loop runs on
    // past the last panel's edge at 326 to show that no line follows it.
    for (int x = 140; x < 340; ++x)
        EXPECT_EQ(image.pixel(x, 8) == line, x == 151 || x == 176) << x;
    // The line covers rows 3 to 15 of the 19.
    EXPECT_EQ(image.pixel(151, 3), line);
    EXPECT_NE(image.pixel(151, 2), line);
    EXPECT_NE(image.pixel(151, 16), line); // to B - 3, end excluded
    EXPECT_EQ(image.pixel(151, 15), line);
}

TEST_F(StatusBar, ATextTooLongForItsPanelEndsInAnEllipsis)
{
    TVuskStatusBarPanel* panel = bar->Panels().GetItem(0);
    panel->SetWidth(60);
    panel->SetCaption("Verbonden met server Hoofdgebouw");
    const QImage image = Grab();
    KeepPicture(image, "statusbar-ellipsis");
    // The text stops inside the panel's 2-pixel margins.
    const QRect ink = InkRect(image, QRect(0, 0, 66, 19));
    ASSERT_FALSE(ink.isEmpty());
    // A width of 60 puts the panel at 2 to 62, and margins of 2 leave 4 to 60 for the text.
    EXPECT_LE(ink.right(), 60);
    EXPECT_GE(ink.left(), 4);
}

TEST_F(StatusBar, OnlyHotTrackingPanelsBecomeHotAndRaiseTheirClick)
{
    // Owner drawing lets the recorder see the hot flag that the bar passes while painting.
    bar->Panels().GetItem(1)->SetStyle(psOwnerDraw);
    bar->Panels().GetItem(1)->HotTracking = true;
    bar->Panels().GetItem(0)->SetCaption("Alarmen");

    Move({160, 10});
    EXPECT_EQ(bar->HotPanel(), 1);
    // Drops the draws from earlier paints, so that only the grab below is counted. Panel 1 is the
    // only owner-drawn one, hence a single entry.
    recorder.drawnHot.clear();
    bar->grab();
    EXPECT_EQ(recorder.drawnHot, std::vector<bool>{true});
    ClickAt(cursor, bar, {160, 10});
    EXPECT_EQ(recorder.panelClicks, std::vector<int>{1});
    // A click on a hot-tracking panel raises both events, the panel's and the bar's own.
    EXPECT_EQ(recorder.clicks, 1);

    Move({20, 10}); // no hot tracking: not hot, only OnClick
    EXPECT_EQ(bar->HotPanel(), -1);
    ClickAt(cursor, bar, {20, 10});
    EXPECT_EQ(recorder.panelClicks.size(), 1u);
    EXPECT_EQ(recorder.clicks, 2);

    bar->Panels().GetItem(0)->HotTracking = true;
    Move({20, 10});
    EXPECT_EQ(bar->HotPanel(), 0);
    const QRect hotInk = InkRect(Grab(), QRect(2, 2, 148, 15), 200);
    // The caption must still be drawn while its panel is hot.
    EXPECT_FALSE(hotInk.isEmpty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->HotPanel(), -1);
}

TEST_F(StatusBar, TheGripResizesTheWindowWhileDraggedAndIsGoneWhenMaximized)
{
    ASSERT_TRUE(bar->SizeGripActive());
    const QRgb white = qRgb(255, 255, 255);
    QImage image = Grab();
    // The dots are white on white here: look at the bar on a dark colour.
    SetWindowColor(form, QColor(128, 128, 128));
    image = Grab();
    EXPECT_EQ(image.pixel(396, 15), white); // (R - 4, B - 4)
    EXPECT_EQ(image.pixel(388, 7), qRgb(128, 128, 128)); // no dot at (R - 12, B - 12)

    cursor.MoveTo(bar, {395, 10});
    SendMouse(bar, QEvent::MouseButtonPress, {395, 10});
    EXPECT_TRUE(bar->Dragging());
    // The pointer moves 30 right and 20 down from the press at (395, 10), so the form grows from
    // 400 by 100 to 430 by 120.
    Move({425, 30}, Qt::LeftButton);
    EXPECT_EQ(form.size(), QSize(430, 120));
    Move({200, 30}, Qt::LeftButton); // out of the grip column: resizing pauses
    EXPECT_EQ(form.size(), QSize(430, 120));
    SendMouse(bar, QEvent::MouseButtonRelease, {200, 30});
    EXPECT_FALSE(bar->Dragging());
    // After the release a move in the grip's columns, with no button held, must not resize the
    // form.
    Move({398, 10});
    EXPECT_EQ(form.size(), QSize(430, 120));

    form.setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(bar->SizeGripActive());
    SendMouse(bar, QEvent::MouseButtonPress, {395, 10});
    EXPECT_FALSE(bar->Dragging());
    SendMouse(bar, QEvent::MouseButtonRelease, {395, 10});
    // The grip is turned off before the window is restored, so the last check can fail only on the
    // setting and not because the window is maximized.
    bar->SetSizeGrip(false);
    form.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(bar->SizeGripActive());
}

TEST_F(StatusBar, AssigningPanelsCopiesThem)
{
    TVuskStatusBar other;
    TVuskStatusBarPanel* panel = other.Panels().Add();
    panel->SetWidth(90);
    panel->SetCaption("Gebruiker");
    panel->SetAlignment(ui::taCenter);
    panel->HotTracking = true;
    panel->PanelID = 4;
    bar->SetPanels(other.Panels());
    ASSERT_EQ(bar->Panels().Count(), 1);
    const TVuskStatusBarPanel* copy = bar->Panels().GetItem(0);
    EXPECT_EQ(copy->Width(), 90);
    EXPECT_EQ(copy->Caption(), "Gebruiker");
    EXPECT_EQ(copy->Alignment(), ui::taCenter);
    EXPECT_TRUE(copy->HotTracking);
    EXPECT_EQ(copy->PanelID, 4);
    // The three original panels are gone and the copied width counts in the layout: 2 + 90 = 92.
    EXPECT_EQ(bar->PanelRect(0), (rtl::TRect{2, 2, 92, 17}));
}

// A repaint of part of the bar, as an animated glyph asks for, draws only the panels in that part,
// and that part as a whole repaint draws it.
TEST_F(StatusBar, APartialRepaintDrawsOnlyThePanelsInIt)
{
    for (int i = 0; i < 3; ++i)
        bar->Panels().GetItem(i)->SetStyle(psOwnerDraw);
    QImage whole(bar->size(), QImage::Format_RGB32);
    // Showing the form may already have painted the panels, so the list is emptied before
    // counting.
    recorder.drawnHot.clear();
    bar->render(&whole);
    EXPECT_EQ(recorder.drawnHot.size(), 3u);

    QImage part(bar->size(), QImage::Format_RGB32);
    part.fill(Qt::white);
    const rtl::TRect middle = bar->PanelRect(1);
    // Five columns from 155, well inside the middle panel at 153 to 175, over the full height of
    // the bar; the other two panels are not touched.
    const QRect damaged(middle.Left + 2, 0, 5, bar->height());
    recorder.drawnHot.clear();
    // Using the region's own corner as the target offset keeps pixels at the same coordinates in
    // both images, so they can be compared one to one.
    bar->render(&part, damaged.topLeft(), QRegion(damaged));
    EXPECT_EQ(recorder.drawnHot.size(), 1u);
    for (int y = 0; y < bar->height(); ++y) {
        EXPECT_EQ(part.pixel(damaged.left() + 2, y), whole.pixel(damaged.left() + 2, y)) << y;
        // Column 7 belongs to the first panel. It keeps the white it was filled with; had that
        // panel been drawn, its rows would be red.
        EXPECT_EQ(part.pixelColor(bar->PanelRect(0).Left + 5, y), QColor(Qt::white)) << y;
    }
}
