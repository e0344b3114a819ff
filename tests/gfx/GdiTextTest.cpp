/*
 * Checks text measuring, shortening with an ellipsis and menu captions by drawing into white
 * images and looking at the ink, or by comparing with Qt's own font metrics. The expected widths
 * are computed from the shared fonts at run time, so only a few fixed sizes and tolerances are
 * written down. Small tolerances allow for the gap between a glyph's advance and the ink it
 * leaves.
 */
#include "gfx/GdiMenu.h"
#include "gfx/GdiText.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Canvas.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "tests/gfx/Ink.h"

#include <gtest/gtest.h>

namespace {

// A negative first column means no ink and gives 0. Both end columns count, hence the 1: ink from
// column 3 to column 10 is 8 wide.
int InkWidth(const QImage& image)
{
    const auto [first, last] = InkColumns(image, 160);
    return first < 0 ? 0 : last - first + 1;
}

// What DrawStringEllipsis leaves in a `width` x 20 rectangle.
int EllipsisInk(const QString& text, int width)
{
    // The image is 40 pixels wider than the rectangle, so text running past the rectangle is
    // measured instead of being cut off by the image.
    QImage image = WhiteImage(width + 40, 20);
    QPainter painter(&image);
    DrawStringEllipsis(painter, QBrush(Qt::black), *G_Font8, QRectF(0, 0, width, 20), text, *G_StringFormat);
    painter.end();
    return InkWidth(image);
}

// Metrics are taken for an image, not the screen, so that the result follows the image's
// resolution.
double Advance(const QString& text)
{
    const QImage surface(1, 1, QImage::Format_RGB32);
    return QFontMetricsF(*G_Font8, &surface).horizontalAdvance(text);
}

} // namespace

TEST(SharedFonts, ArialServedByLiberationAtThePartsSizes)
{
    ASSERT_NE(G_Font8, nullptr);
    EXPECT_DOUBLE_EQ(G_Font8->pointSizeF(), 8.2);
    EXPECT_TRUE(G_Font8Bold->bold());
    EXPECT_DOUBLE_EQ(G_Font12Bold->pointSizeF(), 12);
    // QFontInfo tells which font was really matched, not which was asked for, so this fails on a
    // machine where Liberation Sans is not found.
    EXPECT_EQ(QFontInfo(*G_Font12).family(), "Liberation Sans");
    EXPECT_EQ(G_StringFormat->Flags, StringFormat::NoWrap);
    EXPECT_NEAR(G_TextHeight8, 13, 2);
}

TEST(GdiText, MeasuresFollowTheFontMetrics)
{
    const QString text = "Temperature";
    EXPECT_NEAR(MeasureTextWidth(text, false), Advance(text), 1.0);
    EXPECT_GT(MeasureTextWidth(text, true), MeasureTextWidth(text, false));
    QImage image = WhiteImage(10, 10);
    QPainter painter(&image);
    EXPECT_EQ(MeasureStringWidth(painter, text, false), MeasureTextWidth(text, false));
    EXPECT_EQ(MeasureTextWidthCeil(painter, *G_Font8, text), static_cast<int>(std::ceil(Advance(text))));
}

TEST(GdiText, EllipsisShortensToTheRectangle)
{
    const QString text = "Supply temperature";
    const int whole = static_cast<int>(Advance(text));
    EXPECT_NEAR(EllipsisInk(text, whole + 10), whole, 3) << "a text that fits is drawn whole";
    const int shortened = EllipsisInk(text, whole / 2);
    EXPECT_LE(shortened, whole / 2 + 1);
    // Shortening drops whole letters, so the ink may end before the edge. The lower bound allows a
    // gap as wide as the widest letter plus the dots, and 2 pixels more.
    EXPECT_GT(shortened, whole / 2 - Advance("W...") - 2) << shortened << " of " << whole;
    // Room for the three dots and at most one pixel more, so no letter can stay in front of them.
    const int dots = static_cast<int>(Advance("...")) + 1;
    EXPECT_NEAR(EllipsisInk("ABCDEF", dots), Advance("..."), 3) << "too narrow for any letter";
}

TEST(GdiText, EllipsisSetsFormatAndPainter)
{
    StringFormat format;
    QImage image = WhiteImage(50, 20);
    QPainter painter(&image);
    // Switched on first so that the check below can see the call turn it off. The format is
    // changed by the call as well, so a caller that passes a shared format finds it altered
    // afterwards.
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawStringEllipsis(painter, QBrush(Qt::black), *G_Font8, QRectF(0, 0, 50, 20), "x", format);
    EXPECT_EQ(format.LineAlignment, StringAlignment::Center);
    EXPECT_EQ(format.Trimming, StringTrimming::None);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
}

TEST(GdiMenu, NullItemRaisesAndOnlyTheFirstAmpersandGoes)
{
    QImage image = WhiteImage(200, 20);
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    EXPECT_THROW(DrawMenuItem(nullptr, canvas, {0, 0, 200, 20}, false), rtl::Exception);

    painter.end();
    // Each caption gets a fresh image, so whole pictures can be compared.
    const auto drawn = [](const QString& caption, bool selected) {
        QImage picture = WhiteImage(200, 20);
        QPainter p(&picture);
        ui::TCanvas c(p);
        QAction item(caption);
        DrawMenuItem(&item, c, {0, 0, 200, 20}, selected);
        return picture;
    };
    // Dropping the first ampersand turns "&Save && close" and "Save &&& close" into the same text.
    // One is drawn selected and the other not, so the equality also shows that selection does not
    // change the picture.
    const QImage accelerated = drawn("&Save && close", false);
    EXPECT_EQ(accelerated, drawn("Save &&& close", true)) << "both show \"Save && close\"";
    EXPECT_NE(accelerated, drawn("Save & close", false));
    EXPECT_EQ(accelerated.pixel(0, 0), qRgb(255, 255, 255)) << "the frame pixel is left alone";
}

TEST(StringFormat, ElidedTextFollowsFontWidthAndDevice)
{
    StringFormat format;
    format.Flags = StringFormat::NoWrap;
    format.Trimming = StringTrimming::EllipsisCharacter;
    const QImage screenLike(1, 1, QImage::Format_RGB32);
    QImage printerLike(1, 1, QImage::Format_RGB32);
    // 11811 dots per metre are 300 dpi (11811 * 0.0254 = 299.999), so the same point size takes
    // far more pixels than on the other image.
    printerLike.setDotsPerMeterX(11811);
    printerLike.setDotsPerMeterY(11811);
    QFont big(*G_Font8);
    big.setPointSizeF(14);
    const QString text = QStringLiteral("A long caption that does not fit");
    struct Case {
        const QFont* font;
        qreal width;
        const QImage* device;
    };
    // The same text again in another font, width or resolution must not reuse an earlier result.
    for (const auto& [font, width, device] : {Case{G_Font8, 60, &screenLike}, Case{G_Font8, 200, &screenLike},
                                              Case{&big, 60, &screenLike}, Case{G_Font8, 60, &printerLike},
                                              Case{G_Font8, 60, &screenLike}}) {
        // The expected width is worked out anew for each case. The last case repeats the first
        // after the font, width and device have all varied, so a result kept under too few of
        // these would show up here.
        const QFontMetricsF metrics(*font, device);
        const QRectF layout(0, 0, width, 20);
        const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
        EXPECT_DOUBLE_EQ(MeasureString(text, *font, layout, &format, device).width(),
                         metrics.boundingRect(layout, Qt::AlignLeft | Qt::AlignTop, shown).width())
            << font->pointSizeF() << " pt, " << width << " wide, " << device->logicalDpiX() << " dpi";
    }
}
