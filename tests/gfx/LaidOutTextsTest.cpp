#include "gfx/LaidOutTexts.h"
#include "gfx/SharedFonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A picture of one text drawn by `draw` into a box, on a device of the given resolution, with the
// painter moved (and turned) as a control's painter may be.
QImage Drawn(const std::function<void(QPainter&)>& draw, const QFont& font, int dotsPerMeter, qreal angle,
             Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    QImage image(160, 90, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(20.5, 10);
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
    const QString texts[] = {QStringLiteral("21.5 °C"), QStringLiteral("trailing  "), QStringLiteral("  leading"),
        QStringLiteral("A caption that wraps over more than one line of the box"),
        QStringLiteral("two\nlines\r\nthree"), QStringLiteral("tab\tbed"), QStringLiteral("Kas 1 & 2"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD 21 "), QString()};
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
        Qt::LayoutDirection Direction = Qt::LayoutDirectionAuto;
    };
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
                            ASSERT_EQ(drawn, expected)
                                << '"' << text.toStdString() << "\" in " << box.width() << 'x' << box.height() << " at "
                                << box.x() << ',' << box.y() << ", flags " << std::hex << flags << std::dec << ", "
                                << device.DotsPerMeter << " dots/m, turned " << device.Angle << ", round " << round;
                        }
                        ++compared;
                    }
    EXPECT_EQ(compared, 7 * 9 * 4 * 6 * 5);
}

TEST(LaidOutTexts, TextsStayRightWhileOlderOnesAreDropped)
{
    const QRectF box(0, 0, 96, 22);
    const auto text = [](int i) { return QStringLiteral("%1.5 °C").arg(i); };
    const auto same = [&](int i) {
        return Drawn([&](QPainter& g) { DrawLaidOutText(g, box, Qt::AlignRight | Qt::AlignVCenter, text(i)); },
                     *G_Font8, 3780, 0) ==
               Drawn([&](QPainter& g) { g.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text(i)); }, *G_Font8,
                     3780, 0);
    };
    // Far more texts than are kept, with the first ones asked for again on the way.
    for (int i = 0; i < 6000; ++i) {
        QImage image(1, 1, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawLaidOutText(painter, box, Qt::AlignRight | Qt::AlignVCenter, text(i));
        DrawLaidOutText(painter, box, Qt::AlignRight | Qt::AlignVCenter, text(i % 100));
    }
    for (int i : {0, 99, 100, 2047, 2048, 4096, 5999})
        EXPECT_TRUE(same(i)) << i;
}

TEST(LaidOutTexts, ANoPenDrawsNothing)
{
    const QImage blank = Drawn([](QPainter&) {}, *G_Font8, 3780, 0);
    EXPECT_EQ(Drawn(
                  [](QPainter& g) {
                      g.setPen(Qt::NoPen);
                      DrawLaidOutText(g, QRectF(0, 0, 96, 22), Qt::AlignLeft, QStringLiteral("21.5"));
                  },
                  *G_Font8, 3780, 0),
        blank);
}

} // namespace
