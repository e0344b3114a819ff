/*
 * Renders a small grid inside a ControlHost and checks the colours of single pixels and the
 * presence of ink in chosen rectangles. PaintFixture::Picture forces a whole repaint and returns
 * the host's image, so a test changes grid state, takes a picture and compares. Points and
 * rectangles are computed from the default cell size of 64 x 17 plus a 1-pixel line, so they hold
 * only while the grid is unscrolled and its columns keep their widths.
 */
#include "ControlHost.h"
#include "Pictures.h"
#include "controls/BrakvelCustomGrid.h"
#include "gfx/GdiUtils.h"
#include "platform/ui/HatchBrush.h"
#include "platform/ui/SystemColors.h"

#include <gtest/gtest.h>

using namespace bkv::controls::grids;

namespace {

QColor Expected(rtl::TColor color)
{
    return QColor::fromRgb(GdipColorFromTColor(color, 255));
}

// Compares red, green and blue one by one and ignores alpha: with the default tolerance 100
// matches 106 but not 107.
bool Near(QColor a, QColor b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

struct PaintFixture {
    ControlHost f;
    TBrakvelCustomGrid* grid;
    bool editable = true;
    PaintFixture() : grid(new TBrakvelCustomGrid(f.root))
    {
        grid->SetHAlign(ui::alLeft);
        grid->SetVAlign(ui::alTop);
        grid->SetWidth(280);
        grid->SetHeight(140);
        grid->OnCanEdit = TCanEditEvent(this, &PaintFixture::CanEdit);
    }
    void CanEdit(rtl::TObject*, int, int, bool& allow) { allow = editable; }
    QImage Picture()
    {
        grid->Invalidate();
        f.host->Repaint();
        return f.host->grab().toImage();
    }
    // A point in the right part of a cell, clear of left-aligned text.
    static QPoint In(int col, int row) { return {col * 65 + 58, row * 18 + 4}; }
    QRect CellArea(int col, int row) const { return QRect(col * 65, row * 18, 64, 17); }
};

} // namespace

TEST(GridPainting, DataCellColours)
{
    PaintFixture p;
    TBrakvelCustomGrid& grid = *p.grid;
    grid.Selections = {{3, 3, 3, 3}};
    // Levels are stored row by row: with 5 columns, cell (2, 2) is entry 12 and cell (3, 2) is
    // entry 13.
    grid.HighlightLevels[2 * grid.ColCount() + 2] = 7; // out of range: the table's first entry
    grid.HighlightLevels[2 * grid.ColCount() + 3] = 2;
    QImage picture = p.Picture();
    KeepPicture(picture, "grid-cells");
    struct Case { QPoint at; rtl::TColor colour; };
    const rtl::TColor unfocusedSelection = ui::ColorToRGB(rtl::clBtnFace);
    for (const Case& c : std::vector<Case>{{PaintFixture::In(1, 2), 0xFFFFFF},
                                           {PaintFixture::In(2, 2), 0xE1F6E3},
                                           {PaintFixture::In(3, 2), 0xCFE3D1},
                                           {PaintFixture::In(3, 3), unfocusedSelection},
                                           {PaintFixture::In(1, 0), 0x1FC092},
                                           {PaintFixture::In(0, 2), 0xBBCDBC}})
        EXPECT_TRUE(Near(picture.pixelColor(c.at), Expected(c.colour))) << c.at.x() << "," << c.at.y();

    // Until here the grid had no focus, so its selection was drawn in the button face colour.
    // Focus must come before the next picture to get the other selection colour.
    grid.SetFocus();
    p.editable = false;
    picture = p.Picture();
    EXPECT_TRUE(Near(picture.pixelColor(PaintFixture::In(3, 3)), Expected(0x637277)));
    EXPECT_TRUE(Near(picture.pixelColor(PaintFixture::In(1, 2)), Expected(0xE5E5E5)));
    EXPECT_TRUE(Near(picture.pixelColor(PaintFixture::In(2, 2)), Expected(0xE5E5E5)));
    EXPECT_TRUE(Near(picture.pixelColor(PaintFixture::In(3, 2)), Expected(0xCFCFCF)));
}

TEST(GridPainting, LinesHatchAndUpdateLock)
{
    PaintFixture p;
    TBrakvelCustomGrid& grid = *p.grid;
    QImage picture = p.Picture();
    EXPECT_TRUE(Near(picture.pixelColor(129, 40), Expected(0xC0C0C0)));
    // clSilver is 0xC0C0C0, the line colour just checked, so the lines must darken to remain
    // visible.
    grid.Color = rtl::clSilver;
    picture = p.Picture();
    EXPECT_TRUE(Near(picture.pixelColor(129, 40), Expected(0x808080)));

    struct Hatch {
        void Args(int col, int row, int& style, QColor& fore, QColor&)
        {
            if (col == 2 && row == 2) {
                style = ui::HatchStyleCross;
                fore = Qt::black;
            }
        }
    } hatch;
    grid.OnGetHatchArguments = TGetHatchPropEvent(&hatch, &Hatch::Args);
    picture = p.Picture();
    KeepPicture(picture, "grid-hatch");
    const QRect hatched(2 * 65 + 40, 2 * 18 + 2, 16, 12);
    EXPECT_FALSE(InkRect(picture, hatched).isEmpty());
    EXPECT_TRUE(InkRect(picture, QRect(3 * 65 + 40, 2 * 18 + 2, 16, 12)).isEmpty());

    const QImage before = p.Picture();
    grid.BeginUpdate();
    grid.FixedColor = 0x0000FF;
    // While the lock is held a repaint still shows the old header colour; the new one is expected
    // only after EndUpdate.
    p.f.host->Repaint();
    EXPECT_EQ(p.f.host->grab().toImage().pixelColor(PaintFixture::In(1, 0)), before.pixelColor(PaintFixture::In(1, 0)));
    grid.EndUpdate();
    EXPECT_TRUE(Near(p.Picture().pixelColor(PaintFixture::In(1, 0)), Expected(0x0000FF)));
}

TEST(GridPainting, HeaderSortGlyphCheckBoxesAndClickNewLine)
{
    PaintFixture p;
    TBrakvelCustomGrid& grid = *p.grid;
    TBrakvelColumn* column = grid.Columns().GetItem(1);
    column->AllowSorting = true;
    grid.SortBy(column);
    QImage picture = p.Picture();
    KeepPicture(picture, "grid-header");
    // The upward glyph, 9 x 5 at (right - 10, bottom - 7): white across its base, header colour
    // beside its apex.
    EXPECT_TRUE(Near(picture.pixelColor(65 + 64 - 6, 17 - 3), Qt::white, 40));
    // The glyph covers x 119 to 127 and y 10 to 14. The point above, (123, 14), is the middle of
    // the base; this one, (120, 10), is near the top left corner, which stays empty only if the
    // apex points up.
    EXPECT_TRUE(Near(picture.pixelColor(65 + 64 - 9, 17 - 7), Expected(0x1FC092), 40));

    struct Values {
        void Get(rtl::TObject*, int, int row, QColor&, QString& value, rtl::TColor&)
        {
            value = row == 1 ? "1" : row == 2 ? "0" : "";
        }
    } values;
    grid.OnGetText = TGetTextEvent2(&values, &Values::Get);
    grid.Columns().GetItem(2)->EditStyle = esCheckBox;
    picture = p.Picture();
    KeepPicture(picture, "grid-checkboxes");
    // The text "1" draws a checked box, while "0" and an empty text both draw the same unchecked
    // one. Column 2 is clear of the current cell (1, 1), so selection colours cannot disturb the
    // comparison.
    const QImage checked = picture.copy(p.CellArea(2, 1));
    EXPECT_NE(checked, picture.copy(p.CellArea(2, 2)));
    EXPECT_EQ(picture.copy(p.CellArea(2, 2)), picture.copy(p.CellArea(2, 3)));

    grid.OnGetText = {};
    grid.SetRowCount(3);
    grid.SetShowClickNewLine(true);
    grid.SetTextClickNewLine("Click here to add a line");
    picture = p.Picture();
    KeepPicture(picture, "grid-new-line");
    // Rows 0 to 2 are ordinary, so the prompt is drawn in row 3 and row 4 must stay blank.
    EXPECT_FALSE(InkRect(picture, QRect(65, 3 * 18, 190, 17)).isEmpty());
    EXPECT_TRUE(InkRect(picture, QRect(65, 4 * 18, 190, 17)).isEmpty());
}
