/*
 * Checks three kinds of button by clicking, hovering and reading pixels from a rendered picture.
 * Click tests count calls of OnClick and watch the modal result of the window around the button.
 * Drawing tests search part of the picture for ink or compare single pixels. Bounds are given as
 * left, top, right and bottom, so {10, 10, 90, 34} is 80 pixels wide and 24 high.
 */
#include "controls/BrakvelButton.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

struct Clicks : rtl::TObject {
    void Clicked(rtl::TObject*) { ++count; }
    int count = 0;
};

TEST(Button, DisabledButtonEndsModalDialogWithoutClick)
{
    QDialog dialog;
    auto* root = new TestControl(nullptr);
    // Lives on the stack with the dialog as its parent. It is declared after the dialog and so
    // destroyed first, which removes it from the dialog's children before the dialog would delete
    // them.
    TBrakvelUIHost host(&dialog, root);
    dialog.resize(200, 100);
    host.resize(200, 100);
    auto* button = new TButton(root);
    button->SetBounds({10, 10, 90, 34});
    button->SetEnabled(false);
    button->ModalResult = ui::mrOk;
    Clicks clicks;
    button->OnClick = rtl::TNotifyEvent(&clicks, &Clicks::Clicked);
    // Waits for the event loop that exec() starts, as the click must arrive while the dialog is
    // modal.
    QTimer::singleShot(0, &host, [&host] {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(40, 20), host.mapToGlobal(QPointF(40, 20)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&host, &e);
        }
    });
    // If the click fails to close the dialog, this ends it with 99 and the test fails instead of
    // hanging.
    QTimer::singleShot(2000, &dialog, [&dialog] { dialog.done(99); });
    EXPECT_EQ(dialog.exec(), ui::mrOk);
    EXPECT_EQ(clicks.count, 0);
    delete root;
}

TEST(Button, EveryClickWritesTheResultAndFiresOnClickWhenEnabled)
{
    HostFixture f(200, 100);
    auto* button = new TButton(f.root);
    button->SetBounds({10, 10, 90, 34});
    Clicks clicks;
    button->OnClick = rtl::TNotifyEvent(&clicks, &Clicks::Clicked);
    // The 7 is a marker. The button's own result was never set, so a click has to overwrite the
    // marker with mrNone; the second round shows that this happens on every click and not just the
    // first.
    ui::SetModalResult(f.host.get(), 7);
    f.Click({40, 20});
    EXPECT_EQ(ui::ModalResult(f.host.get()), ui::mrNone);
    EXPECT_EQ(clicks.count, 1);
    ui::SetModalResult(f.host.get(), 7);
    f.Click({40, 20});
    EXPECT_EQ(ui::ModalResult(f.host.get()), ui::mrNone);
    EXPECT_EQ(clicks.count, 2);
    // A click beside it reaches neither.
    f.Click({150, 80});
    EXPECT_EQ(clicks.count, 2);
    EXPECT_EQ(button->KindCode, 11);
}

TEST(Button, LongCaptionIsShortenedToFitInsideTheButton)
{
    HostFixture f(200, 60);
    auto* button = new TButton(f.root);
    button->SetBounds({10, 10, 90, 34});
    // The dotted outline would count as ink and hide where the text ends.
    button->ShowBorder = false;
    button->SetCaption(QStringLiteral("Instellingenoverzicht"));
    const QImage picture = f.Picture();
    KeepPicture(picture.copy(10, 10, 80, 24), QStringLiteral("button-ellipsis"));
    // The text ends in dots: the last six columns of ink hold nothing taller than a dot.
    const QRect ink = InkRect(picture, QRect(10, 10, 80, 24), 160);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.right(), 79);
    // InkRect answers relative to the area it searched, hence the 10 added back. If the ink ends
    // at column 70, the area covers picture columns 75 to 80, the last six with ink.
    const QRect tail = InkRect(picture, QRect(10 + ink.right() - 5, 10, 6, 24), 160);
    EXPECT_LE(tail.height(), 3);
    // Proves that real letters were drawn, since a row of dots alone would pass the check above.
    EXPECT_GE(ink.height(), 8);
}

TEST(Button, HotShapeCoversTheControlAndTheNormalOneIsInset)
{
    HostFixture f(200, 60);
    auto* button = new TButton(f.root);
    button->SetBounds({10, 10, 90, 34});
    // The lowest byte of a TColor is red, the opposite of a QRgb, so expected values go through
    // Rgb().
    button->BackgroundColor = 0x0000FF; // red shows where no shape lies
    button->SetCaption(QStringLiteral("OK"));
    QImage normal = f.Picture();
    // One pixel inside the left edge the background still shows, while ten pixels in lies on the
    // shape. When hot, both points have the fill colour.
    EXPECT_EQ(normal.pixel(11, 22), Rgb(0x0000FF));
    EXPECT_EQ(normal.pixel(20, 22), Rgb(rtl::clWhite));
    f.Move({40, 22});
    ASSERT_TRUE(button->IsHot());
    const QImage hot = f.Picture();
    EXPECT_EQ(hot.pixel(11, 22), Rgb(button->HotColor));
    EXPECT_EQ(hot.pixel(20, 22), Rgb(button->HotColor));
    KeepPicture(normal.copy(10, 10, 80, 24), QStringLiteral("button-normal"));
    KeepPicture(hot.copy(10, 10, 80, 24), QStringLiteral("button-hot"));

    // The dotted outline runs along the inset shape's top edge, and only while ShowBorder is set.
    const auto outlineDots = [](const QImage& picture) {
        // Counts the dark pixels along one line, three pixels below the button's top edge; the
        // comparison adds 1 or 0.
        int dots = 0;
        for (int x = 20; x < 78; ++x)
            dots += qGray(picture.pixel(x, 13)) < 200;
        return dots;
    };
    // Leaving the button brings back the inset shape that the outline belongs to.
    f.Move({150, 50});
    EXPECT_GT(outlineDots(f.Picture()), 5);
    button->ShowBorder = false;
    // Setting the field does not repaint by itself.
    button->Invalidate();
    EXPECT_EQ(outlineDots(f.Picture()), 0);
    button->SetEnabled(false);
    KeepPicture(f.Picture().copy(10, 10, 80, 24), QStringLiteral("button-disabled"));
}

TEST(Button, ImagePlacementFollowsTheAlignments)
{
    // The buttons keep a pointer to this image, so it is declared outside the loop and outlives
    // them.
    const QImage black = SolidImage(16, 16, Qt::black);
    struct Case {
        ui::TAlign h, v;
        QRect ink;
    };
    // The button is 20 pixels square and the image 16, which leaves 4 to share out: centred gives
    // 2, right and bottom give 4, left and top give 0.
    for (const Case& c : {Case{ui::alNone, ui::alNone, {2, 2, 16, 16}}, Case{ui::alRight, ui::alBottom, {4, 4, 16, 16}},
                          Case{ui::alLeft, ui::alTop, {0, 0, 16, 16}}}) {
        HostFixture f(60, 40);
        auto* button = new TBrakvelImgButton(f.root);
        button->SetLeft(10);
        button->SetTop(10);
        button->ShowBorder = false;
        button->Image = &black;
        button->ImageHAlign = c.h;
        button->ImageVAlign = c.v;
        EXPECT_EQ(InkRect(f.Picture(), QRect(10, 10, 20, 20)), c.ink) << c.h;
        EXPECT_EQ(button->GetWidth(), 20);
        EXPECT_EQ(button->KindCode, 12);
    }
}

TEST(Button, DisabledImageIsDarkenedAsWellAsFaded)
{
    const QImage white = SolidImage(16, 16, Qt::white);
    HostFixture f(60, 40);
    auto* button = new TBrakvelImgButton(f.root);
    button->SetLeft(10);
    button->SetTop(10);
    button->Color = 0x00FFFF; // yellow behind the picture
    button->ShowBorder = false;
    button->Image = &white;
    EXPECT_EQ(f.Picture().pixel(20, 20), qRgb(255, 255, 255));
    button->SetEnabled(false);
    const QRgb dim = f.Picture().pixel(20, 20);
    // White at 100/255 over yellow: the blue channel, 0 below, is the picture's share alone.
    EXPECT_NEAR(qBlue(dim), 255 * 100 / 255 * 100 / 255, 3);
    EXPECT_NEAR(qRed(dim), qBlue(dim) + 255 * 155 / 255, 3);
}

TEST(Button, OptionsButtonShowsItsGlyphAndTheHotGlyph)
{
    HostFixture f(60, 40);
    auto* button = new TBrakvelOptionsButton(f.root);
    button->SetTop(10);
    ASSERT_NE(button->Image, nullptr);
    ASSERT_NE(button->HotImage, nullptr);
    EXPECT_EQ(button->Image->size(), QSize(20, 3));
    EXPECT_EQ(button->KindCode, 14);
    // No left position was set: (60 - 20) / 2 = 20.
    EXPECT_EQ(button->GetLeft(), 20); // centred in the parent
    const QImage normal = f.Picture();
    button->ShowBorder = false;
    button->Invalidate();
    const QRect glyph = InkRect(f.Picture(), QRect(20, 10, 20, 20), 230);
    EXPECT_EQ(glyph.top(), 9); // (20 - 3 + 1) / 2
    EXPECT_EQ(glyph.bottom(), 11);
    // The point is the middle of the button, on the second of the glyph's three lines, so it
    // samples the glyph itself.
    f.Move({30, 20});
    const QImage hot = f.Picture();
    KeepPicture(normal.copy(20, 10, 20, 20).scaled(80, 80), QStringLiteral("options-normal"));
    KeepPicture(hot.copy(20, 10, 20, 20).scaled(80, 80), QStringLiteral("options-hot"));
    EXPECT_EQ(hot.pixel(30, 20), qRgb(255, 255, 255)); // the white dot on the hot fill
}

} // namespace
