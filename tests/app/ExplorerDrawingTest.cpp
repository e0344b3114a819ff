/*
 * Checks the drawing of tree rows, count badges and flame frames by looking at pixels. The tree is
 * grabbed into an image and InkSpan or GlyphCentre reads from it; the free drawing functions paint
 * on white canvases of the tests' own. The row glyphs are plain blue squares, so a glyph is found
 * by one pixel at the centre of its cell. Changes to a node show after Repaint, and Grab first
 * lets pending events run, so a test changes, repaints and grabs in that order. The last test
 * covers the stored item size, which sets the glyph and font size.
 */
#include "AppFixtures.h"

#include "app/explorer/ExplorerItemDelegate.h"
#include "app/core/SettingsRegistry.h"
#include "app/explorer/NodeGlyphs.h"
#include "app/explorer/VuskTreeView.h"
#include "gfx/PngImages.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

namespace {

class TPaintedNode : public TBaseNode {
public:
    TPaintedNode(TBaseNode* parent, const QString& caption, const QImage* image, std::int32_t state)
        : TBaseNode(parent)
    {
        Kind = 1;
        Caption = caption;
        // Only the address is kept, so the image has to outlive the node.
        Image = image;
        StateNumber = state;
    }
    std::int32_t ShowAclId() override { return acl; }
    // Keeps room at the row's right, as an alarm indicator does, without painting in it.
    void DrawExtras(QPainter&, QRect&, QRect& row) override { row.setRight(row.right() - reserved); }
    std::int32_t acl = 0;
    int reserved = 0;
};

QImage Solid(QColor colour)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The first and last column of the row that differ from white, or (-1, -1).
std::pair<int, int> InkSpan(const QImage& image, int y)
{
    // Both stay -1 when the row is white throughout, which lets a test see that nothing was
    // painted. Faint edge pixels count as ink as well.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != QColor(Qt::white)) {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, last};
}

class ExplorerDrawing : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        tree = std::make_unique<TVuskTreeView>();
        tree->resize(240, 200);
        tree->show();
    }
    void TearDown() override
    {
        tree.reset();
        CoreFixture::TearDown();
    }
    TPaintedNode* Add(const QString& caption, const QImage* image, std::int32_t state)
    {
        auto* node = new TPaintedNode(tree->Root(), caption, image, state);
        tree->AddNode(tree->GetTopLevelNodes(), node);
        return node;
    }
    QImage Grab()
    {
        QApplication::processEvents();
        return tree->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QColor GlyphCentre(const QImage& picture, TBaseNode* node)
    {
        return picture.pixelColor(tree->GlyphCell(node->Item).center());
    }

    // Declared before the tree, and the tree is reset in TearDown, so the nodes never point to a
    // destroyed image.
    const QImage blue = Solid(Qt::blue);
    std::unique_ptr<TVuskTreeView> tree;
};

TEST_F(ExplorerDrawing, RowsShowGlyphsOnlyWithAStateAndRoom)
{
    TPaintedNode* lit = Add("lit", &blue, 1);
    TPaintedNode* dark = Add("dark", &blue, -1);
    const QImage picture = Grab();
    EXPECT_EQ(GlyphCentre(picture, lit), QColor(Qt::blue));
    EXPECT_NE(GlyphCentre(picture, dark), QColor(Qt::blue));

    // At 140 of 255 a blue pixel keeps 115 parts of the white's red and green, so it is no longer
    // pure blue.
    lit->Opacity = 140;
    lit->Repaint();
    EXPECT_NE(GlyphCentre(Grab(), lit), QColor(Qt::blue)) << "a faded glyph lets the white through";

    tree->header()->setStretchLastSection(false);
    tree->setColumnWidth(0, tree->indentation() + 20);
    EXPECT_NE(GlyphCentre(Grab(), lit), QColor(Qt::blue)) << "a row under 21 pixels has no glyph";
}

TEST_F(ExplorerDrawing, SelectedRowsKeepTheirColoursWithoutFocus)
{
    TPaintedNode* node = Add("selected", &blue, 1);
    node->Select();
    tree->clearFocus();
    const QRect text = tree->TextRect(node->Item);
    // Near the right end of the text area, beyond the short caption, so the background is read and
    // not a letter.
    EXPECT_EQ(Grab().pixelColor(text.right() - 2, text.center().y()), TExplorerItemDelegate::SelectedColor());
}

TEST_F(ExplorerDrawing, TheAclIdIsPaintedOnceAfterTheCaption)
{
    TPaintedNode* node = Add("acl", &blue, 1);
    const int y = tree->TextRect(node->Item).center().y();
    const int plain = InkSpan(Grab(), y).second;
    tree->SetShowAclId(true);
    EXPECT_EQ(InkSpan(Grab(), y).second, plain) << "an id of 0 adds nothing";
    node->acl = 42;
    node->Repaint();
    const int withId = InkSpan(Grab(), y).second;
    EXPECT_GT(withId, plain);
    node->Repaint();
    EXPECT_EQ(InkSpan(Grab(), y).second, withId) << "painting again does not add it twice";
    EXPECT_EQ(node->Item->text(0), "acl");
}

// A caption longer than its row ends in an ellipsis before the room its node keeps, and uses the
// whole row where the node keeps none.
TEST_F(ExplorerDrawing, ALongCaptionIsCutBesideWhatTheNodeReserves)
{
    TPaintedNode* node = Add(QString(60, u'W'), &blue, 1);
    const QRect text = tree->TextRect(node->Item);
    const int y = text.center().y();
    // An elided caption ends within a letter and an ellipsis of its limit.
    const QFontMetrics metrics(tree->font());
    // An elided text can fall short of its limit by the letter that no longer fitted and the
    // ellipsis; two more pixels allow for blank edges.
    const int slack = metrics.horizontalAdvance(QStringLiteral("W\u2026")) + 2;
    const int whole = InkSpan(Grab(), y).second;
    EXPECT_GT(whole, text.right() - slack) << "without a reservation the caption runs to the row's end";
    for (const int reserved : {22, 26}) {
        SCOPED_TRACE(reserved);
        node->reserved = reserved;
        node->Repaint();
        const int last = InkSpan(Grab(), y).second;
        // With a right edge at 230 and 22 pixels reserved, the last ink must lie at 208 or before,
        // but not further left than the slack.
        EXPECT_LE(last, text.right() - reserved) << "the caption runs under the reserved room";
        EXPECT_GT(last, text.right() - reserved - slack) << "the caption uses the room it has";
    }
}

TEST_F(ExplorerDrawing, CountBadgesGrowWithTheirText)
{
    struct Case {
        std::int32_t count, rightLimit;
        rtl::TColor colour;
        int width; // 0: nothing drawn; -1: wider than the circle
    };
    // The last case is about space: a badge of 16 pixels starting at 22 covers columns 22 to 37,
    // and a limit of 38 is already too near for it.
    for (const Case& c : {Case{0, 200, rtl::clRed, 0}, Case{7, 200, rtl::clRed, 16}, Case{7, 200, 0x00FFFF, 16},
                          Case{1234567, 200, rtl::clRed, -1}, Case{7, 38, rtl::clRed, 0}}) {
        QImage canvas(200, 20, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            DrawCountBadge(painter, c.rightLimit, c.count, 16, c.colour, rtl::TRect{0, 0, 20, 20});
        }
        const auto [first, last] = InkSpan(canvas, 10);
        if (c.width == 0) {
            EXPECT_EQ(first, -1) << c.count << " limit " << c.rightLimit;
            continue;
        }
        // The badge starts two pixels after the right edge of the given rectangle, which ends at
        // 20.
        EXPECT_EQ(first, 22) << c.count;
        if (c.width > 0)
            EXPECT_EQ(last - first + 1, c.width) << c.count;
        else
            EXPECT_GT(last - first + 1, 16) << c.count;
        const QColor middle = canvas.pixelColor(first + 3, 10);
        if (c.count == 7) {
            EXPECT_EQ(middle.red() > 200 && middle.green() < 100, c.colour == rtl::clRed) << "red circle for clRed";
        }
    }
}

TEST_F(ExplorerDrawing, FlameFramesComeFromTheirPlaceInTheStrip)
{
    TPaintedNode* node = Add("terminal", nullptr, 1);
    tree->ToggleItemSize();
    ASSERT_EQ(tree->GlyphSize(), 16);
    const QImage* strip = VuskCore->GetPngImage("FLAME_ANIMATION_16");
    ASSERT_NE(strip, nullptr);
    // 28 frames of 16 pixels stand side by side, so 27 is the last one and starts at column 432.
    ASSERT_EQ(strip->size(), QSize(448, 16));
    QList<QImage> frames;
    for (int frame : {3, 27}) {
        const QRect glyph = tree->GlyphCell(node->Item);
        QImage drawn(tree->viewport()->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        QImage expected = drawn;
        {
            // The block ends both painters before their images are copied and compared.
            QPainter painter(&drawn);
            DrawFlameAnimFrame(painter, node, frame);
            QPainter reference(&expected);
            DrawPngImage(strip, frame * 16, 0, reference, {glyph.left(), glyph.top(), glyph.left() + 16, glyph.top() + 16}, 255);
        }
        EXPECT_EQ(drawn.copy(glyph), expected.copy(glyph)) << frame;
        frames << drawn.copy(glyph);
    }
    // If the strip's frames were alike, a wrong frame number would pass the comparisons above.
    EXPECT_NE(frames[0], frames[1]);
}

TEST_F(ExplorerDrawing, SmallItemsAreReadBackAsWrittenAndOnlyForSmall)
{
    // The stored word is compared with its case: Small counts as big.
    for (const char* stored : {"small", "Small", "big"}) {
        {
            TBrakvelRegistry* registry = GetSettingsRegistry();
            ASSERT_TRUE(OpenGeneralSettingsKey(registry, "Explorer", true));
            registry->WriteString("ItemsSize", stored);
            registry->CloseKey();
        }
        // The size is read when a tree is built, so a new tree is needed for each stored word.
        TVuskTreeView fresh;
        EXPECT_EQ(fresh.GlyphSize(), QByteArray(stored) == "small" ? 16 : 20) << stored;
        EXPECT_EQ(fresh.font().pointSize(), QByteArray(stored) == "small" ? 8 : 9) << stored;
    }
    // The fixture's tree was built before these values were stored and is still big, so the first
    // switch gives small.
    tree->ToggleItemSize();
    EXPECT_EQ(TVuskTreeView().GlyphSize(), 16) << "the switch wrote small";
    tree->ToggleItemSize();
    EXPECT_EQ(TVuskTreeView().GlyphSize(), 20) << "and back to big";
}

} // namespace
