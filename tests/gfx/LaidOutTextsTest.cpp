/*
 * Compares text drawn from kept layouts, pixel by pixel, with reference drawing by QPainter or
 * DrawString. Drawn runs a callback on a white image with a given font, resolution and angle, so
 * two pictures made with the same settings can differ only through their callbacks. The tests loop
 * over fonts, resolutions, texts, boxes and alignments. The cases for DrawLaidOutText and
 * TCanvas::DrawText are drawn twice, which covers both the first layout and its reuse, while
 * DrawStringIfFits must also report whether it drew.
 */
#include "platform/ui/LaidOutTexts.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"
#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A picture of one text drawn by `draw` into a box, on a device of the given resolution, with the
// painter moved (and turned) as a control's painter may be.
QImage Drawn(const std::function<void(QPainter&)>& draw, const QFont& font, int dotsPerMeter, qreal angle,
             Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    QImage image(160, 90, QImage::Format_RGB32);
    // A font sized in points takes its pixel size from the device's resolution, so this has to be
    // set before the painter is opened.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half pixel would expose a layout that is placed only at whole pixels.
    painter.translate(20.5, 10);
    // Turns about the moved origin. At 90 degrees the text runs down the image and the box extends
    // to the left: one 22 high reaches x = 20.5 - 22 = -1.5.
    painter.rotate(angle);
    painter.setFont(font);
    painter.setLayoutDirection(direction);
    painter.setPen(QColor(0x20, 0x40, 0x80));
    draw(painter);
    return image;
}

TEST(LaidOutTexts, DrawExactlyAsThePainterDoesAndAgainFromTheKeptLayout)
{
    QFont bold(*G_Font8);
    bold.setBold(true);
    bold.setPointSizeF(14);
    QFont underlined(*G_Font8);
    underlined.setUnderline(true);
    // Each text stresses something else: spaces at either end, wrapping, both kinds of line break,
    // a tab, an ampersand, right-to-left letters mixed with digits, and no text at all.
    const QString texts[] = {QStringLiteral("21.5 °C"), QStringLiteral("trailing  "), QStringLiteral("  leading"),
        QStringLiteral("A caption that wraps over more than one line of the box"),
        QStringLiteral("two\nlines\r\nthree"), QStringLiteral("tab\tbed"), QStringLiteral("Kas 1 & 2"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD 21 "), QString()};
    // An ordinary cell, a box at a fractional position and only 9 high, an empty box, and one with
    // room for several lines.
    const QRectF boxes[] = {QRectF(0, 0, 96, 22), QRectF(1.5, 2.25, 40, 9), QRectF(0, 0, 0, 0), QRectF(3, 1, 120, 70)};
    const int alignments[] = {Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignBottom, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom,
        Qt::AlignLeft | Qt::AlignVCenter};
    const int extras[] = {
        0, Qt::TextWordWrap, Qt::TextDontClip, Qt::TextWordWrap | Qt::TextDontClip, Qt::TextSingleLine};
    struct Device {
        const QFont* Font;
        int DotsPerMeter;
        qreal Angle;
        // Auto takes the direction from the text; the last two devices below force one, which also
        // changes what left and right alignment mean.
        Qt::LayoutDirection Direction = Qt::LayoutDirectionAuto;
    };
    // 3780 dots per metre are about 96 per inch (3780 × 0.0254) and 11811 about 300, so the same
    // point size is laid out at two pixel sizes.
    const Device devices[] = {
        {G_Font8, 3780, 0}, {&bold, 3780, 0}, {G_Font8, 11811, 0}, {&bold, 3780, 90}, {&underlined, 3780, 0},
        {G_Font8, 3780, 0, Qt::LeftToRight}, {G_Font8, 3780, 0, Qt::RightToLeft}};
    int compared = 0;
    for (const Device& device : devices)
        for (const QString& text : texts)
            for (const QRectF& box : boxes)
                for (int alignment : alignments)
                    for (int extra : extras) {
                        const int flags = alignment | extra;
                        const QImage expected = Drawn([&](QPainter& g) { g.drawText(box, flags, text); }, *device.Font,
                            device.DotsPerMeter, device.Angle, device.Direction);
                        // Twice: laid out, then from the kept layout.
                        for (int round = 0; round < 2; ++round) {
                            const QImage drawn = Drawn([&](QPainter& g) { DrawLaidOutText(g, box, flags, text); },
                                *device.Font, device.DotsPerMeter, device.Angle, device.Direction);
                            // A fatal check, so the first difference ends the test instead of
                            // repeating itself through thousands of cases.
                            ASSERT_EQ(drawn, expected)
                                << '"' << text.toStdString() << "\" in " << box.width() << 'x' << box.height() << " at "
                                << box.x() << ',' << box.y() << ", flags " << std::hex << flags << std::dec << ", "
                                << device.DotsPerMeter << " dots/m, turned " << device.Angle << ", round " << round;
                        }
                        ++compared;
                    }
    // Seven devices, nine texts, four boxes, six alignments and five extras make 7560 cases.
    // Adding an entry to one of the lists means changing its factor here.
    EXPECT_EQ(compared, 7 * 9 * 4 * 6 * 5);
}

TEST(LaidOutTexts, TextsStayRightWhileOlderOnesAreDropped)
{
    const QRectF box(0, 0, 96, 22);
    // Gives a different text for each number, such as "42.5 °C" for 42.
    const auto text = [](int i) { return QStringLiteral("%1.5 °C").arg(i); };
    const auto same = [&](int i) {
        return Drawn([&](QPainter& g) { DrawLaidOutText(g, box, Qt::AlignRight | Qt::AlignVCenter, text(i)); },
                     *G_Font8, 3780, 0) ==
               Drawn([&](QPainter& g) { g.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text(i)); }, *G_Font8,
                     3780, 0);
    };
    // Far more texts than are kept, with the first ones asked for again on the way.
    for (int i = 0; i < 6000; ++i) {
        // One pixel is enough, because this loop is about filling the store of layouts and not
        // about the picture.
        QImage image(1, 1, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawLaidOutText(painter, box, Qt::AlignRight | Qt::AlignVCenter, text(i));
        // Asks again for one of the first hundred texts, for example number 96 when i is 4096, so
        // those stay in use while the others are drawn once and grow old.
        DrawLaidOutText(painter, box, Qt::AlignRight | Qt::AlignVCenter, text(i % 100));
    }
    // Covers the repeated texts (0 and 99), the first one not repeated (100), some from the middle
    // and the last. Whether a layout was kept or has to be made again, the picture must be the
    // same.
    for (int i : {0, 99, 100, 2047, 2048, 4096, 5999})
        EXPECT_TRUE(same(i)) << i;
}

TEST(LaidOutTexts, ANoPenDrawsNothing)
{
    const QImage blank = Drawn([](QPainter&) {}, *G_Font8, 3780, 0);
    EXPECT_EQ(Drawn(
                  [](QPainter& g) {
                      // Drawn has already set a coloured pen, so it has to be taken away inside
                      // the callback.
                      g.setPen(Qt::NoPen);
                      DrawLaidOutText(g, QRectF(0, 0, 96, 22), Qt::AlignLeft, QStringLiteral("21.5"));
                  },
                  *G_Font8, 3780, 0),
        blank);
}

// A grid cell's text through the canvas: shortened and laid out once, then drawn from what is kept,
// the picture and the reported height as the painter gives them for the shortened text; also in
// cells just as wide as the text and one pixel narrower, where whether it is shortened turns.
TEST(LaidOutTexts, CanvasCellTextsDrawAsThePainterDoes)
{
    const QString texts[] = {QStringLiteral("21.5 °C"), QStringLiteral("A caption far too long for the cell"),
        QStringLiteral("trailing  "), QStringLiteral("two\nlines"), QStringLiteral("Kas 1 & 2"),
        QStringLiteral("soft\u00ADhyphen"), QString()};
    // The last of these cells is a single pixel wide, so hardly anything of a text can remain in
    // it.
    const rtl::TRect fixedCells[] = {{3, 2, 99, 19}, {0, 0, 30, 16}, {5, 1, 6, 17}};
    const unsigned alignments[] = {ui::DT_LEFT, ui::DT_CENTER, ui::DT_RIGHT};
    // DT_NOPREFIX keeps "&" as a plain character. The Qt side needs no flag for that, since
    // drawText treats "&" specially only with TextShowMnemonic.
    constexpr unsigned CellFlags = ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_END_ELLIPSIS | ui::DT_NOPREFIX;
    constexpr int QtCellFlags = Qt::AlignVCenter;
    // Must keep the order of the list above, because one index picks from both.
    const int qtAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int dotsPerMeter : {3780, 11811})
        for (int bold = 0; bold < 2; ++bold)
            for (const QString& text : texts) {
                ui::TFont font;
                font.Style = bold ? ui::fsBold : 0;
                font.Color = rtl::clBlack;
                std::vector<rtl::TRect> cells(std::begin(fixedCells), std::end(fixedCells));
                QImage device(1, 1, QImage::Format_RGB32);
                device.setDotsPerMeterX(dotsPerMeter);
                device.setDotsPerMeterY(dotsPerMeter);
                // Measured for the device's resolution and rounded up to whole pixels, with the
                // line break as a space because a cell has a single line.
                const int whole = static_cast<int>(
                    std::ceil(QFontMetricsF(font.ToQFont(), &device).horizontalAdvance(QString(text).replace('\n', ' '))));
                // If the text needs 40 pixels, the cells run from 2 to 42 and from 2 to 41. The
                // empty text gives widths 0 and -1, so a cell whose right edge lies before its
                // left one is drawn too.
                for (int width : {whole, whole - 1})
                    cells.push_back({2, 1, 2 + width, 18});
                for (const rtl::TRect& cell : cells)
                    for (int a = 0; a < 3; ++a) {
                        const QRect area(cell.Left, cell.Top, cell.Right - cell.Left, cell.Bottom - cell.Top);
                        int expectedHeight = 0;
                        const QImage expected = Drawn(
                            [&](QPainter& g) {
                                // Shortened with the metrics of the painter's own device; metrics
                                // for another resolution could cut at a different character.
                                const QString shown =
                                    QFontMetrics(font.ToQFont(), g.device())
                                        .elidedText(QString(text).replace('\n', ' '), Qt::ElideRight, area.width());
                                // The canvas is expected to keep the text inside its cell, so the
                                // reference is clipped to it.
                                g.setClipRect(area);
                                g.setFont(font.ToQFont());
                                g.setPen(Qt::black);
                                QRect drawn;
                                // Fills in the rectangle the text took, whose height is what the
                                // canvas has to report.
                                g.drawText(area, QtCellFlags | qtAlignments[a], shown, &drawn);
                                expectedHeight = drawn.height();
                            },
                            *G_Font8, dotsPerMeter, 0);
                        for (int round = 0; round < 2; ++round) {
                            int height = -1;
                            const QImage drawn = Drawn(
                                [&](QPainter& g) {
                                    ui::TCanvas canvas(g);
                                    canvas.Font = font;
                                    rtl::TRect r = cell;
                                    height = canvas.DrawText(text, r, CellFlags | alignments[a]);
                                },
                                *G_Font8, dotsPerMeter, 0);
                            ASSERT_EQ(drawn, expected)
                                << '"' << text.toStdString() << "\" in " << area.width() << " wide, alignment " << a
                                << ", bold " << bold << ", " << dotsPerMeter << " dots/m, round " << round;
                            EXPECT_EQ(height, expectedHeight);
                        }
                    }
            }
}

// Whether a cell's text fits is read from the layout its drawing keeps: drawn as DrawString draws
// it when its measured width fits, nothing drawn when one pixel less is room, and no answer where
// that layout cannot tell.
TEST(LaidOutTexts, DrawStringIfFitsGoesByTheMeasuredWidth)
{
    QFont bold(*G_Font8);
    bold.setBold(true);
    StringFormat format;
    format.Flags = StringFormat::NoWrap | StringFormat::NoClip;
    format.LineAlignment = StringAlignment::Center;
    format.Trimming = StringTrimming::None;
    // Same format but without NoClip, so both clipped and unclipped drawing are compared.
    StringFormat clipped = format;
    clipped.Flags = StringFormat::NoWrap;
    const QRectF cell(2, 3, 60, 18);
    const QBrush brush(QColor(0x20, 0x40, 0x80));
    for (const QFont* font : {G_Font8, &bold})
        for (int dotsPerMeter : {3780, 11811})
            for (const StringFormat* used : {&format, &clipped})
                for (const QString& text : {QStringLiteral("21.5 °C"), QStringLiteral("A caption far too long for the cell"),
                         QStringLiteral("trailing  "), QStringLiteral("  leading"), QString()}) {
                    QImage device(1, 1, QImage::Format_RGB32);
                    device.setDotsPerMeterX(dotsPerMeter);
                    device.setDotsPerMeterY(dotsPerMeter);
                    // The huge area keeps the layout from limiting the width, and the device has
                    // the same resolution as the pictures, so the width holds for them.
                    const qreal width = MeasureString(text, *font, QRectF(0, 0, 100000, 100000), used, &device).width();
                    const QImage expected = Drawn([&](QPainter& g) { DrawString(g, text, *font, cell, used, brush); },
                        *font, dotsPerMeter, 0);
                    const QImage blank = Drawn([](QPainter&) {}, *font, dotsPerMeter, 0);
                    // Three outcomes are possible: true when the text was drawn, false when it did
                    // not fit, and empty when the layout cannot tell. The callback sets it, so it
                    // is checked only after Drawn has run.
                    std::optional<bool> drawn;
                    EXPECT_EQ(Drawn([&](QPainter& g) { drawn = DrawStringIfFits(g, text, *font, cell, used, brush, width); },
                                  *font, dotsPerMeter, 0),
                        expected)
                        << '"' << text.toStdString() << "\" at " << dotsPerMeter << " dots/m";
                    EXPECT_EQ(drawn, std::optional<bool>(true)) << text.toStdString();
                    // With the empty text there is no room one pixel narrower to try, as it would
                    // be negative.
                    if (width < 1)
                        continue;
                    // One pixel less than the measured width must leave the picture blank and
                    // answer false, not leave the question open.
                    EXPECT_EQ(Drawn([&](QPainter& g) { drawn = DrawStringIfFits(g, text, *font, cell, used, brush, width - 1); },
                                  *font, dotsPerMeter, 0),
                        blank)
                        << text.toStdString();
                    EXPECT_EQ(drawn, std::optional<bool>(false)) << text.toStdString();
                }
    QImage image(100, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    StringFormat vertical = format;
    vertical.Flags |= StringFormat::DirectionVertical;
    StringFormat trimmed = format;
    trimmed.Trimming = StringTrimming::EllipsisCharacter;
    // A line break, a tab, vertical text and trimming each have to give no answer. EXPECT_FALSE
    // tests whether the optional holds a value, so an answer of false would fail here as well. The
    // room of 1000 is ample, so width is not the reason.
    for (const auto& [text, used] : {std::pair{QStringLiteral("two\nlines"), &format},
             std::pair{QStringLiteral("tab\tbed"), &format}, std::pair{QStringLiteral("21.5"), &vertical},
             std::pair{QStringLiteral("21.5"), &trimmed}})
        EXPECT_FALSE(DrawStringIfFits(painter, text, *G_Font8, cell, used, brush, 1000)) << text.toStdString();
}

} // namespace
