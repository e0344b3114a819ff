/*
 * Covers looking up pictures by resource name and drawing them with an opacity. Lookups hand out
 * pointers into a cache, so equal pointers prove that a request was answered from it and different
 * pointers that another entry was made. The drawing checks blend a white picture onto a black
 * target and read single pixels back.
 */
#include "gfx/DrawFunctions.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "platform/picture/VectorPicture.h"
#include "platform/rtl/Exceptions.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(ResourceImages, CachedByNameWithoutCaseAndBySize)
{
    const QImage* own = GetResourceImage("TEST_SQUARE", 0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->size(), QSize(16, 16));
    EXPECT_EQ(GetResourceImage("test_square", 0, 0), own);

    // A height of 0 follows from the width: the 16 x 16 square asked for at width 32 comes out 32
    // x 32.
    const QImage* scaled = GetResourceImage("TEST_SQUARE", 32, 0);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->size(), QSize(32, 32));
    EXPECT_NE(scaled, own);
    EXPECT_EQ(GetResourceImage("Test_Square", 32, 0), scaled);
    EXPECT_EQ(GetResourceImage("TEST_SQUARE", 16, 16)->size(), QSize(16, 16));
}

TEST(ResourceImages, SizedVariantIsPreferred)
{
    // 20 x 3 is far from the square's proportions, and the colour tells a picture stored for that
    // size from a scaled one.
    const QImage* variant = GetResourceImage("TEST_SQUARE", 20, 3);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->size(), QSize(20, 3));
    EXPECT_EQ(variant->pixel(10, 1), qRgb(255, 0, 0)) << "the red variant, not the blue square scaled";
}

TEST(ResourceImages, MissingNameIsLookedUpOnce)
{
    // Counted relative to the start, since other tests may have filled the cache already. The
    // failed lookup takes one entry itself, which answers the second call.
    const int before = ResourceImageCacheCount();
    EXPECT_EQ(GetResourceImage("NO_SUCH_GLYPH", 0, 0), nullptr);
    EXPECT_EQ(GetResourceImage("NO_SUCH_GLYPH", 0, 0), nullptr);
    EXPECT_EQ(ResourceImageCacheCount(), before + 1);
}

TEST(ResourceImages, MetafilesAreSvgPictures)
{
    picture::TVectorPicture* picture = GetResourceMetafile("gridbtn_corners");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->DefaultSize(), QSize(48, 24));
    EXPECT_EQ(GetResourceMetafile("GRIDBTN_CORNERS"), picture);
    EXPECT_EQ(GetResourceMetafile("NO_SUCH_PICTURE"), nullptr);
}

TEST(PngImages, LoadRaisesForMissingAndBlendKeepsOneShareOfBackground)
{
    QImage white;
    EXPECT_TRUE(LoadGraphicFromResource(white, "TEST_WHITE"));
    EXPECT_THROW(LoadGraphicFromResource(white, "NO_SUCH_GLYPH"), rtl::Exception);

    struct Case {
        int opacity;
        int srcX;
        int destWidth;
        int expectedAt1;
        int expectedAt5;
    };
    // The white picture is 4 pixels wide: columns past it keep the black background.
    for (const Case& c : {Case{255, 0, 4, 254, 0}, Case{0, 0, 4, 0, 0}, Case{255, 2, 8, 254, 0}}) {
        QImage target(8, 2, QImage::Format_RGB32);
        target.fill(Qt::black);
        QPainter p(&target);
        // The null check above comes first because the picture is passed on by pointer.
        DrawPngImage(&white, c.srcX, 0, p, {0, 0, c.destWidth, 2}, c.opacity);
        p.end();
        EXPECT_EQ(qRed(target.pixel(1, 0)), c.expectedAt1) << c.opacity;
        EXPECT_EQ(qRed(target.pixel(5, 0)), c.expectedAt5);
    }
    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    // A missing picture must be accepted and leave the painter usable for the next call.
    DrawPngImage(nullptr, 0, 0, p, {0, 0, 4, 1}, 255);
    DrawPngImageEx(&white, 0, 0, p, {0, 0, 4, 1}, 255, true);
    p.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0)) << "inverted white is black";
}

TEST(ResourceImages, GridButtonCornersHaveTheirLayout)
{
    // An ASSERT, so that a null pointer ends the test before the lines below read through it.
    ASSERT_NE(GridButtonCorners, nullptr);
    EXPECT_EQ(GridButtonCorners->size(), QSize(48, 24));
    EXPECT_EQ(qAlpha(GridButtonCorners->pixel(0, 0)), 0) << "outside the large top-left corner";
    EXPECT_EQ(qAlpha(GridButtonCorners->pixel(5, 5)), 255) << "inside it";
    EXPECT_EQ(qAlpha(GridButtonCorners->pixel(30, 20)), 0);
}
