/*
 * Checks a region that may be infinite, a set of whole-pixel rectangles, or a path once fractions
 * or curves come in. Small tests follow set operations and changes of form step by step. The
 * larger ones scatter many overlapping rectangles by fixed arithmetic, so each run sees the same
 * ones, and compare the answers with those of QRegion. Two regions count as equal when their
 * exclusive-or is empty, however each is cut into rectangles.
 */
#include "platform/ui/Region.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <vector>

using ui::Region;

TEST(Region, StartsInfiniteAndCombines)
{
    Region r;
    EXPECT_TRUE(r.IsInfinite());
    // The infinite region reports finite bounds: from -2^22, with a size of 2^23 each way.
    EXPECT_EQ(r.GetBounds(), QRectF(-4194304, -4194304, 8388608, 8388608));
    // Cutting the infinite region to a rectangle leaves just that rectangle.
    r.Intersect(Region(QRect(0, 0, 10, 10)));
    EXPECT_FALSE(r.IsInfinite());
    EXPECT_EQ(r.GetBounds(), QRectF(0, 0, 10, 10));

    r.Union(Region(QRect(20, 0, 5, 5)));
    EXPECT_TRUE(r.IsVisible(QRect(21, 1, 1, 1)));
    // The probe covers x 12 to 16, in the gap between the two rectangles, though inside their
    // common bounds.
    EXPECT_FALSE(r.IsVisible(QRect(12, 1, 5, 5)));
    r.Exclude(Region(QRect(0, 0, 5, 10)));
    EXPECT_FALSE(r.IsVisible(QPoint(2, 2)));
    EXPECT_TRUE(r.IsVisible(QPoint(7, 2)));
    EXPECT_FALSE(r.IsPath());

    // A default region is infinite: joined it makes everything infinite, and excluded it leaves
    // nothing.
    r.Union(Region());
    EXPECT_TRUE(r.IsInfinite());
    r.Exclude(Region());
    EXPECT_TRUE(r.IsEmpty());
}

TEST(Region, ExcludeFromInfiniteAndComplement)
{
    Region everything;
    // Taking a piece out of the infinite region leaves a hole with everything around it still
    // covered, far outside points included.
    everything.Exclude(Region(QRect(0, 0, 10, 10)));
    EXPECT_FALSE(everything.IsVisible(QPoint(5, 5)));
    EXPECT_TRUE(everything.IsVisible(QPoint(-100, 5)));

    Region hole(QRect(2, 2, 2, 2));
    // Complement keeps what the argument has and the region has not, here the 6 by 6 square
    // without its 2 by 2 middle. It is the reverse of Exclude, so swapping the two would leave
    // nothing.
    hole.Complement(Region(QRect(0, 0, 6, 6)));
    EXPECT_TRUE(hole.IsVisible(QPoint(0, 0)));
    EXPECT_FALSE(hole.IsVisible(QPoint(2, 2)));
    EXPECT_FALSE(hole.IsVisible(QPoint(7, 7)));
}

TEST(Region, FractionsAndPathsTurnItIntoAPath)
{
    Region r(QRect(0, 0, 10, 10));
    r.Translate(5, 0);
    EXPECT_FALSE(r.IsPath());
    EXPECT_EQ(r.GetBounds(), QRectF(5, 0, 10, 10));
    // Whole steps keep the rectangles; half a pixel cannot be held in them, so the region becomes
    // a path.
    r.Translate(0.5, 0);
    EXPECT_TRUE(r.IsPath());
    EXPECT_EQ(r.GetBounds(), QRectF(5.5, 0, 10, 10));

    Region scaled(QRect(0, 0, 10, 10));
    // Scaling gives a path even where the result has whole coordinates, while a transform that
    // just moves by whole pixels keeps the rectangles.
    scaled.Transform(QTransform::fromScale(2, 2));
    EXPECT_TRUE(scaled.IsPath());
    EXPECT_EQ(scaled.GetBounds(), QRectF(0, 0, 20, 20));
    Region moved(QRect(0, 0, 10, 10));
    moved.Transform(QTransform::fromTranslate(3, 4));
    EXPECT_FALSE(moved.IsPath());

    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, 20, 20));
    Region round(circle);
    round.Intersect(Region(QRect(0, 0, 10, 20)));
    EXPECT_TRUE(round.IsPath());
    // The corner lies within the bounds but outside the circle, so the test must follow the curve
    // and not the box.
    EXPECT_FALSE(round.IsVisible(QPoint(0, 0)));
    EXPECT_TRUE(round.IsVisible(QPoint(5, 10)));
    EXPECT_FALSE(round.IsVisible(QRect(12, 0, 5, 5)));
    EXPECT_TRUE(Region(QRectF(0.5, 0, 2, 2)).IsPath());
}

// A region of many scattered, overlapping rectangles, as a picture's pending area is: whether a
// rectangle meets it must agree with the rectangles' own test for every place and size, those
// between bands, beside them and of no size included; and the bands found for a rectangle it meets
// hold every rectangle of the region that it meets.
TEST(Region, RectangleMeetsManyBandsAsTheRectanglesSay)
{
    // The steps 97 and 53 scatter the rectangles over 400 by 300. Their overlaps make QRegion cut
    // them into more pieces than were added, which the assertion on the count makes sure of.
    QRegion scattered;
    for (int i = 0; i < 60; ++i)
        scattered += QRect((i * 97) % 400, (i * 53) % 300, 24 + i % 7, 6 + i % 5);
    const Region region(scattered);
    ASSERT_GT(scattered.rectCount(), 60);
    for (int y = -10; y < 320; y += 3)
        for (int x = -10; x < 430; x += 7)
            for (const QSize size : {QSize(1, 1), QSize(5, 2), QSize(40, 12), QSize(0, 0), QSize(-6, -4)}) {
                const QRect probe(QPoint(x, y), size);
                ASSERT_EQ(region.IsVisible(probe), scattered.intersects(probe)) << x << "," << y << " " << size.width();
                // The span points into the rectangles held by scattered itself, so that region
                // must stay alive and unchanged while the span is used.
                const std::span<const QRect> bands = ui::BandsMeeting(scattered, probe);
                ASSERT_EQ(!bands.empty(), scattered.intersects(probe)) << x << "," << y << " " << size.width();
                // Empty probes are compared on the yes or no alone, not rectangle by rectangle.
                if (probe.isEmpty())
                    continue;
                for (const QRect& rect : scattered) {
                    if (rect.intersects(probe)) {
                        // Compares addresses, not values: the rectangle met must be one of the
                        // elements in the span. The span may hold others that the probe misses.
                        ASSERT_TRUE(&rect >= bands.data() && &rect < bands.data() + bands.size()) << x << "," << y;
                    }
                }
            }
}

namespace {

// Sizes vary more than in the test above: widths from 24 to 78 and heights from 6 to 22, so pieces
// reach across several bands.
QRegion Scattered(int count)
{
    QRegion scattered;
    for (int i = 0; i < count; ++i)
        scattered += QRect((i * 97) % 400, (i * 53) % 300, 24 + i % 7 * 9, 6 + i % 5 * 4);
    return scattered;
}

} // namespace

TEST(Region, CutToARectangleItHoldsWhatQtsIntersectionHolds)
{
    const QRegion scattered = Scattered(60);
    // The cuts include strips one pixel wide or high, and one wholly outside, from -5 to -3, which
    // must leave nothing.
    for (const QRect within : {QRect(0, 0, 430, 320), QRect(13, 17, 96, 22), QRect(100, 50, 1, 200), QRect(-5, -5, 3, 3),
                               QRect(250, 0, 80, 300), QRect(30, 120, 200, 1)}) {
        Region region(scattered);
        region.Intersect(Region(within));
        const QRegion expected = scattered.intersected(within);
        EXPECT_TRUE((region.Rects() ^ expected).isEmpty()) << within.x() << "," << within.y();
    }
}

TEST(Region, ContainsOnlyRectanglesWhollyInside)
{
    const QRegion scattered = Scattered(40);
    const Region region(scattered);
    for (int y = -5; y < 310; y += 7)
        for (int x = -5; x < 420; x += 11)
            for (const QSize size : {QSize(1, 1), QSize(6, 3), QSize(30, 10)}) {
                const QRect probe(QPoint(x, y), size);
                // A probe is inside when nothing is left of it after the region is taken away,
                // even if several rectangles together cover it.
                ASSERT_EQ(region.Contains(probe), (QRegion(probe) - scattered).isEmpty()) << x << "," << y;
            }
    EXPECT_TRUE(Region().Contains(QRect(0, 0, 10, 10))) << "the infinite region holds everything";
    EXPECT_FALSE(Region::Empty().Contains(QRect(0, 0, 1, 1)));
}

TEST(Region, UnionOfManyRectanglesIsTheirRegion)
{
    std::vector<QRect> rects;
    QRegion oneByOne;
    // The index arithmetic repeats the same overlapping rectangles on each run, and the expected
    // region is built by adding them one at a time.
    for (int i = 0; i < 101; ++i) {
        rects.emplace_back((i * 37) % 300, (i * 71) % 200, 10 + i % 13, 5 + i % 4);
        oneByOne += rects.back();
    }
    EXPECT_TRUE((Region::UnionOf(rects).Rects() ^ oneByOne).isEmpty());
    // No rectangles give the empty region, not the infinite one that a default region is.
    EXPECT_TRUE(Region::UnionOf({}).IsEmpty());
}
