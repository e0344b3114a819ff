/*
 * Paints a picture control and compares the rectangle of dark pixels with the one worked out by
 * hand. The fixture puts the control at (10, 10) in a host 20 pixels larger each way, and measured
 * rectangles are relative to the control. A bitmap and a vector picture take each other's place,
 * and the control frees what it holds unless ImageNotOwned is set. That flag therefore has to be
 * set before a picture from the stack or from the resource cache is handed over.
 */
#include "controls/BrakvelImage.h"
#include "gfx/ResourceImages.h"
#include "tests/controls/Pictures.h"
#include "tests/gfx/HostFixture.h"

#include "platform/picture/Metafile.h"
#include "platform/picture/SvgPicture.h"
#include "demo/plant/MetafileWriter.h"

#include <gtest/gtest.h>

using namespace bkv::controls;

namespace {

struct ImageFixture : HostFixture {
    ImageFixture(int w, int h) : HostFixture(w + 20, h + 20)
    {
        image = new TBrakvelImage(root);
        // Bounds are left, top, right and bottom, so the size is added to the 10 pixel offset.
        image->SetBounds({10, 10, 10 + w, 10 + h});
    }
    // Paints anew at each call, then looks at the control's own area only.
    QRect Ink() { return InkRect(Picture(), QRect(10, 10, image->GetWidth(), image->GetHeight())); }
    TBrakvelImage* image = nullptr;
};

TEST(Image, ProportionalPictureKeepsItsAspectAtTheTop)
{
    const QImage black = SolidImage(100, 50, Qt::black);
    struct Case {
        QSize control;
        QRect drawn;
    };
    // The smaller of the two scales wins and spare width is split. For 200 x 60 they are 2 and
    // 1.2, so the picture becomes 120 x 60 with (200 - 120) / 2 = 40 on the left; for 200 x 200 it
    // is 200 x 100, with the spare height left below.
    for (const Case& c : {Case{{200, 200}, {0, 0, 200, 100}}, Case{{200, 60}, {40, 0, 120, 60}},
                          Case{{50, 100}, {0, 0, 50, 25}}}) {
        ImageFixture f(c.control.width(), c.control.height());
        // The bitmap lives on the stack of the test, so the control must not delete it.
        f.image->ImageNotOwned = true;
        f.image->Proportional = true;
        f.image->SetImage(&black);
        f.image->Invalidate();
        EXPECT_EQ(f.Ink(), c.drawn) << c.control.width() << "x" << c.control.height();
    }
}

TEST(Image, NaturalSizeFollowsTheBoxAlignments)
{
    const QImage black = SolidImage(100, 40, Qt::black);
    struct Case {
        ui::TAlign h, v;
        QRect drawn;
    };
    // alNone centres: (300 - 100) / 2 = 100 across and (100 - 40) / 2 = 30 down. Right and bottom
    // leave the whole spare 200 and 60 in front.
    for (const Case& c : {Case{ui::alLeft, ui::alTop, {0, 0, 100, 40}}, Case{ui::alNone, ui::alNone, {100, 30, 100, 40}},
                          Case{ui::alRight, ui::alBottom, {200, 60, 100, 40}}}) {
        ImageFixture f(300, 100);
        f.image->ImageNotOwned = true;
        f.image->SetImage(&black);
        f.image->HAlign = c.h;
        f.image->VAlign = c.v;
        f.image->Invalidate();
        EXPECT_EQ(f.Ink(), c.drawn) << c.h;
    }
}

TEST(Image, ClientAreaTakesTheImageAspect)
{
    const QImage black = SolidImage(100, 50, Qt::black);
    ImageFixture f(200, 200);
    f.image->ImageNotOwned = true;
    f.image->SetImage(&black);
    // The client area is the largest 2:1 rectangle that fits: 200 x 100 here, and 40 x 20 once the
    // control is 100 x 20. With Proportional set it is the whole control again.
    EXPECT_EQ(f.image->GetClientRect(), (rtl::TRect{0, 0, 200, 100}));
    f.image->SetBounds({10, 10, 110, 30});
    EXPECT_EQ(f.image->GetClientRect(), (rtl::TRect{0, 0, 40, 20}));
    f.image->Proportional = true;
    EXPECT_EQ(f.image->GetClientRect(), (rtl::TRect{0, 0, 100, 20}));
}

TEST(Image, WiderImageGetsTheHorizontalBarThatScrollsIt)
{
    QImage wide = SolidImage(300, 80, Qt::white);
    wide.setPixel(299, 10, qRgb(0, 0, 0)); // a dark mark at the far right
    ImageFixture f(200, 100);
    f.image->ImageNotOwned = true;
    f.image->SetImage(&wide);
    f.image->SetScrollBars(ui::ssBoth);
    // Works out the bars. The image is 300 wide against 200, and its 80 rows still fit in the 88
    // left above the horizontal bar, so no vertical bar is needed.
    f.image->Realign();
    EXPECT_TRUE(f.image->HorzBar.Shown);
    EXPECT_FALSE(f.image->VertBar.Shown);
    EXPECT_EQ(f.image->HorzBar.TrackRect, (rtl::TRect{0, 88, 199, 100}));
    // The thumb takes the share of the track that the view has of the image: 199 * 199 / 300 =
    // 132.
    EXPECT_EQ(f.image->HorzBar.ThumbLength, 199 * 199 / 300);
    EXPECT_TRUE(f.Ink().isEmpty());
    // Scrolled by 100, the mark at 299 comes to 199, the last column of the control. The offset
    // stays in the bar and ScrollX does not change.
    f.image->HorzBar.Position = 100;
    f.image->ScrollChanged(1, 100);
    EXPECT_EQ(f.Ink(), QRect(199, 10, 1, 1));
    EXPECT_EQ(f.image->ScrollX, 0);
}

TEST(Image, VectorPictureScalesToTheWidthAndCachedOnesAreNeverFreed)
{
    // This picture belongs to the cache, so the control may only borrow it.
    picture::TVectorPicture* cached = GetResourceMetafile(QStringLiteral("glyph_logbook"));
    ASSERT_NE(cached, nullptr);
    const QImage black = SolidImage(10, 10, Qt::black);
    {
        // The inner scope destroys the control, so that the checks after it can show that the
        // cached picture survived.
        ImageFixture f(96, 130);
        f.image->ImageNotOwned = true;
        f.image->SetMetafile(cached);
        const QImage picture = f.Picture();
        KeepPicture(picture, QStringLiteral("image-vector"));
        EXPECT_EQ(f.image->MetafileHeader, QSize(90, 122));
        // The book lies 6 and 4 pixels inside the picture's own frame, drawn from (3, 0).
        EXPECT_EQ(InkRect(picture, QRect(10, 10, 96, 130), 250), QRect(3 + 6, 4, 78, 114));
        f.image->SetImage(&black);
        // Setting a bitmap lets go of the vector picture, and only the bitmap is painted from here
        // on.
        EXPECT_EQ(f.image->Metafile, nullptr);
        f.image->Invalidate();
        EXPECT_EQ(f.Ink(), QRect(0, 0, 10, 10));
    }
    // The cache still holds a sound picture; an owned one goes with the control.
    EXPECT_EQ(GetResourceMetafile(QStringLiteral("GLYPH_LOGBOOK")), cached);
    EXPECT_EQ(cached->DefaultSize(), QSize(90, 122));
    ImageFixture f(100, 100);
    // ImageNotOwned is left unset here, so the control takes the new picture over.
    f.image->SetMetafile(new picture::TSvgPicture(QString()));
    f.Picture(); // a picture without a size draws nothing
    f.image->SetImage(nullptr);
    EXPECT_EQ(f.image->Metafile, nullptr);
    EXPECT_TRUE(f.Ink().isEmpty());
}

TEST(Image, AMetafileScalesToTheWidthWhateverSizeItDeclares)
{
    // Placeable WMF bounds in units of an inch each and EMF bounds in pixels, from a picture
    // 2 x 1 up to ones far larger than any screen: all fill the control's width at their aspect.
    struct Case {
        fake::MetafileWriter::Format format;
        QRect bounds;
        int unitsPerInch;
    };
    for (const Case& c : {Case{fake::MetafileWriter::Wmf, QRect(0, 0, 200, 100), 96},
                          Case{fake::MetafileWriter::Wmf, QRect(-16000, -8000, 32000, 16000), 1},
                          Case{fake::MetafileWriter::Emf, QRect(0, 0, 200, 100), 96},
                          Case{fake::MetafileWriter::Emf, QRect(0, 0, 100000, 50000), 96}}) {
        fake::MetafileWriter writer(c.format, c.bounds, c.unitsPerInch);
        writer.Pen(5, 0, Qt::black);
        writer.Brush(0, Qt::black);
        writer.Select(0);
        // The two selections pick the pen and the brush just made, so the rectangle comes out
        // filled in black.
        writer.Select(1);
        writer.Rectangle(c.bounds);
        std::unique_ptr<picture::TMetafile> metafile = picture::TMetafile::Load(writer.Finish());
        ASSERT_NE(metafile, nullptr);
        EXPECT_LE(std::max(metafile->DefaultSize().width(), metafile->DefaultSize().height()), picture::TMetafile::MaxSide);
        ImageFixture f(206, 150);
        // The control becomes the owner, which is why the pointer is released.
        f.image->SetMetafile(metafile.release());
        // 3 pixels stay free on either side: 206 - 6 = 200 wide, and 100 high at 2:1.
        EXPECT_EQ(f.Ink(), QRect(3, 0, 200, 100)) << c.bounds.width() << " units wide";
    }
}

TEST(Image, TransparentImageLeavesWhatLiesBelow)
{
    ImageFixture f(60, 60);
    f.root->fill = Qt::darkBlue;
    f.root->Invalidate();
    // Without transparency the control covers the blue with white.
    EXPECT_EQ(f.Picture().pixel(30, 30), qRgb(255, 255, 255));
    f.image->SetTransparent(true);
    EXPECT_TRUE(f.image->Options.Contains(BrakvelControls::coTransparent));
    const QRgb below = f.Picture().pixel(30, 30); // dark blue under a white of alpha 1
    // White at alpha 1 of 255 adds about one step to each channel, hence the small tolerance
    // around dark blue, (0, 0, 128).
    EXPECT_LE(qRed(below), 2);
    EXPECT_NEAR(qBlue(below), 128, 2);
    EXPECT_EQ(f.image->KindCode, 31);
}

} // namespace
