/*
 * Tests the loading, drawing and refusal of WMF and EMF pictures, mostly on files built in memory.
 * MetafileWriter lays down ordinary records, while Raw takes hand-written fields made with Word16
 * and Word32 for the layouts a test needs to control byte by byte. The bytes then go through
 * TMetafile::Load and Render, or through the picture decoding functions, onto a white image.
 * Results are judged by the bounding box of a colour, by probes at chosen pixels, or by comparison
 * with the same drawing made by QPainter. Tests that depend on processor time swap the
 * process-wide clock through ProcessorClock, which puts the usual one back when it goes out of
 * scope.
 */
#include "platform/picture/Metafile.h"
#include "demo/plant/DemoImages.h"
#include "demo/plant/MetafileWriter.h"
#include "tests/support/CostlyMetafile.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <atomic>
#include <chrono>
#include <limits>

#include <gtest/gtest.h>

using fake::MetafileWriter;
using picture::TMetafile;

namespace {

// The size in pixels of Scene at scale 1 and of SceneReference. The two are compared pixel by
// pixel, so changing this means changing the coordinates in both.
constexpr QSize SceneSize(240, 160);

// The ground is opaque white, and the tests read a white pixel as one that no record painted. The
// blending tests also compute their expected colours over this white.
QImage Blank(QSize size = SceneSize)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Yellow lies where x + y is even, so the top-left pixel is yellow. The scenes stretch the 4
// pixels over 40, which gives blocks of 10 by 10 whose placement shows a flipped or shifted
// bitmap.
QImage Checker()
{
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, (x + y) % 2 ? QColor(0, 0, 200) : QColor(250, 250, 0));
    return image;
}

// The scene every format draws: a filled and outlined rectangle, an ellipse, a polygon, a round
// rectangle, a pie, lines, and a bitmap stretched four times.
QByteArray Scene(MetafileWriter::Format format, int scale = 1)
{
    // Coordinates, pen width and units per inch all grow by the same factor, so the physical size
    // stays the same. At scale 10 the bounds are 2400 x 1600 at 960 units an inch, still 240 x 160
    // pixels at 96.
    const auto s = [scale](int v) { return v * scale; };
    MetafileWriter w(format, QRect(0, 0, s(240), s(160)), 96 * scale);
    // Objects are numbered in the order they are made, from 0, and Select refers to those numbers.
    // Inserting an object here shifts the numbers of all that follow.
    w.Pen(0, s(4), QColor(0, 0, 0)); // 0
    w.Brush(0, QColor(220, 40, 40)); // 1
    w.Brush(0, QColor(40, 160, 40)); // 2
    w.Pen(5, 0, Qt::black); // 3: none
    w.Select(0);
    w.Select(1);
    w.Rectangle(QRect(s(10), s(10), s(60), s(40)));
    // With the empty pen selected, the ellipse, polygon, round rectangle and pie have no outline,
    // as in SceneReference, which sets Qt::NoPen at the same point.
    w.Select(3);
    w.Select(2);
    w.Ellipse(QRect(s(90), s(10), s(60), s(40)));
    w.Polygon({QPoint(s(170), s(50)), QPoint(s(200), s(10)), QPoint(s(230), s(50))});
    // The corner size is the full width and height of the corner ellipse, so 20 x 20 here matches
    // the radii of 10 that drawRoundedRect takes in the reference.
    w.RoundRect(QRect(s(10), s(70), s(60), s(30)), QSize(s(20), s(20)));
    // The two points give the directions of the start and end edges from the centre (120, 90): one
    // straight right, one straight up. Drawn counter-clockwise, that is the upper-right quarter.
    w.Pie(QRect(s(90), s(60), s(60), s(60)), QPoint(s(150), s(90)), QPoint(s(120), s(60)));
    // The black pen comes back for the line. Without this the empty pen would still be selected
    // and the line would not show.
    w.Select(0);
    w.MoveTo(QPoint(s(10), s(140)));
    w.LineTo(QPoint(s(230), s(140)));
    w.Bitmap(Checker(), QRect(s(170), s(70), s(40), s(40)));
    return w.Finish();
}

// The same scene drawn on the painter directly.
QImage SceneReference()
{
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen outline(Qt::black, 4);
    // Corners of the outlined rectangle are round here because the metafile's pen draws round
    // joins. Qt's default join is a bevel, which would differ at the corners.
    outline.setJoinStyle(Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(QColor(220, 40, 40));
    p.drawRect(QRectF(10, 10, 60, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 40));
    p.drawEllipse(QRectF(90, 10, 60, 40));
    p.drawPolygon(QPolygonF({QPointF(170, 50), QPointF(200, 10), QPointF(230, 50)}));
    p.drawRoundedRect(QRectF(10, 70, 60, 30), 10, 10);
    // From the right (0 degrees) counter-clockwise to the top (90 degrees).
    p.drawPie(QRectF(90, 60, 60, 60), 0, 90 * 16);
    // The line needs round ends, whereas a QPen built from colour and width alone has square ones.
    // The outline pen above never shows its caps, as its rectangle is closed.
    QPen line(Qt::black, 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(line);
    p.drawLine(QPointF(10, 140), QPointF(230, 140));
    p.drawImage(QRectF(170, 70, 40, 40), Checker());
    return image;
}

// The share of pixels whose colour differs by more than `tolerance` in any channel.
double Difference(const QImage& a, const QImage& b, int tolerance = 48)
{
    // Images of different sizes count as wholly different, so a comparison by EXPECT_LT fails
    // instead of reading outside the smaller one.
    if (a.size() != b.size())
        return 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// Renders into the whole of an image of the given size, whatever size the metafile claims for
// itself. A picture that Load refuses gives a null image, for which Ink returns an empty
// rectangle.
QImage Rendered(const QByteArray& bytes, QSize size = SceneSize)
{
    std::unique_ptr<TMetafile> metafile = TMetafile::Load(bytes);
    if (!metafile)
        return {};
    QImage image = Blank(size);
    QPainter painter(&image);
    metafile->Render(painter, QRectF(QPointF(0, 0), size));
    return image;
}

// Returns the smallest rectangle around the pixels close to a colour, or an empty one if there are
// none. It says nothing of gaps inside: single pixels at (0, 0) and (49, 49) alone would give
// QRect(0, 0, 50, 50). The tolerance is for the sum of the three channel differences, unlike
// Difference and Near, which judge each channel by itself.
QRect Ink(const QImage& image, QColor wanted, int tolerance = 60)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) +
                    std::abs(c.blue() - wanted.blue()) <
                tolerance)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

// Saves a picture for looking at, and only when the environment variable names a folder. The
// result of the save is ignored, so a folder that does not exist does not fail a test.
void Keep(const QImage& image, const QString& name)
{
    if (const QByteArray folder = qgetenv("ZUR_TEST_PICTURES"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Low byte first, as both formats store numbers: 1000 is 0x03E8 and becomes E8 03. Negative values
// come out in two's complement, so -1 gives FF FF.
QByteArray Word16(int value)
{
    return QByteArray(1, static_cast<char>(value & 0xFF)) + QByteArray(1, static_cast<char>(value >> 8 & 0xFF));
}

// The 64-bit parameter takes negative numbers and unsigned ones above 0x7FFFFFFF alike, and the
// low 32 bits are written. So -5 becomes FB FF FF FF, and a value such as 0x80000004 needs no
// cast.
QByteArray Word32(std::int64_t value)
{
    return Word16(static_cast<int>(value & 0xFFFF)) + Word16(static_cast<int>(value >> 16 & 0xFFFF));
}

} // namespace

TEST(Metafile, BothFormatsDrawTheSceneAsThePainterDoes)
{
    const QImage reference = SceneReference();
    Keep(reference, QStringLiteral("metafile-reference"));
    struct Case {
        MetafileWriter::Format format;
        int scale;
        const char* name;
    };
    // The same drawing in units ten times finer must land on the same pixels.
    for (const Case& c : {Case{MetafileWriter::Wmf, 1, "wmf"}, Case{MetafileWriter::Wmf, 10, "wmf-fine"},
                          Case{MetafileWriter::Emf, 1, "emf"}, Case{MetafileWriter::Emf, 10, "emf-fine"}}) {
        const QImage drawn = Rendered(Scene(c.format, c.scale));
        // An assertion, since a null image has no pixels to compare. It ends the test, so the
        // formats after the failing one are not tried.
        ASSERT_FALSE(drawn.isNull()) << c.name;
        Keep(drawn, QStringLiteral("metafile-") + QLatin1String(c.name));
        // One percent of 240 x 160 is 384 pixels, which leaves room for edges but not for a
        // missing shape: the bitmap alone covers 1,600.
        EXPECT_LT(Difference(drawn, reference), 0.01) << c.name;
    }
}

TEST(Metafile, TextStandsUprightAtItsHeightAndAlignment)
{
    for (MetafileWriter::Format format : {MetafileWriter::Wmf, MetafileWriter::Emf}) {
        MetafileWriter w(format, QRect(0, 0, 300, 100));
        // A negative height asks for the em itself to be 40 units, where a positive one would mean
        // the height of the whole character cell.
        w.Font(-40, 400, QStringLiteral("Liberation Sans"));
        w.Select(0);
        w.TextColor(QColor(0, 0, 160));
        w.BkMode(false);
        // Centred on x = 150, its baseline at y = 70.
        w.TextAlign(6 | 24);
        w.Text(QPoint(150, 70), QStringLiteral("HHHH"));
        const QImage drawn = Rendered(w.Finish(), QSize(300, 100));
        Keep(drawn, QStringLiteral("metafile-text-%1").arg(format));
        const QRect ink = Ink(drawn, QColor(0, 0, 160));
        ASSERT_FALSE(ink.isEmpty()) << format;
        // Capitals of a 40-pixel em stand about 29 pixels tall on the baseline.
        EXPECT_NEAR(ink.bottom(), 69, 1) << format;
        EXPECT_NEAR(ink.height(), 29, 3) << format;
        EXPECT_NEAR(ink.center().x(), 150, 3) << format;
    }
}

TEST(Metafile, WindowsAndWorldTransformsMapTheRecords)
{
    // A WMF whose window is ten times its bounds: the rectangle shrinks to a tenth.
    MetafileWriter wmf(MetafileWriter::Wmf, QRect(0, 0, 200, 100));
    // The older format stores these parameters in reverse, the height before the width.
    wmf.Raw(0x020C, Word16(1000) + Word16(2000)); // window extent 2000 x 1000
    wmf.Brush(0, Qt::black);
    wmf.Select(0);
    wmf.Rectangle(QRect(0, 0, 1000, 500));
    // The rectangle of 1000 x 500 takes half of the 2000 x 1000 window each way, and so half of
    // the 200 x 100 image.
    EXPECT_EQ(Ink(Rendered(wmf.Finish(), QSize(200, 100)), Qt::black), QRect(0, 0, 100, 50));

    // An extent of nothing is refused and the one before holds: first the bounds, then a window.
    for (const bool windowFirst : {false, true}) {
        MetafileWriter w(MetafileWriter::Wmf, QRect(0, 0, 200, 100));
        if (windowFirst)
            w.Raw(0x020C, Word16(1000) + Word16(2000));
        // Two refused extents follow: one zero both ways, then one of 500 x 0, because a single
        // zero side is enough to make the scale meaningless.
        w.Raw(0x020C, Word16(0) + Word16(0));
        w.Raw(0x020C, Word16(0) + Word16(500));
        w.Brush(0, Qt::black);
        w.Select(0);
        w.Rectangle(QRect(0, 0, 1000, 500));
        // If the window of 2000 x 1000 holds, the rectangle comes out as 100 x 50. If the bounds
        // of 200 x 100 hold, it runs far past them and fills the image.
        EXPECT_EQ(Ink(Rendered(w.Finish(), QSize(200, 100)), Qt::black),
                  windowFirst ? QRect(0, 0, 100, 50) : QRect(0, 0, 200, 100))
            << windowFirst;
    }

    // An EMF that scales its page by half and moves the world 40 pixels right.
    MetafileWriter emf(MetafileWriter::Emf, QRect(0, 0, 200, 100));
    // In this mode the window and viewport extents may be set freely. Here 200 units of window
    // fall on 100 of viewport, so the page halves everything.
    emf.Raw(17, Word32(8)); // anisotropic
    emf.Raw(9, Word32(200) + Word32(200)); // window extent
    emf.Raw(11, Word32(100) + Word32(100)); // viewport extent
    emf.Raw(9, Word32(0) + Word32(0)); // extents of nothing, refused
    // Only the height is zero here. Were the width of 300 taken on its own, the horizontal scale
    // would be 300 / 200 and the rectangle below would land elsewhere.
    emf.Raw(11, Word32(300) + Word32(0));
    // The world transform holds 32-bit floats, so the bits are copied unchanged into an integer
    // and written low byte first. A plain conversion would write 1 as the integer 1.
    const auto f = [](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Word32(bits);
    };
    emf.Raw(35, f(1) + f(0) + f(0) + f(1) + f(80) + f(0)); // world: 80 right, halved by the page
    emf.Brush(0, Qt::black);
    emf.Select(0);
    emf.Rectangle(QRect(0, 0, 100, 100));
    // The world transform comes before the page: x from 0 to 100 becomes 80 to 180, then 40 to 90
    // after halving, and y from 0 to 100 becomes 0 to 50.
    EXPECT_EQ(Ink(Rendered(emf.Finish(), QSize(200, 100)), Qt::black), QRect(40, 0, 50, 50));
}

TEST(Metafile, DamagedFilesAreRefusedWithTheReason)
{
    const QByteArray wmf = Scene(MetafileWriter::Wmf);
    const QByteArray emf = Scene(MetafileWriter::Emf);
    QByteArray zeroRecord = wmf;
    // The first record starts at byte 40, after a placeable header of 22 bytes and a metafile
    // header of 18. Its first four bytes are its size, and a size of 0 would never lead on to the
    // next record.
    zeroRecord.replace(40, 4, Word32(0));
    QByteArray pastEnd = wmf;
    // A size counted in 16-bit words, so doubling it to bytes in 32-bit signed arithmetic would
    // overflow. The record must be found too long for the file without that.
    pastEnd.replace(40, 4, Word32(0x7FFFFFFF));
    QByteArray noSize = wmf;
    noSize.replace(10, 2, Word16(0)); // right edge = left edge
    QByteArray noInch = wmf;
    // The units per inch at byte 14 divide the bounds to give a physical size, so zero leaves no
    // size to work out.
    noInch.replace(14, 2, Word16(0));
    QByteArray oddEmfRecord = emf;
    // The EMF header takes the first 88 bytes, and the next record's size follows its four bytes
    // of type. A size of 13 is not a multiple of four, as the sizes of EMF records have to be.
    oddEmfRecord.replace(88 + 4, 4, Word32(13));
    QByteArray emfNoFrame = emf;
    // Bytes 8 to 39 hold the bounds and then the frame. The bounds end before they begin and the
    // frame is all zero, so neither gives a size.
    emfNoFrame.replace(8, 32, Word32(10) + Word32(10) + Word32(-5) + Word32(-5) + QByteArray(16, 0));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c : {Case{"empty", {}}, Case{"signature only", wmf.left(4)}, Case{"header cut", wmf.left(30)},
                          Case{"record cut", wmf.left(wmf.size() - 40)}, Case{"record of size 0", zeroRecord},
                          Case{"record past the end", pastEnd}, Case{"no width", noSize}, Case{"no units", noInch},
                          Case{"emf header cut", emf.left(60)}, Case{"emf record size", oddEmfRecord},
                          Case{"emf without frame or bounds", emfNoFrame}, Case{"png", QByteArray("\\x89PNG\\r\\n")}}) {
        QString error;
        // A refusal has to show in three ways: no metafile, a reason in the error text, and a null
        // image from the general decoder given the same bytes.
        EXPECT_EQ(TMetafile::Load(c.bytes, &error), nullptr) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(picture::DecodePictureBytes(c.bytes).isNull()) << c.name;
    }
}

TEST(Metafile, AnEmfWhoseHeaderClaimsNoDrawableSizeIsRefusedForIt)
{
    constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
    // The largest frame, in hundredths of a millimetre, that rounds to MaxClaimedSide pixels.
    const auto largestFrame = static_cast<std::int32_t>((TMetafile::MaxClaimedSide + 0.5) * 2540 / 96);
    const std::array<std::int32_t, 4> noFrame{0, 0, 0, 0};
    struct Case {
        const char* name;
        std::array<std::int32_t, 4> bounds;
        std::array<std::int32_t, 4> frame;
        bool drawn;
    };
    // Bounds include their last pixel, so {0, 0, 99, 99} is 100 x 100, {10, 10, 9, 9} is empty and
    // {-200, -100, -1, -1} is 200 x 100. With the least and greatest 32-bit numbers as edges, the
    // width itself does not fit in 32 bits.
    for (const Case& c : {Case{"bounds of +-2^31", {Least, Least, Most, Most}, noFrame, false},
                          Case{"a frame of +-2^31", {0, 0, 99, 99}, {Least, Least, Most, Most}, false},
                          Case{"bounds of no size", {10, 10, 9, 9}, noFrame, false},
                          Case{"bounds turned over", {10, 10, -5, -5}, noFrame, false},
                          Case{"a frame turned over, bounds turned over", {10, 10, -5, -5}, {100, 100, -50, -50}, false},
                          Case{"a frame one past the largest", {0, 0, 99, 99}, {0, 0, largestFrame + 1, 100}, false},
                          Case{"the largest frame", {0, 0, 99, 99}, {0, 0, largestFrame, 100}, true},
                          Case{"the largest bounds", {0, 0, TMetafile::MaxClaimedSide - 1, 99}, noFrame, true},
                          Case{"negative bounds of some size", {-200, -100, -1, -1}, noFrame, true}}) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = EmfWithHeaderRects(c.bounds, c.frame);
        QString error;
        // Starts as the opposite of what is expected, so the check below also fails if Load leaves
        // the flag untouched.
        bool noDrawableSize = !c.drawn;
        const std::unique_ptr<TMetafile> metafile = TMetafile::Load(bytes, &error, &noDrawableSize);
        EXPECT_EQ(metafile != nullptr, c.drawn) << error.toStdString();
        EXPECT_EQ(noDrawableSize, !c.drawn);
        const picture::TDecodedPicture decoded = picture::DecodePicture(bytes, QSize(100, 100));
        EXPECT_EQ(picture::RefusalOf(decoded), c.drawn ? picture::TRefusal::None : picture::TRefusal::NoDrawableSize);
        if (c.drawn) {
            // A claimed side may go up to MaxClaimedSide, but the size offered for drawing is held
            // to MaxSide.
            EXPECT_LE(std::max(metafile->DefaultSize().width(), metafile->DefaultSize().height()), TMetafile::MaxSide);
            EXPECT_FALSE(decoded.Image.isNull());
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("no drawable size"))) << error.toStdString();
            // A refusal for size is kept apart from damage: the records themselves are in order.
            EXPECT_FALSE(decoded.Damaged);
        }
    }
    // A record that does not fit its file is damage, whatever size the header claims.
    QByteArray cut = EmfWithHeaderRects({Least, Least, Most, Most}, noFrame);
    // Now both reasons apply, the impossible bounds and the missing last four bytes. Damage has to
    // be the one reported.
    cut.chop(4);
    EXPECT_EQ(picture::RefusalOf(picture::DecodePicture(cut)), picture::TRefusal::Damaged);
}

TEST(Metafile, HostileRecordsDrawNothingOfTheirOwnAndTakeNoGiantMemory)
{
    for (MetafileWriter::Format format : {MetafileWriter::Wmf, MetafileWriter::Emf}) {
        const bool isWmf = format == MetafileWriter::Wmf;
        // Units so large that the picture claims 100,000 x 100,000 pixels or more.
        MetafileWriter w(format, isWmf ? QRect(0, 0, 30000, 30000) : QRect(0, 0, 100000, 100000), isWmf ? 1 : 96);
        w.Brush(0, Qt::black);
        w.Select(0);
        // A polygon claiming more points than its record holds; a bitmap claiming 100,000 x
        // 100,000 pixels with four bytes of bits; saved states without end; a restore of a
        // state never saved; an object selected that was never made.
        if (isWmf) {
            // A count of 30,000 points followed by the two coordinates of a single one.
            w.Raw(0x0324, Word16(30000) + Word16(1) + Word16(1));
            w.Raw(0x0F43, Word32(0xCC0020) + Word16(0) + Word16(100) + Word16(100) + Word32(0) + Word16(100) +
                              Word16(100) + Word32(0) + Word32(40) + Word32(100000) + Word32(100000) + Word16(1) +
                              Word16(24) + QByteArray(24, 0) + QByteArray(4, 0));
            for (int i = 0; i < 2000; ++i)
                w.Raw(0x001E, {});
            // Asks to go back 5,000 states when 2,000 were saved, so there is no such state to
            // return to.
            w.Raw(0x0127, Word16(-5000));
            w.Raw(0x012D, Word16(999));
        } else {
            // The count of 0x40000000 points at 8 bytes each makes 2^33 bytes, which is 0 in
            // 32-bit arithmetic. A length check done in 32 bits would let it pass.
            w.Raw(3, QByteArray(16, 0) + Word32(0x40000000) + Word32(1) + Word32(1));
            w.Raw(81, QByteArray(16, 0) + QByteArray(24, 0) + Word32(80) + Word32(40) + Word32(120) + Word32(4) +
                          Word32(0) + Word32(0xCC0020) + Word32(100) + Word32(100) + Word32(40) + Word32(100000) +
                          Word32(100000) + Word16(1) + Word16(24) + QByteArray(24, 0) + QByteArray(4, 0));
            for (int i = 0; i < 2000; ++i)
                w.Raw(33, {});
            w.Raw(34, Word32(static_cast<std::uint32_t>(-5000)));
            w.Raw(37, Word32(999));
        }
        // Half the bounds in both formats, so it covers 50 of the 100 pixels below. It shows black
        // only if the brush and the mapping chosen before the bad records still hold.
        w.Rectangle(isWmf ? QRect(0, 0, 15000, 15000) : QRect(0, 0, 50000, 50000));
        std::unique_ptr<TMetafile> metafile = TMetafile::Load(w.Finish());
        // Such records do not make the file damaged, since their sizes fit. They are passed over
        // when drawn, and the picture still loads.
        ASSERT_NE(metafile, nullptr) << format;
        EXPECT_EQ(metafile->DefaultSize(), QSize(TMetafile::MaxSide, TMetafile::MaxSide)) << format;
        QImage small = Blank(QSize(100, 100));
        QPainter painter(&small);
        metafile->Render(painter, QRectF(0, 0, 100, 100));
        painter.end();
        EXPECT_EQ(Ink(small, Qt::black), QRect(0, 0, 50, 50)) << format << ": the records after the hostile ones";
    }
}

TEST(Metafile, PicturesOfEveryKindDecodeAndMetafilesAtTheirOwnSize)
{
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    EXPECT_EQ(picture::DecodePictureBytes(png).size(), QSize(3, 2));
    for (const QByteArray& bytes : {fake::DemoMetafile(), fake::DemoEnhancedMetafile()}) {
        const QImage image = picture::DecodePictureBytes(bytes);
        // The size is the demo pictures' own, as the decoder is given none here.
        EXPECT_EQ(image.size(), QSize(800, 500));
        // Sky at the top, grass at the bottom.
        EXPECT_EQ(image.pixelColor(300, 100), QColor(200, 228, 250));
        EXPECT_EQ(image.pixelColor(400, 420), QColor(120, 170, 90));
    }
}

TEST(Metafile, WmfObjectsTakeTheLowestFreeSlotWithinTheTable)
{
    MetafileWriter w(MetafileWriter::Wmf, QRect(0, 0, 100, 100));
    // An empty pen, so the two rectangles below have no outline and their colours reach the edges
    // that Ink measures.
    w.Pen(5, 0, Qt::black); // slot 0
    w.Brush(0, Qt::red); // 1
    w.Brush(0, Qt::blue); // 2
    w.Delete(1);
    w.Brush(0, Qt::green); // 1 again, the lowest free
    w.Brush(0, Qt::yellow); // 3: beyond a table of three slots, never made
    w.Select(0);
    w.Select(1);
    w.Rectangle(QRect(0, 0, 50, 100));
    w.Select(2);
    // Slot 3 was never filled, so this selection must change nothing and blue stays the current
    // brush. Yellow in the right half would mean the table had grown past its stated size.
    w.Select(3);
    w.Rectangle(QRect(50, 0, 50, 100));
    QByteArray bytes = w.Finish();
    // Byte 32 lies 10 bytes into the metafile header that follows the 22-byte placeable one. It is
    // changed after Finish, which would otherwise write a count that fits the objects made.
    bytes.replace(32, 2, Word16(3)); // the header's number of objects
    const QImage image = Rendered(bytes, QSize(100, 100));
    EXPECT_EQ(Ink(image, Qt::green), QRect(0, 0, 50, 100));
    EXPECT_EQ(Ink(image, Qt::blue), QRect(50, 0, 50, 100));
}

TEST(Metafile, RegionDataShorterThanItsHeaderIsPassedOver)
{
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
    // Region data of 16 bytes, short of its own 32-byte header, claiming 268 million rectangles.
    constexpr int RgnAnd = 1;
    // At 16 bytes each plus a 32-byte header, the claimed rectangles need 4,294,967,312 bytes,
    // which wraps to 16 in 32 bits. That is just the length given, so the sum has to be done in a
    // wider type or the header length checked first.
    w.Raw(75, Word32(16) + Word32(RgnAnd) + Word32(32) + Word32(1) + Word32(0x0FFFFFFF) + Word32(0));
    w.Brush(0, Qt::black);
    w.Select(0);
    w.Rectangle(QRect(0, 0, 50, 50));
    // The whole rectangle shows, so the record neither set a clip nor emptied the one in force.
    EXPECT_EQ(Ink(Rendered(w.Finish(), QSize(100, 100)), Qt::black), QRect(0, 0, 50, 50));
}

namespace {

// Pictures of 4,096 pixels a side that each ask far more drawing of one kind than a picture may take.
QByteArray Scribble(MetafileWriter::Format format)
{
    MetafileWriter w(format, QRect(0, 0, 4096, 4096));
    QList<QPoint> points;
    for (int i = 0; i < 400; ++i)
        points.append(QPoint(i * 1637 % 4096, i * 2731 % 4096));
    w.Polygon(points);
    return w.Finish();
}

QByteArray GiantText()
{
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 4096, 4096));
    w.Font(-4096, 400, QStringLiteral("Liberation Sans"));
    w.Select(0);
    for (int i = 0; i < 20; ++i)
        w.Text(QPoint(0, 2048), QString(500, QLatin1Char('W')));
    return w.Finish();
}

// Bitmaps of 8192 x 4096 pixels in two bytes of run-length code each, stretched over the picture.
QByteArray RunLengthBitmaps()
{
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 4096, 4096));
    // The info is 40 bytes of header and a colour table of one entry, 44 in all. The bits are 8 a
    // pixel in run-length code, which lets a tiny record claim 33,554,432 pixels.
    const QByteArray info = Word32(40) + Word32(8192) + Word32(4096) + Word16(1) + Word16(8) + Word32(1) + Word32(2) +
                            Word32(0) + Word32(0) + Word32(1) + Word32(0) + Word32(0x00FF0000);
    // The code is an escape followed by the end-of-bitmap mark, so no pixel is spelled out. The
    // length is given because a C string would end at the leading zero.
    const QByteArray bits("\0\1", 2);
    // The offsets 80 and 80 + info.size() count from the start of the record, its type and size
    // included. The two zero bytes at the end bring the record to 128, a multiple of four.
    for (int i = 0; i < 40; ++i)
        w.Raw(81, QByteArray(32, 0) + Word32(8192) + Word32(4096) + Word32(80) + Word32(info.size()) +
                      Word32(80 + info.size()) + Word32(bits.size()) + Word32(0) + Word32(0xCC0020) + Word32(4096) +
                      Word32(4096) + info + bits + QByteArray(2, 0));
    return w.Finish();
}

} // namespace

TEST(Metafile, APictureAskingMoreDrawingThanAPictureMayTakeIsRefusedWithWhatRanOut)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    for (const Case& c : {Case{"wmf polygon", Scribble(MetafileWriter::Wmf), "shapes"},
                          Case{"emf polygon", Scribble(MetafileWriter::Emf), "shapes"},
                          Case{"text", GiantText(), "text"}, Case{"bitmaps", RunLengthBitmaps(), "bitmaps"}}) {
        QString error;
        EXPECT_TRUE(picture::DecodePictureBytes(c.bytes, &error).isNull()) << c.name;
        EXPECT_TRUE(error.contains(QStringLiteral("more drawing"))) << c.name << ": " << error.toStdString();
        // The error ends with the name of the allowance that ran out in brackets, such as
        // "(shapes)". Checking the end shows that the intended limit stopped the drawing and not
        // another one.
        EXPECT_TRUE(error.endsWith(QStringLiteral("(%1)").arg(QLatin1String(c.reason))))
            << c.name << ": " << error.toStdString();
    }
    // Drawn small, the same polygon costs little and is drawn whole.
    QString error;
    // The cost depends on the pixels drawn, not on the records alone: the bytes refused above pass
    // at 100 x 100.
    const QImage small = TMetafile::Load(Scribble(MetafileWriter::Emf))->ToImage(QSize(100, 100), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(Ink(small, Qt::black).isEmpty());
}

namespace {

// A clip of `clips` scattered rectangles of a few pixels, then `fills` small rectangles through it.
QByteArray FillsThroughARegion(int clips, int fills)
{
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 4096, 4096));
    QByteArray rects;
    for (int i = 0; i < clips; ++i) {
        // The remainder by 4093 leaves room for the 3 pixels of width: the greatest x is 4092, and
        // its rectangle ends at 4095, inside the picture.
        const int x = i * 1637 % 4093, y = i * 2731 % 4093;
        rects += Word32(x) + Word32(y) + Word32(x + 3) + Word32(y + 3);
    }
    const QByteArray header = Word32(32) + Word32(1) + Word32(clips) + Word32(rects.size()) + Word32(0) + Word32(0) +
                              Word32(4096) + Word32(4096);
    // Copy replaces the clip in force with the region, where the other modes would combine the
    // two.
    constexpr int RgnCopy = 5;
    w.Raw(75, Word32(header.size() + rects.size()) + Word32(RgnCopy) + header + rects);
    w.Brush(0, Qt::black);
    w.Select(0);
    for (int i = 0; i < fills; ++i)
        w.Rectangle(QRect(i * 131 % 4090, i * 257 % 4090, 6, 6));
    return w.Finish();
}

// A region of 1,500 one-pixel columns across the whole height, as the clip of 25 fills over the
// whole picture or painted with the brush: every row is crossed by 3,000 edges.
QByteArray ColumnRegion(bool clip)
{
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 4096, 4096));
    constexpr int Columns = 1500;
    QByteArray rects;
    // A column covers one pixel and leaves the next free, so neighbours never merge into a wider
    // rectangle. The last one starts at 2998.
    for (int i = 0; i < Columns; ++i)
        rects += Word32(i * 2) + Word32(0) + Word32(i * 2 + 1) + Word32(4096);
    const QByteArray region = Word32(32) + Word32(1) + Word32(Columns) + Word32(rects.size()) + Word32(0) + Word32(0) +
                              Word32(4096) + Word32(4096) + rects;
    w.Brush(0, Qt::black);
    w.Select(0);
    constexpr int RgnCopy = 5;
    if (!clip) {
        // Record 74 paints the region with the selected brush. The clip variant below sends the
        // same region through record 75 instead, so both are tested on the same shape.
        w.Raw(74, QByteArray(16, 0) + Word32(region.size()) + region);
        return w.Finish();
    }
    w.Raw(75, Word32(region.size()) + Word32(RgnCopy) + region);
    for (int i = 0; i < 25; ++i)
        w.Rectangle(QRect(0, 0, 4096, 4096));
    return w.Finish();
}

// A pen as wide as a tenth of the picture along many segments of a few pixels, each a round join.
QByteArray WidePenJoins(MetafileWriter::Format format)
{
    MetafileWriter w(format, QRect(0, 0, 4096, 4096));
    w.Pen(0, 400, Qt::black);
    w.Select(0);
    QList<QPoint> points;
    for (int i = 0; i < 8000; ++i)
        points.append(QPoint(2000 + i % 2 * 3, 2000 + i / 2 % 2 * 3));
    w.Polyline(points);
    return w.Finish();
}

// A clip of a few pixels intersected, the state saved, the clip intersected again and restored.
QByteArray NestedClips(MetafileWriter::Format format, int times)
{
    MetafileWriter w(format, QRect(0, 0, 100, 100));
    const bool wmf = format == MetafileWriter::Wmf;
    // Both spell the rectangle from (10, 10) to (40, 40). WMF stores it in reverse as bottom,
    // right, top, left, and EMF as left, top, right, bottom.
    const QByteArray clip = wmf ? Word16(40) + Word16(40) + Word16(10) + Word16(10)
                                : Word32(10) + Word32(10) + Word32(40) + Word32(40);
    for (int i = 0; i < times; ++i) {
        w.Raw(wmf ? 0x0416 : 30, clip);
        w.Raw(wmf ? 0x001E : 33, {});
        w.Raw(wmf ? 0x0416 : 30, clip);
        // The restore takes back the state saved two records before, so saved states never pile up
        // and the clip of the first intersection remains. The number -1 counts back from the
        // newest state.
        w.Raw(wmf ? 0x0127 : 34, wmf ? Word16(-1) : Word32(-1));
    }
    w.Brush(0, QColor(200, 30, 30));
    w.Select(0);
    w.Rectangle(QRect(0, 0, 100, 100));
    return w.Finish();
}

// Time never passes on this clock, so a drawing cannot run out of it and the outcome does not
// depend on the speed of the machine.
std::chrono::nanoseconds frozenClock()
{
    return {};
}

// Shared by all uses of racingClock, so a test has to set it to 0 before it draws.
std::atomic<std::int64_t> clockReadings{0};

// A clock on which every reading is a tenth of a drawing's processor time after the one before.
std::chrono::nanoseconds racingClock()
{
    // The first reading is 0 and the eleventh a whole allowance later, so a drawing runs out of
    // time after about ten readings however fast the machine is.
    return picture::ProcessorTimePerDrawing / 10 * clockReadings.fetch_add(1);
}

// Sets the processor clock for one test and puts the thread's own back after it.
struct ProcessorClock {
    explicit ProcessorClock(picture::TProcessorClock clock) { picture::SetProcessorClock(clock); }
    ~ProcessorClock() { picture::SetProcessorClock(nullptr); }
};

} // namespace

TEST(Metafile, WhatCostsFarMoreThanItCoversIsChargedByItsRealCost)
{
    // The clock stands still: only the allowance refuses these.
    const ProcessorClock still(frozenClock);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // The region of columns runs out of a different allowance depending on its use: "clip regions"
    // as a clip, "shapes" when painted.
    for (const Case& c : {Case{"fills through a clip region", FillsThroughARegion(5000, 20000), "shapes"},
                          Case{"a clip of columns", ColumnRegion(true), "clip regions"},
                          Case{"a region of columns painted", ColumnRegion(false), "shapes"},
                          Case{"wide pen joins, emf", WidePenJoins(MetafileWriter::Emf), "shapes"},
                          Case{"wide pen joins, wmf", WidePenJoins(MetafileWriter::Wmf), "shapes"}}) {
        QString error;
        EXPECT_TRUE(picture::DecodePictureBytes(c.bytes, &error).isNull()) << c.name;
        EXPECT_TRUE(error.endsWith(QStringLiteral("(%1)").arg(QLatin1String(c.reason))))
            << c.name << ": " << error.toStdString();
    }
    // The same fills through a plain rectangle, and a short wide line, are drawn; so are the columns
    // drawn small, where each row holds a hundred cells.
    QString error;
    // The same 20,000 fills as in the first case, through one rectangle instead of 5,000. That it
    // passes shows the refusal came from the clip and not from the number of fills.
    EXPECT_FALSE(picture::DecodePictureBytes(FillsThroughARegion(1, 20000), &error).isNull()) << error.toStdString();
    for (const bool clip : {true, false}) {
        EXPECT_FALSE(TMetafile::Load(ColumnRegion(clip))->ToImage(QSize(100, 100), &error).isNull())
            << clip << ": " << error.toStdString();
    }
}

TEST(Metafile, ClipsSavedAndRestoredOverAndOverClipAsOnce)
{
    // Each format's records, many times over, leave the clip they set once: the fill shows only there.
    const ProcessorClock still(frozenClock);
    for (const MetafileWriter::Format format : {MetafileWriter::Wmf, MetafileWriter::Emf}) {
        QString error;
        const QImage image = picture::DecodePictureBytes(NestedClips(format, 5000), &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        // The clip spans 10 to 40 both ways, so a fill over the whole picture shows as 30 x 30.
        // Repeating the records must neither shrink nor lose it.
        EXPECT_EQ(Ink(image, QColor(200, 30, 30)), QRect(10, 10, 30, 30)) << format;
    }
}

TEST(Metafile, ADrawingPastItsProcessorTimeStopsAndIsRefusedWithTheReason)
{
    // Must come before the drawing, as readings left by an earlier use would put the clock's start
    // further on.
    clockReadings = 0;
    const ProcessorClock racing(racingClock);
    // Lines cheap enough that the allowance would draw them all.
    MetafileWriter w(MetafileWriter::Wmf, QRect(0, 0, 100, 100));
    w.Pen(0, 1, Qt::black);
    w.Select(0);
    for (int i = 0; i < 2000; ++i)
        w.LineTo(QPoint(i % 100, i / 20));
    QString error;
    EXPECT_TRUE(picture::DecodePictureBytes(w.Finish(), &error).isNull());
    EXPECT_TRUE(error.endsWith(QStringLiteral("(processor time)"))) << error.toStdString();
    EXPECT_LT(clockReadings.load(), 2000 / 16) << "the clock is read now and then, not for every record";
}

namespace {

// The record layouts below are written field by field as the format lays them out after each
// record's type and size; a bounds rectangle leads most drawing records and is not read.
const QByteArray NoBounds(16, 0);

// Writes left, top, right and bottom with the far edges exclusive, so QRect(20, 20, 40, 40) gives
// 20, 20, 60, 60. QRect's own right() and bottom() would be one less.
QByteArray EmfRect(QRect r)
{
    return Word32(r.x()) + Word32(r.y()) + Word32(r.x() + r.width()) + Word32(r.y() + r.height());
}

// A bitmap's info header (no colour table), for pixels of `bits` bits.
QByteArray DibInfo(int width, int height, int bits, int colours = 0)
{
    return Word32(40) + Word32(width) + Word32(height) + Word16(1) + Word16(bits) + Word32(0) + Word32(0) + Word32(0) +
           Word32(0) + Word32(colours) + Word32(0);
}

// 32-bit rows from the bottom up, each pixel blue, green, red, alpha; `pixel` gives them top down.
template <typename Pixel>
QByteArray Bits32(int width, int height, Pixel pixel)
{
    QByteArray bits;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const QRgb p = pixel(x, y);
            bits += QByteArray(1, static_cast<char>(qBlue(p))) + QByteArray(1, static_cast<char>(qGreen(p))) +
                    QByteArray(1, static_cast<char>(qRed(p))) + QByteArray(1, static_cast<char>(qAlpha(p)));
        }
    return bits;
}

// The source fields the blit records share: its origin, transform, background colour, colour
// use, and where the info and bits lie (just after the record's fixed part of `fixed` bytes).
QByteArray SourceFields(QPoint origin, const QByteArray& info, const QByteArray& bits, int fixed)
{
    // The value 0x3F800000 is the float 1, so this is the transform 1, 0, 0, 1, 0, 0, which
    // changes nothing.
    const QByteArray identity = Word32(0x3F800000) + Word32(0) + Word32(0) + Word32(0x3F800000) + Word32(0) + Word32(0);
    // The offsets count from the start of the record, its 8 bytes of type and size included. The
    // caller has to place the info and then the bits right after the fixed part, or they point at
    // the wrong bytes.
    return Word32(origin.x()) + Word32(origin.y()) + identity + Word32(0) + Word32(0) + Word32(fixed) +
           Word32(info.size()) + Word32(fixed + info.size()) + Word32(bits.size());
}

// Alpha blends and transparent blits: the same fields, the blend or the transparent colour between.
QByteArray BlendRecord(QRect destination, const QByteArray& blendOrColour, const QByteArray& info, const QByteArray& bits,
                       QSize source)
{
    // 8 bytes of type and size, 16 of bounds, 16 of destination, 4 for the blend or colour, 56 of
    // source fields and 8 for the source size. The blendOrColour argument must therefore be
    // exactly four bytes long.
    constexpr int Fixed = 108;
    return NoBounds + Word32(destination.x()) + Word32(destination.y()) + Word32(destination.width()) +
           Word32(destination.height()) + blendOrColour + SourceFields(QPoint(0, 0), info, bits, Fixed) +
           Word32(source.width()) + Word32(source.height()) + info + bits;
}

// A 32-byte header and 16 bytes for each rectangle. The header's own bounds are left zero, so the
// tests that use this expect the region to be drawn from its rectangles.
QByteArray RegionData(const QList<QRect>& rects)
{
    QByteArray data = Word32(32) + Word32(1) + Word32(rects.size()) + Word32(rects.size() * 16) + NoBounds;
    for (const QRect& r : rects)
        data += EmfRect(r);
    return data;
}

constexpr std::uint32_t EmrExcludeClipRect = 29, EmrFillRgn = 71, EmrFrameRgn = 72, EmrInvertRgn = 73,
                        EmrPaintRgn = 74, EmrMaskBlt = 78, EmrPlgBlt = 79, EmrAlphaBlend = 114, EmrTransparentBlt = 116,
                        EmrGradientFill = 118;

// Judges each channel by itself, and a difference equal to the tolerance still counts as near.
bool Near(const QImage& image, QPoint at, QColor wanted, int tolerance = 24)
{
    const QColor c = image.pixelColor(at);
    return std::abs(c.red() - wanted.red()) <= tolerance && std::abs(c.green() - wanted.green()) <= tolerance &&
           std::abs(c.blue() - wanted.blue()) <= tolerance;
}

struct TProbe {
    QPoint At;
    QColor Wanted;
};

void ExpectColours(const QImage& image, std::initializer_list<TProbe> probes)
{
    // Reading pixels of a null image makes no sense, so the probes are skipped then. The assertion
    // leaves this function only, and the calling test goes on.
    ASSERT_FALSE(image.isNull());
    for (const TProbe& probe : probes)
        EXPECT_TRUE(Near(image, probe.At, probe.Wanted))
            << "at " << probe.At.x() << "," << probe.At.y() << " " << image.pixelColor(probe.At).name().toStdString()
            << " wanted " << probe.Wanted.name().toStdString();
}

} // namespace

TEST(Metafile, AnExcludedRectangleIsLeftUndrawnInBothFormats)
{
    for (MetafileWriter::Format format : {MetafileWriter::Wmf, MetafileWriter::Emf}) {
        SCOPED_TRACE(format == MetafileWriter::Wmf ? "wmf" : "emf");
        MetafileWriter w(format, QRect(0, 0, 100, 100));
        w.Pen(5, 0, Qt::black);
        w.Brush(0, Qt::black);
        w.Select(0);
        w.Select(1);
        if (format == MetafileWriter::Wmf)
            w.Raw(0x0415, Word16(60) + Word16(60) + Word16(20) + Word16(20));
        else
            w.Raw(EmrExcludeClipRect, EmfRect(QRect(20, 20, 40, 40)));
        w.Rectangle(QRect(0, 0, 100, 100));
        const QImage drawn = Rendered(w.Finish(), QSize(100, 100));
        // The second and third probes lie just inside two opposite corners of the square, the
        // others outside it on different sides. The clip must lose the square and nothing around
        // it.
        ExpectColours(drawn, {{{10, 10}, Qt::black}, {{21, 21}, Qt::white}, {{58, 58}, Qt::white},
                              {{70, 40}, Qt::black}, {{40, 90}, Qt::black}});
    }
}

TEST(Metafile, GradientsShadeFromTheirVerticesColours)
{
    const auto vertex = [](QPoint at, QColor c) {
        // A vertex colour has 16 bits a channel, so the 8-bit value goes into the high byte: 255
        // becomes 0xFF00.
        return Word32(at.x()) + Word32(at.y()) + Word16(c.red() << 8) + Word16(c.green() << 8) + Word16(c.blue() << 8) +
               Word16(0);
    };
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    struct Case {
        const char* what;
        QByteArray record;
        std::initializer_list<TProbe> probes;
    };
    // Two opposite corners, then the pair of vertex numbers 0 and 1 that make one rectangle of
    // them.
    const QByteArray rect = vertex({0, 0}, red) + vertex({100, 100}, blue) + Word32(0) + Word32(1);
    const Case cases[] = {
        {"across", NoBounds + Word32(2) + Word32(1) + Word32(0) + rect,
         {{{1, 50}, red}, {{98, 50}, blue}, {{50, 10}, QColor(128, 0, 128)}, {{50, 90}, QColor(128, 0, 128)}}},
        {"down", NoBounds + Word32(2) + Word32(1) + Word32(1) + rect,
         {{{50, 1}, red}, {{50, 98}, blue}, {{10, 50}, QColor(128, 0, 128)}}},
        {"triangle", NoBounds + Word32(3) + Word32(1) + Word32(2) + vertex({0, 0}, red) + vertex({100, 0}, green) +
                         vertex({0, 100}, blue) + Word32(0) + Word32(1) + Word32(2),
         {{{1, 1}, red}, {{97, 1}, green}, {{1, 97}, blue}, {{90, 90}, Qt::white}, {{50, 1}, QColor(128, 128, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
        w.Raw(EmrGradientFill, c.record);
        const QImage drawn = Rendered(w.Finish(), QSize(100, 100));
        Keep(drawn, QStringLiteral("gradient-%1").arg(QLatin1String(c.what)));
        ExpectColours(drawn, c.probes);
    }
}

TEST(Metafile, AlphaBlendsMixWithWhatLiesBeneath)
{
    struct Case {
        const char* what;
        int constantAlpha;
        int format;
        QRgb pixel; // premultiplied
        QColor wanted;
    };
    // Over white: a blue bitmap at half strength, and a red one whose pixels are half transparent.
    const Case cases[] = {{"constant alpha", 128, 0, qRgba(0, 0, 255, 255), QColor(127, 127, 255)},
                          {"pixel alpha", 255, 1, qRgba(128, 0, 0, 128), QColor(255, 127, 127)},
                          {"both", 128, 1, qRgba(128, 0, 0, 128), QColor(255, 191, 191)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
        // The four bytes are the operation, the flags, the constant alpha and the format. A format
        // of 1 tells the reader to use the alpha of the pixels, and 0 to ignore it.
        const QByteArray blend = QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, static_cast<char>(c.constantAlpha)) +
                                 QByteArray(1, static_cast<char>(c.format));
        w.Raw(EmrAlphaBlend, BlendRecord(QRect(0, 0, 50, 100), blend, DibInfo(2, 2, 32),
                                         Bits32(2, 2, [&](int, int) { return c.pixel; }), QSize(2, 2)));
        ExpectColours(Rendered(w.Finish(), QSize(100, 100)), {{{25, 50}, c.wanted}, {{75, 50}, Qt::white}});
    }
}

TEST(Metafile, TransparentMaskedAndTurnedBlitsDrawOnlyWhatTheyShould)
{
    const QColor red(255, 0, 0), green(0, 200, 0), blue(0, 0, 255), magenta(255, 0, 255);
    {
        SCOPED_TRACE("transparent colour left out");
        MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
        // One green and one magenta pixel stretched over the picture, so the right half is the
        // colour to leave out and must stay white.
        const QByteArray bits = Bits32(2, 1, [&](int x, int) { return x == 0 ? green.rgb() : magenta.rgb(); });
        w.Raw(EmrTransparentBlt, BlendRecord(QRect(0, 0, 100, 100), Word32(0xFF00FF), DibInfo(2, 1, 32), bits, QSize(2, 1)));
        ExpectColours(Rendered(w.Finish(), QSize(100, 100)), {{{25, 50}, green}, {{75, 50}, Qt::white}});
    }
    {
        SCOPED_TRACE("mask picks the source or leaves what is beneath");
        MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
        const QByteArray info = DibInfo(40, 20, 32);
        const QByteArray bits = Bits32(40, 20, [&](int, int) { return red.rgb(); });
        // One bit a pixel, rows of 8 bytes: the left 20 pixels set.
        const QByteArray maskInfo = DibInfo(40, 20, 1, 2) + Word32(0) + Word32(0xFFFFFF);
        QByteArray maskBits;
        // A row of 40 pixels takes 5 bytes and is padded to 8. The bytes FF FF F0 set the first 20
        // bits, and the explicit length keeps the zeros after them.
        for (int y = 0; y < 20; ++y)
            maskBits += QByteArray("\xFF\xFF\xF0\0\0\0\0\0", 8);
        constexpr int Fixed = 128;
        // The high byte AA keeps the destination where the mask is clear, and CC0020 copies the
        // source where it is set.
        const std::uint32_t sourceCopyOverDestination = 0xAACC0020;
        const QByteArray record = NoBounds + Word32(0) + Word32(0) + Word32(40) + Word32(20) +
                                  Word32(sourceCopyOverDestination) + SourceFields(QPoint(0, 0), info, bits, Fixed) +
                                  Word32(0) + Word32(0) + Word32(0) + Word32(Fixed + info.size() + bits.size()) +
                                  Word32(maskInfo.size()) + Word32(Fixed + info.size() + bits.size() + maskInfo.size()) +
                                  Word32(maskBits.size()) + info + bits + maskInfo + maskBits;
        w.Raw(EmrMaskBlt, record);
        ExpectColours(Rendered(w.Finish(), QSize(100, 100)), {{{10, 10}, red}, {{30, 10}, Qt::white}, {{10, 30}, Qt::white}});
    }
    {
        SCOPED_TRACE("turned into a mirrored parallelogram");
        MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
        const QByteArray info = DibInfo(2, 2, 32);
        const QByteArray bits = Bits32(2, 2, [&](int x, int y) {
            return y == 0 ? (x == 0 ? red.rgb() : green.rgb()) : (x == 0 ? blue.rgb() : qRgb(0, 0, 0));
        });
        constexpr int Fixed = 140;
        // Upper-left at the right, upper-right at the left, lower-left below the first.
        const QByteArray record = NoBounds + Word32(100) + Word32(0) + Word32(0) + Word32(0) + Word32(100) + Word32(100) +
                                  Word32(0) + Word32(0) + Word32(2) + Word32(2) +
                                  SourceFields(QPoint(0, 0), info, bits, Fixed).mid(8) + QByteArray(28, 0) + info + bits;
        w.Raw(EmrPlgBlt, record);
        ExpectColours(Rendered(w.Finish(), QSize(100, 100)),
                      {{{75, 25}, red}, {{25, 25}, green}, {{75, 75}, blue}, {{25, 75}, Qt::black}});
    }
}

TEST(Metafile, RegionsAreFilledFramedInvertedAndPainted)
{
    const QColor teal(0, 128, 128);
    struct Case {
        const char* what;
        std::uint32_t type;
        QByteArray parameters; // after the bounds
        std::initializer_list<TProbe> probes;
    };
    const QByteArray region = RegionData({QRect(10, 10, 30, 30), QRect(60, 60, 30, 30)});
    const QByteArray square = RegionData({QRect(20, 20, 60, 60)});
    const Case cases[] = {
        {"filled with a brush object", EmrFillRgn, Word32(region.size()) + Word32(2) + region,
         {{{20, 20}, teal}, {{70, 70}, teal}, {{50, 50}, Qt::white}, {{70, 20}, Qt::white}}},
        {"filled with a stock brush", EmrFillRgn, Word32(region.size()) + Word32(0x80000004) + region,
         {{{20, 20}, Qt::black}, {{50, 50}, Qt::white}}},
        {"framed", EmrFrameRgn, Word32(square.size()) + Word32(2) + Word32(6) + Word32(6) + square,
         {{{22, 50}, teal}, {{50, 77}, teal}, {{50, 50}, Qt::white}, {{10, 50}, Qt::white}}},
        {"inverted", EmrInvertRgn, Word32(square.size()) + square, {{{50, 50}, Qt::black}, {{10, 10}, Qt::white}}},
        {"painted with the selected brush", EmrPaintRgn, Word32(square.size()) + square,
         {{{50, 50}, QColor(200, 150, 0)}, {{10, 10}, Qt::white}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 100));
        w.Brush(0, QColor(200, 150, 0)); // 1
        w.Brush(0, teal); // 2
        w.Select(0);
        w.Raw(c.type, NoBounds + c.parameters);
        const QImage drawn = Rendered(w.Finish(), QSize(100, 100));
        Keep(drawn, QStringLiteral("region-%1").arg(c.type));
        ExpectColours(drawn, c.probes);
    }
    {
        SCOPED_TRACE("a region object of the older format, filled");
        MetafileWriter w(MetafileWriter::Wmf, QRect(0, 0, 100, 100));
        w.Brush(0, teal); // 0
        // A slot freed for the region, which the table's size in the header counts.
        w.Pen(5, 0, Qt::black);
        // The region made by the raw record below is not counted by the writer, so the pen makes
        // the table two slots long first. Once deleted, slot 1 is the lowest free one and the
        // region takes it.
        w.Delete(1);
        // The header (chain, type, count, size, scans, widest scan, bounds), then one scan of
        // rows 10-40 with two runs.
        const QByteArray scan = Word16(4) + Word16(10) + Word16(40) + Word16(10) + Word16(40) + Word16(60) + Word16(90) +
                                Word16(4);
        w.Raw(0x06FF, Word16(0) + Word16(6) + Word32(0) + Word16(22 + scan.size()) + Word16(1) + Word16(4) +
                          Word16(10) + Word16(10) + Word16(90) + Word16(40) + scan); // 1
        // The first number is the region's slot and the second the brush's.
        w.Raw(0x0228, Word16(1) + Word16(0));
        ExpectColours(Rendered(w.Finish(), QSize(100, 100)),
                      {{{20, 20}, teal}, {{70, 30}, teal}, {{50, 20}, Qt::white}, {{20, 60}, Qt::white}});
    }
}

TEST(Metafile, AUserStyledPenLeavesGapsAlongItsLine)
{
    // A geometric pen of 4 units: dashes of 12 and gaps of 8, as the style gives them.
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 200, 20));
    // Flat caps end a dash exactly at its length. Round or square ones would reach 2 units into
    // the gap on each side with a pen of 4.
    constexpr int PsUserStyleFlatGeometric = 7 | 0x0200 | 0x00010000;
    w.Raw(95, Word32(1) + Word32(0) + Word32(0) + Word32(0) + Word32(0) + Word32(PsUserStyleFlatGeometric) + Word32(4) +
                  Word32(0) + Word32(0) + Word32(0) + Word32(2) + Word32(12) + Word32(8));
    w.Select(0);
    w.MoveTo(QPoint(0, 10));
    w.LineTo(QPoint(200, 10));
    const QImage drawn = Rendered(w.Finish(), QSize(200, 20));
    Keep(drawn, QStringLiteral("user-style-pen"));
    // Dash, gap, dash, gap ... every 20 pixels along the line.
    for (int period = 0; period < 200; period += 20) {
        // In each period of 20 the dash runs from 0 to 12 and the gap from 12 to 20, so the probes
        // at 6 and 16 lie in the middle of both.
        EXPECT_TRUE(Near(drawn, {period + 6, 10}, Qt::black)) << period;
        EXPECT_TRUE(Near(drawn, {period + 16, 10}, Qt::white)) << period;
    }
}

TEST(Metafile, ACharacterBeyondTheBasicPlaneIsDrawnAsOneGlyph)
{
    const QString bold = QString::fromUcs4(U"\U0001D400"); // a bold capital A of the mathematical letters
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    QImage reference = Blank(QSize(100, 60));
    {
        QPainter p(&reference);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(10, 45), bold);
    }
    MetafileWriter w(MetafileWriter::Emf, QRect(0, 0, 100, 60));
    w.Font(-40, 400, QStringLiteral("DejaVu Sans"));
    w.Select(0);
    w.TextAlign(24); // the reference point on the baseline
    w.BkMode(false);
    // Text out with an advance for each of the two units of the character.
    constexpr int Fixed = 76;
    // The character lies above U+FFFF and takes two 16-bit units in the string. The record counts
    // units, so its length is 2 for one glyph.
    const QByteArray text = Word16(bold[0].unicode()) + Word16(bold[1].unicode());
    // The text starts at byte 76 and the advances at 80, right after its four bytes. The first
    // unit carries the whole advance of 30 and the second 0. Drawn one by one, the halves would
    // have no glyph of their own.
    w.Raw(84, NoBounds + Word32(1) + Word32(0) + Word32(0) + Word32(10) + Word32(45) + Word32(2) + Word32(Fixed) +
                  Word32(0) + NoBounds + Word32(Fixed + 4) + text + Word32(30) + Word32(0));
    const QImage drawn = Rendered(w.Finish(), QSize(100, 60));
    Keep(drawn, QStringLiteral("beyond-basic-plane"));
    // The wide tolerance takes in the grey edge pixels too, so the boxes measure the whole glyph
    // and not just its black core.
    const QRect wanted = Ink(reference, Qt::black, 200);
    ASSERT_FALSE(wanted.isEmpty());
    const QRect ink = Ink(drawn, Qt::black, 200);
    EXPECT_LE(std::abs(ink.width() - wanted.width()), 2) << ink.width() << " " << wanted.width();
    EXPECT_LE(std::abs(ink.height() - wanted.height()), 2);
    EXPECT_LT(Difference(drawn, reference), 0.01);
}
