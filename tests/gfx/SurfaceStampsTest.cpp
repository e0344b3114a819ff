/*
 * Checks that DrawStamped leaves the same pixels as drawing directly, while running the drawing
 * just once per stamp where the painter allows it. Painted makes a surface the way a control gets
 * it, and each test compares a stamped surface with one drawn without stamps. Stamps outlive the
 * surface they were first drawn for, so the tests use separate key numbers to keep clear of each
 * other's pictures.
 */
#include "gfx/BrakvelControl.h"
#include "gfx/SurfaceStamps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

using BrakvelControls::TBrakvelControl;

// A control's surface as Paint leaves it for the content, then `paint` on it, with the painter
// set as a control's painter is (smoothing on, maybe clipped, maybe moved).
QImage Painted(QSize size, bool transparent, const std::function<void(QPainter&)>& prepare,
               const std::function<void(QPainter&)>& paint)
{
    QImage surface(size, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A colour unlike any drawn one, so a place that was not cleared shows up in the comparison.
    surface.fill(0xff203040);
    QPainter g(&surface);
    // Runs before the clearing, so a clip or a shift applies to the clearing as well as to the
    // drawing.
    prepare(g);
    TBrakvelControl::ClearSurface(g, size.width(), size.height(), transparent);
    g.setRenderHint(QPainter::Antialiasing, true);
    paint(g);
    return surface;
}

TEST(SurfaceStamps, AStampedBoxIsTheDrawnBoxAndIsDrawnOncePerKey)
{
    // Fractional edges, round corners and a wide pen give many partly covered pixels, where a
    // wrong background or a second blending would show.
    const auto roundedBox = [](QPainter& p) {
        QPainterPath path;
        path.addRoundedRect(QRectF(1.5, 1, 90.25, 18), 5, 5);
        p.fillPath(path, QColor(0x30, 0xa0, 0x60));
        p.strokePath(path, QPen(Qt::black, 3));
    };
    struct Case {
        const char* Name;
        bool Transparent;
        std::function<void(QPainter&)> Prepare;
        bool Stamped;
    };
    // A clip still allows the stamp, but a shifted or half opaque painter does not. Those two must
    // draw directly, so their count goes up in every round.
    const Case cases[] = {
        {"opaque", false, [](QPainter&) {}, true},
        {"see-through", true, [](QPainter&) {}, true},
        {"clipped", false, [](QPainter& g) { g.setClipRect(QRect(10, 3, 30, 9)); }, true},
        {"moved", false, [](QPainter& g) { g.translate(2, 1); }, false},
        {"half opaque", false, [](QPainter& g) { g.setOpacity(0.5); }, false},
    };
    std::uint32_t drawing = 1;
    for (const Case& c : cases) {
        // A new number for each case, or a later case would find the picture of an earlier one and
        // count no drawing.
        const TStampKey key{drawing++, {7}};
        int drawn = 0;
        const auto counted = [&](QPainter& p) {
            ++drawn;
            roundedBox(p);
        };
        // Made with the plain drawing, so it adds nothing to the count.
        const QImage expected = Painted(QSize(96, 22), c.Transparent, c.Prepare, roundedBox);
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(Painted(QSize(96, 22), c.Transparent, c.Prepare,
                              [&](QPainter& g) { DrawStamped(g, QSize(96, 22), c.Transparent, key, counted); }),
                      expected)
                << c.Name << ", round " << round;
        // Three rounds draw once if the first round's stamp is reused, and three times if each
        // round draws directly.
        EXPECT_EQ(drawn, c.Stamped ? 1 : 3) << c.Name;
    }
}

// A control that says its content clears its surface is not cleared by Paint: whatever the buffer
// held before, the stamp or, drawn directly, the stamp's own clearing leaves the cleared drawing.
TEST(SurfaceStamps, AStampClearsTheSurfaceItCovers)
{
    const auto box = [](QPainter& p) { p.fillRect(QRectF(2.5, 2.5, 20, 8), QColor(0x30, 0xa0, 0x60)); };
    struct Case {
        const char* Name;
        bool Transparent;
        std::function<void(QPainter&)> Prepare;
    };
    const Case cases[] = {
        {"opaque", false, [](QPainter&) {}},
        {"see-through", true, [](QPainter&) {}},
        {"moved, drawn directly", false, [](QPainter& g) { g.translate(2, 1); }},
    };
    std::uint32_t drawing = 50;
    for (const Case& c : cases) {
        const QSize size(40, 20);
        QImage uncleared(size, c.Transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        // ClearSurface is left out on purpose: DrawStamped alone has to replace this colour, on
        // the stamped and on the direct path.
        uncleared.fill(0xff203040);
        {
            // The block ends the painter before the image is compared.
            QPainter g(&uncleared);
            c.Prepare(g);
            g.setRenderHint(QPainter::Antialiasing, true);
            DrawStamped(g, size, c.Transparent, TStampKey{drawing++, {}}, box);
        }
        EXPECT_EQ(uncleared, Painted(size, c.Transparent, c.Prepare, box)) << c.Name;
    }
}

TEST(SurfaceStamps, KeysSurfacesAndSizesKeepTheirOwnPictures)
{
    const auto box = [](QColor colour) {
        return [colour](QPainter& p) { p.fillRect(QRectF(2.5, 2.5, 20, 8), colour); };
    };
    // Both keys share the number 900 and differ in the second part alone, which must be enough to
    // keep red and blue apart.
    const TStampKey red{900, {1}};
    const TStampKey blue{900, {2}};
    const auto stamped = [](QSize size, bool transparent, const TStampKey& key, const auto& draw) {
        return Painted(size, transparent, [](QPainter&) {},
                       [&](QPainter& g) { DrawStamped(g, size, transparent, key, draw); });
    };
    const auto direct = [](QSize size, bool transparent, const auto& draw) {
        return Painted(size, transparent, [](QPainter&) {}, draw);
    };
    EXPECT_EQ(stamped(QSize(40, 20), false, red, box(Qt::red)), direct(QSize(40, 20), false, box(Qt::red)));
    EXPECT_EQ(stamped(QSize(40, 20), false, blue, box(Qt::blue)), direct(QSize(40, 20), false, box(Qt::blue)));
    // The red key again, now see-through and then in another size: each needs its own picture,
    // though the key is the same.
    EXPECT_EQ(stamped(QSize(40, 20), true, red, box(Qt::red)), direct(QSize(40, 20), true, box(Qt::red)));
    EXPECT_EQ(stamped(QSize(30, 20), false, red, box(Qt::red)), direct(QSize(30, 20), false, box(Qt::red)));
    // A surface of another size than the control cleared is drawn on directly.
    int drawn = 0;
    // The surface is 40 x 20 but 30 x 20 is passed. A red stamp for that key and size exists from
    // the check above, so a green pixel and one call prove that it was not used.
    const QImage larger = Painted(QSize(40, 20), false, [](QPainter&) {}, [&](QPainter& g) {
        DrawStamped(g, QSize(30, 20), false, red, [&](QPainter& p) {
            ++drawn;
            box(Qt::green)(p);
        });
    });
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(larger.pixelColor(10, 5), QColor(Qt::green));
}

} // namespace
