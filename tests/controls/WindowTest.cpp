/*
 * Checks how TBrakvelWindow turns its frame, title bar and shadow into padding, what closes it,
 * and what it paints. The fixture places the window at (10, 10) of a host and feeds mouse and key
 * input through that host, so a point worked out inside the window needs 10 added on both axes.
 * Closing shows in two ways, a call of OnClose and a window that is no longer visible, and the
 * tests compare both. The last test also looks at TBrakvelInfoBox.
 */
#include "controls/BrakvelWindow.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

struct Closes : rtl::TObject {
    void Closed(rtl::TObject*) { ++count; }
    void Key(rtl::TObject*, std::uint16_t&, ui::TShiftState) { ++keys; }
    int count = 0;
    int keys = 0;
};

// A 200 x 150 window at (10, 10) of its host.
struct WindowFixture : HostFixture {
    explicit WindowFixture(bool closable = true) : HostFixture(260, 200)
    {
        window = new TBrakvelWindow(root);
        window->SetBounds({10, 10, 210, 160});
        window->Caption = QStringLiteral("Cel 4");
        // OnClose is what makes a window closable; without it neither the button area nor the keys
        // do anything.
        if (closable)
            window->OnClose = rtl::TNotifyEvent(&closes, &Closes::Closed);
        window->OnKeyDown = TKeyEvent(&closes, &Closes::Key);
    }
    // Left edge of the close area in window coordinates, counted back from the right. With no
    // shadow and a border of 2 it is 200 - 0 - 2 - 17 = 181; a shadow of 6 moves it to 175.
    int CloseLeft() const
    {
        return window->GetWidth() - window->ShadowSize - window->BorderWidth - 17;
    }
    TBrakvelWindow* window = nullptr;
    Closes closes;
};

rtl::TRect Paddings(const TBox& box)
{
    return {box.GetPaddingLeft(), box.GetPaddingTop(), box.GetPaddingRight(), box.GetPaddingBottom()};
}

TEST(Window, FrameTitleAndShadowBecomePadding)
{
    WindowFixture f;
    EXPECT_EQ(Paddings(*f.window), (rtl::TRect{2, 20, 2, 2}));
    EXPECT_EQ(f.window->GetClientRect(), (rtl::TRect{2, 20, 198, 148}));
    f.window->SetShadowSize(6);
    // The shadow adds to the border on the right and bottom: 2 + 6 = 8. Left and top keep their
    // values.
    EXPECT_EQ(Paddings(*f.window), (rtl::TRect{2, 20, 8, 8}));
    f.window->SetTitleHeight(1);
    // A title height of 1 is raised to 2, the width of the frame.
    EXPECT_EQ(f.window->TitleHeight, 2);
    EXPECT_EQ(Paddings(*f.window), (rtl::TRect{2, 2, 8, 8}));
    // Fractions pass unchanged.
    f.window->SetPaddingRight(TBoxSize::FractionOf(0.1));
    // A tenth of the width of 200 is 20. Border and shadow are not added to a fraction, or this
    // would be 28.
    EXPECT_EQ(f.window->GetPaddingRight(), 20);
    EXPECT_EQ(f.window->KindCode, 24);
}

TEST(Window, CloseButtonAreaEndsTwentyPixelsRightOfItsStart)
{
    struct Case {
        int shadow, dx, y;
        bool closes;
    };
    // Without a shadow the area's last columns lie beyond the window's own edge (c + 18).
    for (const Case& c : {Case{0, 18, 5, true}, Case{0, 0, 19, true}, Case{0, -1, 5, false}, Case{0, 10, 20, false},
                          Case{6, 20, 5, true}, Case{6, 21, 5, false}, Case{2, 20, 0, true}}) {
        WindowFixture f;
        f.window->SetShadowSize(c.shadow);
        // The area covers the columns 0 to 20 and the rows 0 to 19, so dx = 20 still closes and dx
        // = 21 does not.
        f.Click({10 + f.CloseLeft() + c.dx, 10 + c.y});
        EXPECT_EQ(f.closes.count, c.closes ? 1 : 0) << c.shadow << " " << c.dx << " " << c.y;
        EXPECT_EQ(f.window->Visible, !c.closes);
    }
    WindowFixture f(false);
    f.Click({10 + f.CloseLeft() + 5, 15});
    EXPECT_TRUE(f.window->Visible);
}

TEST(Window, CloseButtonTurnsHotUnderTheMouseOnly)
{
    WindowFixture f;
    f.Picture();
    f.Move({10 + f.CloseLeft() + 8, 18});
    EXPECT_TRUE(f.window->CloseHot);
    f.Move({100, 100});
    EXPECT_FALSE(f.window->CloseHot);
    // Makes the button hot again, so that the next move tests leaving the window and not just the
    // button.
    f.Move({10 + f.CloseLeft() + 8, 18});
    f.Move({250, 190}); // off the window altogether
    EXPECT_FALSE(f.window->CloseHot);

    WindowFixture plain(false);
    plain.Move({10 + plain.CloseLeft() + 8, 18});
    EXPECT_FALSE(plain.window->CloseHot);
}

TEST(Window, CloseKeysNeedATitleBarAndOnClose)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool closable;
        int title;
        bool closes;
    };
    for (const Case& c : {Case{Qt::Key_Escape, Qt::NoModifier, true, 20, true},
                          Case{Qt::Key_Backspace, Qt::NoModifier, true, 20, true},
                          Case{Qt::Key_F4, Qt::ControlModifier, true, 20, true},
                          Case{Qt::Key_F4, Qt::NoModifier, true, 20, false},
                          Case{Qt::Key_Escape, Qt::NoModifier, false, 20, false},
                          Case{Qt::Key_Escape, Qt::NoModifier, true, 1, false}}) {
        WindowFixture f(c.closable);
        f.window->SetTitleHeight(c.title);
        // A click on the body gives the window the focus, without which the key would not reach
        // it.
        f.Click({100, 100});
        ASSERT_EQ(f.host->FocusedControl, f.window);
        f.Stroke(c.key, c.modifiers);
        EXPECT_EQ(f.closes.count, c.closes ? 1 : 0) << c.key;
        EXPECT_EQ(f.window->Visible, !c.closes);
        if (c.closes) {
            // The hidden window gives up the focus to the root.
            EXPECT_EQ(f.host->FocusedControl, f.root);
        }
    }
}

TEST(Window, CtrlF4FromAChildClosesWithOneKeyEvent)
{
    WindowFixture f;
    auto* child = Child(f.window, {10, 10, 60, 40});
    // The child's bounds count from the client area: 10 + 2 + 10 = 22 across and 10 + 20 + 10 = 40
    // down, so this point hits it.
    f.Click({40, 50});
    ASSERT_EQ(f.host->FocusedControl, child);
    f.Stroke(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(f.closes.count, 1);
    // The key goes to the focused child and still reaches the window's OnKeyDown, once and not
    // twice.
    EXPECT_EQ(f.closes.keys, 1);
    EXPECT_FALSE(f.window->Visible);
}

TEST(Window, Pictures)
{
    WindowFixture f;
    f.window->SetShadowSize(6);
    Child(f.window, {10, 10, 60, 40}, QColor(0xE5, 0xE5, 0xE5));
    const QImage framed = f.Picture();
    KeepPicture(framed.copy(0, 0, 230, 170), QStringLiteral("window-shadow"));
    // Green title bar, white body, darker shadow beyond the frame, the child inside the frame.
    EXPECT_EQ(framed.pixel(60, 20), qRgb(146, 192, 31));
    EXPECT_EQ(framed.pixel(100, 120), qRgb(255, 255, 255));
    // With a shadow of 6 the frame ends at column 194 of 200, so this is the first shadow column.
    EXPECT_LT(qGray(framed.pixel(10 + 194, 100)), 245);
    EXPECT_EQ(framed.pixel(10 + 2 + 20, 10 + 20 + 20), qRgb(0xE5, 0xE5, 0xE5));

    HostFixture g(260, 200);
    auto* info = new TBrakvelInfoBox(g.root);
    info->SetBounds({10, 10, 250, 130});
    EXPECT_EQ(info->Caption, "Service berichten");
    EXPECT_EQ(info->KindCode, 33);
    ASSERT_NE(info->LogbookGlyph, nullptr);
    const QImage box = g.Picture();
    KeepPicture(box.copy(0, 0, 260, 140), QStringLiteral("infobox"));
    EXPECT_EQ(box.pixel(10 + 200, 10 + 32), qRgb(0xE5, 0xE5, 0xE5)) << "shaded band of the first row";
    EXPECT_EQ(box.pixel(10 + 200, 10 + 52), qRgb(255, 255, 255));
    // InkRect is empty when nothing is drawn in the area, so a rectangle that is not empty proves
    // that text is there.
    EXPECT_FALSE(InkRect(box, QRect(10 + 3, 10 + 30, 40, 20)).isEmpty()) << "the row's text on its band";
    EXPECT_FALSE(InkRect(box, QRect(10 + 220, 10 + 100, 16, 16), 200).isEmpty()) << "the logbook glyph";
}

} // namespace
