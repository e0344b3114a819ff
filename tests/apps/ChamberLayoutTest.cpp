// The raster's grid of cells and the climate-chamber application's placing of its tiles on it.
#include "apps/base/BaseComponentList.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "views/desktop/BrakvelRaster.h"

#include <gtest/gtest.h>

using BrakvelControls::TBrakvelControl;

namespace {

// An application that asks for a fixed grid and counts how often it is laid out.
class TFixedGridApp : public TScadaAppBaseTR {
public:
    // Both answers are fixed at construction, so a case decides what the raster hears without
    // building a single tile.
    TFixedGridApp(TRasterGridSize size, bool showing) : size(size), showing(showing) {}
    TRasterGridSize GetGridSize(std::int32_t columns, std::int32_t rows) override
    {
        asked = {columns, rows};
        return size;
    }
    // Counts the call and then runs the base layout, so the count shows whether Arrange went as
    // far as placing tiles.
    bool LayoutControls() override
    {
        ++laidOut;
        return TScadaAppBaseTR::LayoutControls();
    }
    bool AnyTileShowing() const override { return showing; }

    TRasterGridSize size;
    bool showing;
    TRasterGridSize asked;
    int laidOut = 0;
};

// One row of input and expected result. Origin and size are compared only when laidOut is not
// zero, so the zeros in the rows without a layout claim nothing about the raster.
struct TRasterCase {
    const char* name;
    TRasterGridSize needed;
    bool showing;
    int cell, originX, originY, width, height, laidOut;
};

// In the first case 4 x 3 cells of 80 take 320 x 240 of the raster's 400 x 250, which leaves an
// origin of (400 - 320) / 2 = 40 and (250 - 240) / 2 = 5. In the second, 10 x 6 cells of 50 need
// 500 x 300, more than the parent has, so the origin stays at 0.
TEST(Raster, ChoosesTheCellSizeThatFitsAndCentresTheGrid)
{
    const TRasterCase cases[] = {
        // 401 x 251 holds 8 x 5 cells of 50; 4 x 3 get 100 and 83, both bounded to 80.
        {"fits", {4, 3}, true, 80, 40, 5, 400, 250, 1},
        // More than fits at 50 pixels: cells of 50 and the raster grows to the grid.
        {"grows", {10, 6}, true, 50, 0, 0, 500, 300, 1},
        {"nothing asked", {-1, -1}, true, 80, 0, 0, 0, 0, 0},
        {"nothing showing", {4, 3}, false, 80, 0, 0, 0, 0, 0},
    };
    for (const TRasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBrakvelControl parent;
        parent.SetBounds(rtl::TRect{0, 0, 401, 251});
        auto* raster = new TBrakvelRaster(&parent);
        // With alignment off, the width and height checked below are the ones Arrange gives: 400 x
        // 250 inside a parent of 401 x 251, a whole number of 50-pixel cells.
        raster->SetHAlign(ui::alNone);
        raster->SetVAlign(ui::alNone);
        TFixedGridApp app(c.needed, c.showing);
        app.Host = raster;
        raster->SetApp(&app);
        raster->Arrange();
        EXPECT_EQ(raster->AvailableColumns, 8);
        EXPECT_EQ(raster->AvailableRows, 5);
        EXPECT_EQ(raster->CellWidth, c.cell);
        EXPECT_EQ(raster->CellHeight, c.cell);
        // SetApp and Arrange together must lay out at most once, so attaching an application does
        // not place tiles by itself.
        EXPECT_EQ(app.laidOut, c.laidOut);
        if (c.laidOut) {
            EXPECT_EQ(raster->OriginX, c.originX);
            EXPECT_EQ(raster->OriginY, c.originY);
            EXPECT_EQ(raster->GetWidth(), c.width);
            EXPECT_EQ(raster->GetHeight(), c.height);
        }
        // The application is a local declared after the parent and dies first, so the raster has
        // to let go of it before the scope ends.
        raster->SetApp(nullptr);
    }
}

TEST(Raster, DetailModeArrangesNothingUntilTheTilesComeBack)
{
    TBrakvelControl parent;
    parent.SetBounds(rtl::TRect{0, 0, 401, 251});
    auto* raster = new TBrakvelRaster(&parent);
    TFixedGridApp app({4, 3}, true);
    raster->SetApp(&app);
    raster->SetMode(1);
    raster->Arrange();
    EXPECT_EQ(app.laidOut, 0);
    EXPECT_TRUE(raster->Width.IsAuto());
    // No Arrange follows here: leaving detail mode must trigger the layout by itself. The check
    // asks for at least one pass and leaves the exact number open.
    raster->SetMode(0);
    EXPECT_GE(app.laidOut, 1);
    raster->SetApp(nullptr);
}

// A climate-chamber application with `n` showing chamber tiles and the alarm tile.
class ChamberGrid : public ::testing::Test {
protected:
    void Fill(int n)
    {
        for (int k = 0; k < n; ++k)
            Add(k + 1, TScadaAppDidevoru::ChamberColSpan, TScadaAppDidevoru::ChamberRowSpan);
        Add(TBaseComponentItem::AlarmTileKey, TScadaAppDidevoru::AlarmColSpan, TScadaAppDidevoru::AlarmRowSpan);
    }
    // The list takes ownership of the item, and the returned pointer is for setting its cell or
    // visibility while that list lives.
    TBaseComponentItem* Add(std::intptr_t key, int colSpan, int rowSpan)
    {
        auto* tile = new TBrakvelControl;
        tile->SetParent(&root);
        auto item = std::make_unique<TBaseComponentItem>(key, tile);
        item->ColSpan = colSpan;
        item->RowSpan = rowSpan;
        return app.Components->Add(std::move(item));
    }
    // Cells come in list order, which is the order Fill added the chambers, so they can be
    // compared directly with a case's list. The alarm tile is left out because its cell is checked
    // separately.
    std::vector<std::pair<int, int>> ChamberCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < app.Components->Count(); ++i)
            if (const TBaseComponentItem* item = app.Components->GetItem(i); item->Key != TBaseComponentItem::AlarmTileKey)
                cells.emplace_back(item->Col, item->Row);
        return cells;
    }

    // Declared before the application so that it is destroyed after it; the tiles' parent is still
    // there while the component list goes.
    TBrakvelControl root;
    TScadaAppDidevoru app;
};

struct TGridCase {
    int n, columns, rows;
    std::int32_t wantColumns, wantRows;
    std::vector<std::pair<int, int>> cells;
};

// The expected cells follow from chambers of 2 x 5 cells and an alarm tile of 5 x 3. For three
// chambers in 20 x 12, the alarm tile at the left needs 11 x 5 and allows a cell of min(20/11,
// 12/5) = 1.8, while on top it needs 6 x 8 and allows only min(20/6, 12/8) = 1.5, so left wins.
TEST_F(ChamberGrid, PlacesTheAlarmTileWhereTheCellsComeOutLargest)
{
    const TGridCase cases[] = {
        {3, 20, 12, 11, 5, {{5, 0}, {7, 0}, {9, 0}}},                          // alarm tile at the left
        {6, 10, 20, 6, 13, {{0, 3}, {2, 3}, {4, 3}, {0, 8}, {2, 8}, {4, 8}}}, // alarm tile on top, two rows
        {1, 20, 12, 7, 5, {{5, 0}}},
        {2, 4, 4, 5, 8, {{0, 3}, {2, 3}}},                                    // at least five columns wide
    };
    for (const TGridCase& c : cases) {
        SCOPED_TRACE(c.n);
        // A fresh list for each case keeps the chambers of the case before out of the count.
        app.Components = std::make_unique<TBaseComponentList>();
        Fill(c.n);
        // Besides returning the size, this call writes Col and Row into the items, so it has to
        // run before the cells are read.
        const TRasterGridSize size = app.GetGridSize(c.columns, c.rows);
        EXPECT_EQ(size.Columns, c.wantColumns);
        EXPECT_EQ(size.Rows, c.wantRows);
        EXPECT_EQ(ChamberCells(), c.cells);
        const TBaseComponentItem* alarm = app.Components->FindByKey(TBaseComponentItem::AlarmTileKey);
        EXPECT_EQ(std::make_pair(alarm->Col, alarm->Row), std::make_pair(0, 0));
    }
}

TEST_F(ChamberGrid, NoShowingChamberAsksForNoCells)
{
    Fill(2);
    // The hidden chambers stay in the list and the alarm tile still shows, yet the answer is 0 x
    // 0: the alarm tile alone does not claim a grid.
    for (int i = 0; i < app.Components->Count(); ++i)
        if (TBaseComponentItem* item = app.Components->GetItem(i); item->Key != TBaseComponentItem::AlarmTileKey)
            item->SetVisible(false);
    const TRasterGridSize size = app.GetGridSize(20, 12);
    EXPECT_EQ(size.Columns, 0);
    EXPECT_EQ(size.Rows, 0);
}

TEST_F(ChamberGrid, EachTileFillsItsCellsLessTheGapAndADetailViewStopsTheRepaint)
{
    TBrakvelControl parent;
    parent.SetBounds(rtl::TRect{0, 0, 401, 251});
    auto* raster = new TBrakvelRaster(&parent);
    // Cell size and origin are set by hand and Arrange is not called, so the expected bounds
    // depend on these numbers alone.
    raster->CellWidth = raster->CellHeight = 40;
    raster->OriginX = 10;
    raster->OriginY = 20;
    app.Host = raster;
    TBaseComponentItem* tile = Add(1, 2, 5);
    tile->Col = 3;
    tile->Row = 1;
    EXPECT_TRUE(app.LayoutControls());
    // Origin 10, a gap of 7 and three columns of 40 give 137. The gap is taken on both sides, so
    // two columns leave 80 - 14 = 66 of width.
    EXPECT_EQ(tile->Control->GetLeft(), 10 + 7 + 120);
    EXPECT_EQ(tile->Control->GetTop(), 20 + 7 + 40);
    EXPECT_EQ(tile->Control->GetWidth(), 80 - 14);
    EXPECT_EQ(tile->Control->GetHeight(), 200 - 14);
    app.DetailOpen = 1;
    EXPECT_FALSE(app.LayoutControls()) << "the bounds are set, the raster is not repainted";
    app.Host = nullptr;
    EXPECT_FALSE(app.LayoutControls());
}

} // namespace
