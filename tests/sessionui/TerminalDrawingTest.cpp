/*
 * Checks how terminals are put into a list or combo box and drawn, and how pictures are decoded,
 * by looking at the pixels that come out. The fixture puts three terminals into a session.
 * FillTerminalControl hands a FakeBox its items and its draw and measure handlers, and Paint then
 * runs the draw handler row by row into a white image. HasInk probes rectangles of that image for
 * glyphs, names and gaps. PaintInfo is called directly on a painter, and the decoding test needs
 * no session.
 */
#include "client/ExBaseDevice.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "sessionui/OwnerDrawBox.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "sessionui/TerminalDrawing.h"
#include "tests/client/ClientFixtures.h"
#include "demo/plant/DemoImages.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Opaque white, alpha included: HasInk compares whole ARGB values, so a pixel of any other alpha
// counts as ink too.
constexpr QRgb WhitePaper = 0xFFFFFFFF;

// A list or combo box as the filler sees it; records what it is told.
class FakeBox : public IOwnerDrawBox {
public:
    explicit FakeBox(bool combo) : combo(combo) {}

    bool IsComboBox() const override { return combo; }
    void BeginUpdate() override { ++updates; }
    void EndUpdate() override { --updates; }
    void Clear() override { items.clear(); }
    int AddItem(const QString& text, void* object) override
    {
        items.push_back({text, object});
        return static_cast<int>(items.size()) - 1;
    }
    int Count() const override { return static_cast<int>(items.size()); }
    void* Object(int index) const override { return items.at(index).second; }
    int ItemIndex() const override { return index; }
    void SetItemIndex(int value) override { index = value; }
    void SetOwnerDrawVariable() override { variable = true; }
    void SetDoubleBuffered(bool on) override { doubleBuffered = on; }
    void SetDrawItem(TDrawItem handler) override { draw = std::move(handler); }
    void SetMeasureItem(TMeasureItem handler) override { measure = std::move(handler); }

    // Draws every item in rows of that height, the way the control would.
    QImage Paint(int width, int rowHeight)
    {
        // The height follows the item count: three rows of 22 give an image 66 pixels high. The
        // draw handler must have been set by a fill before this runs.
        QImage image(width, rowHeight * Count(), QImage::Format_ARGB32);
        image.fill(WhitePaper);
        QPainter painter(&image);
        // Same colour as the paper, so whatever is filled with the painter's background leaves no
        // ink.
        painter.setBackground(Qt::white);
        for (int i = 0; i < Count(); ++i)
            draw(painter, QRect(0, i * rowHeight, width, rowHeight), i);
        return image;
    }

    bool combo;
    std::vector<std::pair<QString, void*>> items;
    // Starts at -1, so an ItemIndex() of 0 after the first fill shows that the filler selected the
    // first item.
    int index = -1;
    // Net count of open updates; 0 after a fill means each BeginUpdate had its EndUpdate.
    int updates = 0;
    bool variable = false;
    bool doubleBuffered = false;
    TDrawItem draw;
    TMeasureItem measure;
};

// The area must lie inside the image. QRect's right() and bottom() are inclusive, hence the <= in
// both loops.
bool HasInk(const QImage& image, const QRect& area)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixel(x, y) != WhitePaper)
                return true;
    return false;
}

// Writes nothing unless ZUR_PICTURES names a folder; no check depends on the saved file.
void SaveForNotes(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZUR_PICTURES");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name));
}

class TerminalDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.ServerInfo.ProtocolVersion = 146;
        auto& replica = *TVuskClientCanTerminals::Of(&session);
        replica.BeginUpdate();
        for (std::uint16_t n : {1, 2, 3}) {
            TTerminalDeviceData* t = AddTerminal(replica, n);
            t->Name = QStringLiteral("Greenhouse %1").arg(n);
            // Only terminal 2 is offline, yet the tests expect three items, so being offline does
            // not hide a terminal.
            t->Online = n != 2;
            t->Property = n == 3 ? 1 : 0; // never marked
        }
        replica.EndUpdate();
    }
    TVuskClient session;
    const IGlyphSource& glyphs = ResourceGlyphs();
};

TEST_F(TerminalDrawing, AComboGetsTheVisibleTerminalsAndDrawsThemWithGlyphs)
{
    FakeBox box(true);
    FillTerminalControl(*session.Terminals, box, glyphs);
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.items[1].first, "Greenhouse 2");
    // Items are kept as void*, so the address compared must be that of the TExBaseDevice part,
    // which may differ from that of the whole object.
    EXPECT_EQ(box.Object(0), static_cast<TExBaseDevice*>(session.Terminals->FindByID(1)));
    EXPECT_EQ(box.ItemIndex(), 0);
    EXPECT_TRUE(box.variable);
    EXPECT_TRUE(box.doubleBuffered);
    EXPECT_EQ(box.updates, 0);
    int height = 15;
    box.measure(-1, height);
    EXPECT_EQ(height, 15); // the edit part keeps its height
    box.measure(0, height);
    EXPECT_EQ(height, 22);

    const QImage image = box.Paint(160, 22);
    SaveForNotes(image, QStringLiteral("terminal-combo.png"));
    for (int row = 0; row < 3; ++row) {
        // For row 1 this probes x 1 to 20 and y 23 to 42, inside the row's y 22 to 43; the gap
        // below is x 21 and 22.
        EXPECT_TRUE(HasInk(image, QRect(1, row * 22 + 1, 20, 20))) << row;  // the glyph
        EXPECT_TRUE(HasInk(image, QRect(24, row * 22, 100, 22))) << row;    // the name
        EXPECT_FALSE(HasInk(image, QRect(21, row * 22, 2, 22))) << row;     // the gap between
    }

    // A server that demands a login shows nothing to nobody.
    session.ServerInfo.LoginRequired = true;
    // The box still holds the three items of the first fill, so a count of 0 also shows that a
    // refill removes old ones.
    FillTerminalControl(*session.Terminals, box, glyphs);
    EXPECT_EQ(box.Count(), 0);
}

TEST_F(TerminalDrawing, TallListRowsCentreTheGlyphAboveTheNameWithSeparators)
{
    FakeBox box(false);
    FillTerminalControl(*session.Terminals, box, glyphs);
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.ItemIndex(), 0);
    const QImage image = box.Paint(120, 56);
    SaveForNotes(image, QStringLiteral("terminal-list.png"));
    // A 32 pixel glyph centred in 120 starts at (120 - 32) / 2 = 44 and covers x 44 to 75.
    EXPECT_TRUE(HasInk(image, QRect(44, 2, 32, 30)));
    EXPECT_FALSE(HasInk(image, QRect(0, 2, 40, 30))); // left of the glyph
    EXPECT_FALSE(HasInk(image, QRect(0, 0, 120, 1)));  // no line above the first row
    // y 56 is the top pixel line of the second row, and x 5 lies well left of the glyph, so this
    // is the separator's own colour.
    EXPECT_EQ(image.pixel(5, 56), qRgb(0xD8, 0xD6, 0xC7));
    EXPECT_TRUE(HasInk(image, QRect(0, 56 + 33, 120, 22))); // the name below the glyph
}

TEST_F(TerminalDrawing, PaintInfoSizesTheGlyphByTheRowAndShiftsTheCaller)
{
    struct Case {
        int height;
        int glyph;
        bool textShifted;
    };
    TExBaseDevice& entry = *session.Terminals->FindByID(1);
    // The glyph steps through 16, 20, 32 and 48 with the row height; the two larger ones push the
    // name further right.
    for (const Case c : {Case{24, 20, false}, Case{40, 32, true}, Case{50, 48, true}, Case{18, 16, false}}) {
        SCOPED_TRACE(c.height);
        QImage image(300, c.height, QImage::Format_ARGB32);
        image.fill(WhitePaper);
        QPainter painter(&image);
        QRect rect(0, 0, 300, c.height);
        PaintInfo(painter, rect, entry, true, glyphs);
        // Painting must be finished before the image is saved and its pixels are read.
        painter.end();
        if (c.height == 40)
            SaveForNotes(image, QStringLiteral("device-info.png"));
        // The rectangle is passed by reference and began at 0: PaintInfo moves its left edge to
        // 500 for the caller, even though this image is only 300 wide.
        EXPECT_EQ(rect.left(), 500);
        EXPECT_TRUE(HasInk(image, QRect(0, 0, c.glyph, std::min(c.glyph, c.height))));
        // The name starts right after a small glyph, or behind a large one with a gap of 8.
        const int textLeft = c.textShifted ? c.glyph + 8 : c.glyph + 1;
        EXPECT_TRUE(HasInk(image, QRect(textLeft, 4, 60, 12)));
        if (c.textShifted)
            EXPECT_FALSE(HasInk(image, QRect(c.glyph + 1, 0, 6, c.height)));
    }
}

TEST(PictureDecoding, ImagesAndMetafilesAreDecodedAndDamagedOnesShowNothing)
{
    // Unequal sides, so a decoder that swapped width and height would fail the size check.
    QImage source(4, 3, QImage::Format_ARGB32);
    source.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "PNG");
    ASSERT_EQ(PictureKindOf(png), TPictureKind::Png);
    const QImage decoded = DecodePicture({TPictureKind::Png, png});
    EXPECT_EQ(decoded.size(), QSize(4, 3));
    // The explicit length of 5 keeps the closing zero byte, which a plain C string would drop.
    EXPECT_TRUE(DecodePicture({TPictureKind::Metafile, QByteArray("\xD7\xCD\xC6\x9A\0", 5)}).isNull());
    // A server's logo kept as a metafile is drawn at the size it claims.
    EXPECT_EQ(DecodePicture({TPictureKind::Metafile, fake::DemoMetafile()}).size(), QSize(800, 500));
    // A PNG signature takes 8 bytes, so 12 keep it and the first chunk's length but no pixel data;
    // the result must be a null image.
    EXPECT_TRUE(DecodePicture({TPictureKind::Png, png.left(12)}).isNull());
}

} // namespace
