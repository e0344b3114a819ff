/*
 * Checks the canvas that draws through a QPainter: which tools it makes and when, where text and
 * shapes land, and how images and fonts are kept. Most tests paint on a small white image and then
 * read its pixels, ending the painter first so that the image is free to be read. Tools fetched
 * from the canvas are used in place, while fonts from create_font and images from LoadCanvasImage
 * are held in a unique_ptr by the caller.
 */
#include "gfx/GdiCanvas.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "tests/gfx/Ink.h"

#include <gtest/gtest.h>

using namespace bkv::gfx;

namespace {

// Counts what the accessors make, to show which objects come lazily.
class CountingCanvas : public gdiplus_canvas_t {
public:
    using gdiplus_canvas_t::gdiplus_canvas_t;
    // Records the arguments and passes them on, so the canvas gets a real font and the test sees
    // what was asked for.
    font_t* create_font(const QString& name, double size, int style) override
    {
        ++fonts;
        lastName = name;
        lastSize = size;
        lastStyle = style;
        return gdiplus_canvas_t::create_font(name, size, style);
    }
    int fonts = 0;
    QString lastName;
    double lastSize = 0;
    // Starts at -1 because 0 is a style the canvas does ask for, so a call that never came shows
    // up.
    int lastStyle = -1;
};

} // namespace

TEST(Canvas, BrushAndPenAtOnceFontOnFirstUseAsHelvetica)
{
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    CountingCanvas canvas(painter);
    EXPECT_TRUE(canvas.has_brush());
    EXPECT_TRUE(canvas.has_pen());
    // Has to be asked before font() is called, since that call creates the font.
    EXPECT_FALSE(canvas.has_font());
    EXPECT_EQ(canvas.brush()->color(), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pen()->color(), 0xFF000000u);

    font_t* font = canvas.font();
    EXPECT_EQ(canvas.font(), font);
    EXPECT_EQ(canvas.fonts, 1);
    EXPECT_EQ(canvas.lastName, "Helvetica");
    EXPECT_DOUBLE_EQ(canvas.lastSize, 11.55);
    EXPECT_EQ(canvas.lastStyle, 0);
    EXPECT_EQ(font->color(), 0xFF000000u);
    const QFont& native = *static_cast<gdiplus_font_t*>(font)->native;
    // The point size is three quarters of the canvas size: 11.55 * 0.75 = 8.6625.
    EXPECT_DOUBLE_EQ(native.pointSizeF(), 11.55 * 0.75);
    // QFontInfo names the family actually matched, not the one requested, so this check depends on
    // the fonts installed where the test runs.
    EXPECT_EQ(QFontInfo(native).family(), "Liberation Sans");
}

TEST(Canvas, LayoutFlagsCountOnlyWithTheLayoutBit)
{
    struct Case {
        int flags;
        bool centred;
    };
    // 0x01 lacks the 0x20 bit and is ignored. 0x21 centres. 0x23 also carries 0x02, which sends
    // the text to the far edge.
    for (const Case& c : {Case{0x01, false}, Case{0x21, true}, Case{0x23, false}}) {
        QImage image = WhiteImage(200, 20);
        QPainter painter(&image);
        gdiplus_canvas_t canvas(painter);
        EXPECT_EQ(canvas.draw_text("ab", rect_t(0, 0, 200, 20), c.flags), 20);
        painter.end();
        const auto [first, last] = InkColumns(image);
        // Without this a negative column, from an image with no ink, would pass the "less than 5"
        // check below.
        ASSERT_GE(first, 0);
        if (c.flags == 0x01)
            EXPECT_LT(first, 5) << "top-left without 0x20";
        else if (c.centred)
            EXPECT_NEAR((first + last) / 2.0, 100, 3);
        else
            EXPECT_GT(last, 190) << "far wins over centre";
    }
}

TEST(Canvas, FirstDrawTextReturnsTheLaidOutWidth)
{
    QImage image = WhiteImage(200, 20);
    QPainter painter(&image);
    gdiplus_canvas_t canvas(painter);
    const int width = canvas.draw_text("Hello", rect_t(0, 0, 200, 20));
    EXPECT_EQ(width, canvas.text_width("Hello"));
    EXPECT_NEAR(width, 28, 4);
}

TEST(Canvas, FillRectHasHardEdgesAndKeepsSmoothing)
{
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    // Smoothing is turned on first, so the test can tell whether fill_rect restores the hint or
    // merely leaves it off.
    painter.setRenderHint(QPainter::Antialiasing, true);
    gdiplus_canvas_t canvas(painter);
    canvas.brush()->set_color(0xFF0000FF);
    // The last two numbers are a width and a height: the fill covers 2 to 4, and pixel 5 is the
    // first one outside.
    canvas.fill_rect(rect_t(2, 2, 3, 3));
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(4, 4), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(Canvas, DrawRectStaysInsideAndLinesUseThePen)
{
    QImage image = WhiteImage(20, 20);
    QPainter painter(&image);
    gdiplus_canvas_t canvas(painter);
    // The outline lies within its five pixels, 10 to 14, so the far corner is at 14 and not at 15.
    canvas.draw_rect(rect_t(10, 10, 5, 5));
    // An array needs at least one element; the count of 0 is what tells the call to draw nothing.
    const point_t none[1] = {};
    canvas.draw_polyline(none, 0);
    painter.end();
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(14, 14), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
}

TEST(Canvas, ImagesCachedByNameAloneAndCaseSensitively)
{
    QImage image = WhiteImage(4, 4);
    QPainter painter(&image);
    gdiplus_canvas_t canvas(painter);
    // The cache is reached through static calls and may already hold images, so the test compares
    // with the count found here.
    const int before = ImageCache::Count();
    image_t* first = canvas.get_image("TEST_SQUARE", 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 16);
    EXPECT_EQ(canvas.get_image("TEST_SQUARE", 32, 32), first) << "the name alone is the key";
    // Only a width is given, and the height comes out as 8 as well.
    image_t* other = canvas.get_image("test_square", 8, 0);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->height(), 8);
    EXPECT_EQ(canvas.get_image("NO_SUCH_GLYPH", 0, 0), nullptr);
    EXPECT_EQ(ImageCache::Count(), before + 2) << "a miss adds nothing";

    std::unique_ptr<image_t> duplicate(LoadCanvasImage("TEST_SQUARE", 0, 0));
    // Add takes the pointer by reference, so a refused image still belongs to the caller and is
    // freed here.
    EXPECT_FALSE(ImageCache::Add("TEST_SQUARE", duplicate));
    EXPECT_NE(duplicate, nullptr) << "the caller keeps a refused image";
}

TEST(Canvas, FontSizeChangesOnlyWithRealize)
{
    QImage image = WhiteImage(4, 4);
    QPainter painter(&image);
    gdiplus_canvas_t canvas(painter);
    auto* font = static_cast<gdiplus_font_t*>(canvas.font());
    font->name = "Arial";
    // Name, size and styles are only noted at first. The native font keeps its 8.6625 points until
    // realize(), which then gives 20 * 0.75 = 15.
    font->set_size(20);
    EXPECT_DOUBLE_EQ(font->native->pointSizeF(), 11.55 * 0.75);
    font->styles = {1};
    font->realize();
    EXPECT_DOUBLE_EQ(font->native->pointSizeF(), 15);
    EXPECT_TRUE(font->native->bold());

    std::unique_ptr<font_t> bold(canvas.create_font("Arial", 12, 1));
    EXPECT_TRUE(static_cast<gdiplus_font_t*>(bold.get())->native->bold());
    EXPECT_EQ(bold->color(), 0xFF000000u);
    // The colour differs from the default black, so the assignment that follows can be seen to
    // copy it while leaving the size at 20, not 12.
    bold->set_color(0xFF00FF00);
    *font = *bold;
    EXPECT_EQ(font->color(), 0xFF00FF00u);
    EXPECT_DOUBLE_EQ(font->size(), 20) << "the size stays";
}
