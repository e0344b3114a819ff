/*
 * Checks what the editor's grids show and accept. The first tests call the window's cell handlers
 * directly with a row object and compare the texts, pick lists or a small painted image; one of
 * them asks the database whether a group is in use. The parameter tests instead show the whole
 * window, grab the grid as a picture and measure colours inside cell rectangles. Those rectangles
 * come from the live grid, so a picture and its cells must belong to the same layout.
 */
#include "EditorHandlersFixture.h"

#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "defeditor/model/ParRow.h"
#include "localdb/DefParameter.h"
#include "localdb/TableParameters.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

// The texts, marks and drawing of the editor's application, group and parameter grids.
class EditorWindowGrids : public EditorHandlersFixture {
protected:
    // Row 0 is the header, so the search starts at 1. Rows without an object are passed over. The
    // cast is unchecked: the caller has to name the row type that this grid really holds. The
    // result is null when no row matches.
    template <typename Row>
    Row* RowWhere(TVuskDrawGrid* grid, const std::function<bool(Row&)>& match) const
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* row = static_cast<Row*>(grid->GetRowObject(r)); row && match(*row))
                return row;
        return nullptr;
    }
    // Draws one cell of 40 x 17 on white with a bound-draw handler; true when the translation
    // bar's colour stands at its left edge.
    template <typename Handler>
    bool BarDrawn(Handler handler, int id, void* row)
    {
        QImage image(40, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            rtl::TRect rect{0, 0, 40, 17};
            bool defaultDraw = true;
            (window.get()->*handler)(scratch.get(), Column(id), row, canvas, rect, TVuskGridDrawState{}, defaultDraw);
        }
        // The second pixel keeps the test strict: a cell filled with the bar's colour from edge to
        // edge would pass the first comparison but fail at x = 4.
        return image.pixel(1, 8) == qRgb(255, 128, 128) && image.pixel(4, 8) == qRgb(255, 255, 255);
    }
};

TEST_F(EditorWindowGrids, ApplicationCellsShowTheirRecordAndTakeTypedValues)
{
    Select(window->FRootApplications);
    auto* row = RowWhere<TRecordRow>(window->grdApplications,
                                     [](TRecordRow& r) { return TAppInfoList::ApplicationOf(r).ID == 5; });
    ASSERT_NE(row, nullptr);
    TDefApplication& app = TAppInfoList::ApplicationOf(*row);
    const auto text = [&](int id) { return Text(&TfrmAppSetup::grdApplicationsGetBoundText, id, row); };
    // Types a text into the type column and returns the type the record holds afterwards, so a
    // refused text shows as the old value.
    const auto type = [&](const char* typed) {
        window->grdApplicationsSetBoundEditText(scratch.get(), Column(2), row, QString::fromUtf8(typed));
        return app.AT;
    };
    EXPECT_EQ(text(1), QStringLiteral("5"));
    EXPECT_EQ(text(2), QStringLiteral("77"));
    EXPECT_EQ(type("300"), 300);
    // A type beyond 16 bits would relink the application's groups and devices to type 4464.
    for (const char* typed : {"70000", "-1", "abc", ""})
        EXPECT_EQ(type(typed), 300) << typed;
    window->grdApplicationsSetBoundEditText(scratch.get(), Column(5), row, QStringLiteral("ABC"));
    // The identifier is stored in lower case, so the cell reads back differently from what was
    // typed.
    EXPECT_EQ(app.AlarmIdent, QStringLiteral("abc"));
    EXPECT_EQ(text(5), QStringLiteral("abc"));

    // Never exported: no date (not the day zero stands for), and the export bar.
    app.ExportedDate = 0.0;
    EXPECT_EQ(text(6), QString());
    EXPECT_TRUE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 6, row));
    // The export bar: changed after the last export.
    app.ExportedDate = 10.0;
    EXPECT_EQ(text(6), rtl::DateTimeToStr(10.0));
    app.LastUpdate = 11.0;
    EXPECT_TRUE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 6, row));
    app.LastUpdate = 9.0;
    EXPECT_FALSE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 6, row));
    // A typed translation keeps its bar until the row is posted and stamped.
    row->Text[0] = QStringLiteral("Hoog");
    // Text 0 is the source and text 1 its translation. The translation's stamp 6 is later than the
    // source's 5, so it counts as up to date and has no bar.
    row->TextModified[0] = 5.0;
    row->Text[1] = QStringLiteral("High");
    row->TextModified[1] = 6.0;
    EXPECT_FALSE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 2001, row));
    window->grdApplicationsSetBoundEditText(scratch.get(), Column(2001), row, QStringLiteral("Higher"));
    EXPECT_EQ(text(2001), QStringLiteral("Higher"));
    EXPECT_TRUE(BarDrawn(&TfrmAppSetup::grdApplicationsBoundDrawCell, 2001, row));
}

TEST_F(EditorWindowGrids, GroupCellsShowOffsetsTypesAndVersions)
{
    Select(AppNode(5));
    auto* row = RowWhere<TAppGroupRow>(window->grdAppGroups,
                                       [](TAppGroupRow& r) { return TAppGroupsInfoList::GroupOf(r).ID == 2; });
    ASSERT_NE(row, nullptr);
    // A reference into the row's own record: setting a field here is enough for the handlers to
    // show it, with no save or reload between the cases.
    TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    const auto text = [&](int id) { return Text(&TfrmAppSetup::grdAppGroupsGetBoundText, id, row); };
    const auto edit = [&](int id) { return Text(&TfrmAppSetup::grdAppGroupsGetBoundEditText, id, row); };
    struct TCase {
        std::uint16_t type;
        std::uint16_t segment;
        const char* offset;
        const char* offsetEdit;
        const char* typeText;
    };
    // A segment offset packs two bytes: 0x0203 is segment 2, offset 3, shown as "2.3" with the
    // whole number 2 * 256 + 3 = 515 behind it. The edit text leaves that number out. Type 0 shows
    // a plain offset that does not come from SegmentOffset, and the other types show none. Type 3
    // has no name, so its number stands alone.
    const TCase cases[] = {
        {0, 0, "3", "3", "0 - Group"},
        {5, 0x0203, "2.3(515)", "2.3", "5 - SegmentFunction"},
        {1, 0, "", "", "1 - Folder"},
        {3, 0, "", "", "3"},
        {255, 0, "", "", "255 - Unknown"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typeText);
        group.Type = c.type;
        group.SegmentOffset = c.segment;
        EXPECT_EQ(text(6), QString::fromUtf8(c.offset));
        EXPECT_EQ(edit(6), QString::fromUtf8(c.offsetEdit));
        EXPECT_EQ(text(14), QString::fromUtf8(c.typeText));
    }
    group.Type = 0;
    // GroupVersion shares one field between two markers and real versions: 1 and 2 have names,
    // while a version word is written as a number.
    for (auto [word, shown] : {std::pair{1, "Auto"}, std::pair{2, "Embed"}, std::pair{std::int32_t(V110), "1.10"}}) {
        group.GroupVersion = word;
        EXPECT_EQ(text(4), QString::fromUtf8(shown));
    }
    EXPECT_EQ(text(113), QStringLiteral("1.00"));
}

TEST_F(EditorWindowGrids, VersionCellsDropDownTheVersionsTheyMayTake)
{
    for (std::uint32_t v : {V110, V120})
        high->Versions.AddVersion(v);
    Select(AppNode(5));
    auto* row = RowWhere<TAppGroupRow>(window->grdAppGroups, [](TAppGroupRow& r) {
        return TAppGroupsInfoList::GroupOf(r).OriginalID == 2;
    });
    ASSERT_NE(row, nullptr);
    TDefAppGroup& group = TAppGroupsInfoList::GroupOf(*row);
    TVuskDrawGrid* grid = window->grdAppGroups;
    // The pick list belongs to the in-place editor, so an editor has to be open before a handler
    // can fill it. The window is shown and the grid focused for that reason.
    window->show();
    grid->setFocus();
    grid->SetRow(1);
    grid->SetEditState(1);
    grid->SetCol(grid->IndexOfVisibleColumnId(2000));
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    const auto offered = [&](int id) {
        // Called for its side effect: fetching the edit text also fills the pick list. The text
        // itself is dropped.
        Text(&TfrmAppSetup::grdAppGroupsGetBoundEditText, id, row);
        QStringList items;
        rtl::TStringList& list = editor->PickList->Items();
        for (int i = 0; i < list.Count(); ++i)
            items << QStringLiteral("%1=%2").arg(list.Strings(i)).arg(reinterpret_cast<std::uintptr_t>(list.Objects(i)), 0, 16);
        return items;
    };
    group.VersionBegin = V110;
    // Every end lies just below a later version: 1.19, 1.99 and 2.09 come before 1.20, 2.00 and
    // 2.10, each with the highest revision. 1.19 is 119 = 0x77, which gives 0x77ffff. 1.09 is
    // missing because it would end before VersionBegin 1.10. The last entry is the open end, and
    // its value is 0.
    EXPECT_EQ(offered(114), (QStringList{QStringLiteral("1.19.65535=77ffff"), QStringLiteral("1.99.65535=c7ffff"),
                                         QStringLiteral("2.09.65535=d1ffff"), QStringLiteral("655.35.65535=0")}));
    EXPECT_EQ(offered(113).size(), high->Versions.Count());
    // A sub-application whose type names no application: only the two automatic versions.
    group.Type = 4;
    group.FK_GroupID = 0x4444;
    group.GroupVersion = 1;
    EXPECT_EQ(offered(4), (QStringList{QStringLiteral("Auto=1"), QStringLiteral("Embed=2")}));
    // For a sub-application FK_GroupID is compared with application types, and 77 is the type of
    // application 5. Its versions now follow the two automatic entries.
    group.FK_GroupID = 77; // "High" itself
    EXPECT_EQ(offered(4).size(), 2 + high->Versions.Count());
}

TEST_F(EditorWindowGrids, AGroupInUseCountsOnlyRowsWithAVersion)
{
    // The rows go straight into the table and nothing is reloaded, so IsGroupInUse has to find
    // them in the database. Row 90 has the right type but no version, row 91 has a version but is
    // a folder.
    sysDB->ExecSQL(QStringLiteral("INSERT INTO AppGroups (ID, OriginalID, ParentID, Type, FK_AppID, FK_GroupID, "
                                  "GroupVersion) VALUES (90, 90, 0, 0, 6, 1002, 0), (91, 91, 0, 1, 6, 1003, 65536)"));
    EXPECT_FALSE(window->IsGroupInUse(1002)) << "GroupVersion 0 only";
    EXPECT_FALSE(window->IsGroupInUse(1003)) << "a folder does not use it";
    // The version word 65536 is 1 * 65536, the same one the folder had; with type 5 the row
    // counts.
    sysDB->ExecSQL(QStringLiteral("INSERT INTO AppGroups (ID, OriginalID, ParentID, Type, FK_AppID, FK_GroupID, "
                                  "GroupVersion) VALUES (92, 92, 0, 5, 6, 1002, 65536)"));
    EXPECT_TRUE(window->IsGroupInUse(1002));
}

TEST_F(EditorWindowGrids, TheCautionGlyphTakesTheRightEndOfTheCell)
{
    struct TCase {
        int width;
        int glyphRight; // the glyph's right edge, from the cell's right
        int narrowing;
    };
    // The glyph is 12 pixels wide. Up to width 20 it sits against the right edge and takes just
    // its own 12. From 21 it stands 5 pixels in and the text loses 20: the cell runs from 10 to
    // 31, the glyph covers 14 to 25, and one pixel is left for text.
    for (const TCase& c : {TCase{20, 0, 12}, TCase{21, 5, 20}, TCase{13, 0, 12}}) {
        SCOPED_TRACE(c.width);
        QImage image(40, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        rtl::TRect rect{10, 0, 10 + c.width, 17};
        {
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            window->DrawCellGlyph(canvas, rect, 255);
        }
        // The rectangle is changed by the call: its right edge moves left, so that text drawn
        // afterwards keeps clear of the glyph.
        EXPECT_EQ(rect.Right, 10 + c.width - c.narrowing);
        const int right = 10 + c.width - c.glyphRight;
        bool inside = false;
        for (int x = right - 12; x < right; ++x)
            for (int y = 3; y < 15; ++y)
                inside = inside || image.pixel(x, y) != qRgb(255, 255, 255);
        bool beyond = false;
        for (int x = right; x < 40; ++x)
            for (int y = 0; y < 17; ++y)
                beyond = beyond || image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(inside);
        EXPECT_FALSE(beyond);
    }
}

// Three parameters of group 1001 ("Heating"): PN 1 with ParID 5, options 0b1001 and Min -10 on an
// unsigned type; PN 2 sharing ParID 5 with limits 0 and 0 and no text; PN 3 (ParID 6) only
// from version 3.00 on. The group is shown at 2.00.
class EditorParameterCells : public EditorWindowGrids {
protected:
    void SetUp() override
    {
        EditorWindowGrids::SetUp();
        // Versions 1.00 and 2.00 alone, so that the group opens at 2.00 and the third parameter
        // lies outside it.
        for (std::uint32_t v : {V100, V200})
            Row(2)->Group->Versions.AddVersion(v);
        // VersionBegin 19660800 is 300 * 65536, version 3.00 without a revision; 4294967295 has
        // all 32 bits set and leaves the end open. Options 9 is 0b1001. Load must follow, as the
        // parameters in memory do not know rows written by SQL.
        sysDB->ExecSQL(QStringLiteral(
            "INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,"
            " SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName, UserPrivilege,"
            " Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin, DefUserMax, Class) VALUES"
            " (501, 1, 1, 1, 1001, 1, 5, 1, 0, 0, 9, 0, 0, 0, 0, 4294967295, 70, 'a', 10, 1, -10, 100, 1, 0, 0, '0', 0, 100, 0),"
            " (502, 1, 1, 1, 1001, 2, 5, 2, 0, 0, 0, 0, 0, 0, 0, 4294967295, 0, 'b', 10, 1, 0, 0, 1, 0, 0, '0', 0, 0, 0),"
            " (503, 1, 1, 1, 1001, 3, 6, 3, 0, 0, 0, 0, 0, 0, 19660800, 4294967295, 0, 'c', 10, 1, 0, 10, 1, 0, 0, '0', 0, 10, 0)"));
        sysDB->Parameters->Load();
        // Cells are measured in a picture of the viewport, so a column scrolled out of view would
        // have no pixels to read.
        window->resize(3400, 700); // every column in view
        window->show();
        Select(AppNode(5));
        Select(GroupNode(AppNode(5), 2));
        grid = window->grdParameters;
    }
    // Finds the grid row by PN, so the tests do not depend on the sort order. It gives -1 for an
    // unknown PN; ParRow and Cell pass the result straight on and expect a PN that the grid holds.
    int GridRow(int pn) const
    {
        for (int r = 1; r < grid->RowCount(); ++r)
            if (auto* row = static_cast<TParRow*>(grid->GetRowObject(r)); row && row->Parameter().PN == pn)
                return r;
        return -1;
    }
    TParRow* ParRow(int pn) const { return static_cast<TParRow*>(grid->GetRowObject(GridRow(pn))); }
    // Repaints first so that changes made directly to row objects are in the picture. The fixed
    // RGB32 format lets pixels be compared with qRgb values.
    QImage Picture() const
    {
        grid->viewport()->repaint();
        return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    rtl::TRect Cell(int columnID, int pn) const { return grid->CellRect(grid->IndexOfVisibleColumnId(columnID), GridRow(pn)); }
    // How much darker than white the region is, summed.
    static int Ink(const QImage& image, const QRect& region)
    {
        // White adds 0 and black 255 for each pixel. The loops include the last row and column,
        // because QRect's bottom() and right() still lie inside the region, unlike Bottom and
        // Right of rtl::TRect in the helpers below.
        int ink = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                ink += 255 - qGray(image.pixel(x, y));
        return ink;
    }
    // The darkest grey level in the cell's text area.
    static int Darkest(const QImage& image, const rtl::TRect& cell)
    {
        int darkest = 255;
        // The margins keep the grid lines and cell edges out of the measurement; a cell without
        // text gives the level of its background.
        for (int y = cell.Top + 2; y < cell.Bottom - 1; ++y)
            for (int x = cell.Left + 2; x < cell.Right - 2; ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }
    // Whether text pixels of the cell are green (smoothed text only comes near the pure colour).
    static bool GreenText(const QImage& image, const rtl::TRect& cell)
    {
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x) {
                const QRgb p = image.pixel(x, y);
                // Green has to lead both other channels by more than 40. A smoothed pixel such as
                // (90, 180, 90) counts, while grey and black have equal channels and do not.
                if (qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40)
                    return true;
            }
        return false;
    }
    // Writes the picture when the environment variable names a folder and does nothing otherwise.
    // No expectation depends on it.
    void Save(const QImage& image, const char* name) const
    {
        if (const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES"); !folder.isEmpty())
            image.save(QStringLiteral("%1/parameter-cells-%2.png").arg(folder, QLatin1String(name)));
    }

    TVuskDrawGrid* grid = nullptr;
};

TEST_F(EditorParameterCells, TheParIDHighlightFollowsTheCurrentRow)
{
    // The header and the three parameters.
    ASSERT_EQ(grid->RowCount(), 4);
    const QRgb pink = qRgb(0xFF, 0xE0, 0xFF);
    const auto pinkAt = [&](const QImage& image, int pn) {
        const rtl::TRect cell = Cell(TParsInfoList::colParID, pn);
        // Three pixels in from the lower right corner, to meet the cell's background and neither
        // its text nor its border.
        return image.pixel(cell.Right - 3, cell.Bottom - 3) == pink;
    };
    // The current cell is put in another column, so that its own marking does not cover the ParID
    // cells being read.
    grid->SetCol(grid->IndexOfVisibleColumnId(TParsInfoList::colTypedef));
    grid->SetRow(GridRow(1));
    QImage image = Picture();
    Save(image, "parid-5");
    EXPECT_TRUE(pinkAt(image, 1));
    EXPECT_TRUE(pinkAt(image, 2));
    EXPECT_FALSE(pinkAt(image, 3));
    // PN 3 is alone with ParID 6, so the colour must leave both earlier rows and show on the
    // current row itself.
    grid->SetRow(GridRow(3));
    image = Picture();
    EXPECT_FALSE(pinkAt(image, 1));
    EXPECT_FALSE(pinkAt(image, 2));
    EXPECT_TRUE(pinkAt(image, 3));
}

TEST_F(EditorParameterCells, OptionsLimitsAndVersionsColourTheCells)
{
    grid->SetCol(grid->IndexOfVisibleColumnId(TParsInfoList::colTypedef));
    grid->SetRow(GridRow(3));
    const QImage image = Picture();
    Save(image, "marks");
    Save(image.copy(QRect(Cell(TParsInfoList::colFactor, 1).Left, 0, 400, 80)), "limits");
    // Options 0b1001: the first and fourth glyphs strong, the second and third faint.
    const rtl::TRect options = Cell(7, 1);
    const int h = options.Height();
    // Each glyph has a square slot as wide as the cell is high. With a height of 17, for example,
    // glyph 3 is sampled from 3 * 17 + 3 = 54 pixels into the cell. The 11 by 11 sample stays
    // inside the slot.
    const auto glyph = [&](int i) { return Ink(image, QRect(options.Left + i * h + 3, options.Top + 3, 11, 11)); };
    EXPECT_GT(glyph(0), 2 * glyph(1));
    EXPECT_GT(glyph(3), 2 * glyph(2));
    // Limits 0 and 0 are green; Min -10 on an unsigned byte carries the caution glyph.
    EXPECT_TRUE(GreenText(image, Cell(TParsInfoList::colMin, 2)));
    EXPECT_TRUE(GreenText(image, Cell(TParsInfoList::colMax, 2)));
    EXPECT_FALSE(GreenText(image, Cell(TParsInfoList::colMax, 1)));
    ASSERT_NE(ParRow(1)->Checks & TParRow::LimitsCheck, 0);
    const rtl::TRect min = Cell(TParsInfoList::colMin, 1);
    const rtl::TRect max = Cell(TParsInfoList::colMax, 1);
    const auto glyphInk = [&](const rtl::TRect& cell) {
        // The 12 columns where a wide cell has its caution glyph, which ends 5 pixels before the
        // right edge.
        return Ink(image, QRect(cell.Right - 17, cell.Top + 3, 12, cell.Height() - 5));
    };
    // The Max cell of the same row has no glyph and serves as the measure; the extra 500 keeps
    // stray ink from deciding the result.
    EXPECT_GT(glyphInk(min), 2 * glyphInk(max) + 500);
    // Outside the shown version the text is grey, not black.
    EXPECT_LT(Darkest(image, Cell(TParsInfoList::colPN, 1)), 70);
    EXPECT_GE(Darkest(image, Cell(TParsInfoList::colPN, 3)), 100);
}

TEST_F(EditorParameterCells, UntickedRowsAreSilverAndTranslationsCarryBars)
{
    // Column 2001 shows the second language, so two language columns must be on view before its
    // cells can be measured.
    window->SetLanguageColumnCount(2);
    window->FParsInfoList->SetTickMode(true);
    ParRow(1)->Ticked = false;
    ParRow(2)->Ticked = true;
    // Both translations are emptied, so the rows differ in the text id alone: 70 for PN 1 and 0
    // for PN 2.
    ParRow(1)->Text[1].clear();
    ParRow(2)->Text[1].clear();
    grid->SetCol(grid->IndexOfVisibleColumnId(TParsInfoList::colTypedef));
    grid->SetRow(GridRow(3));
    const QImage image = Picture();
    Save(image, "tick-and-bars");
    // Silver is lighter than the grey of a row outside the shown version, hence the higher limit
    // of 150.
    EXPECT_GE(Darkest(image, Cell(TParsInfoList::colPN, 1)), 150) << "silver";
    EXPECT_LT(Darkest(image, Cell(TParsInfoList::colPN, 2)), 70);
    const QRgb bar = qRgb(255, 128, 128);
    const auto barAt = [&](int pn) {
        const rtl::TRect cell = Cell(2001, pn);
        return image.pixel(cell.Left + 1, cell.Top + cell.Height() / 2) == bar;
    };
    EXPECT_TRUE(barAt(1)) << "a text id without its translation";
    EXPECT_FALSE(barAt(2)) << "no text id, nothing to translate";
}

TEST_F(EditorParameterCells, SelectionRulesAndTheWidenedCell)
{
    bool canSelect = true;
    ParRow(2)->Kind = 1;
    sysDB->ReadOnly = true;
    // The handler is called directly and takes canSelect by reference. It goes in as true, so a
    // false afterwards is the handler's refusal. The flag has to be set again before the second
    // call.
    window->grdParametersSelectCell(grid, 3, GridRow(2), canSelect);
    sysDB->ReadOnly = false;
    EXPECT_FALSE(canSelect) << "a row not stored yet in a read-only database";
    canSelect = true;
    window->grdParametersSelectCell(grid, 3, GridRow(2), canSelect);
    EXPECT_TRUE(canSelect);
    ParRow(2)->Kind = 0;
    // The accepted call also sets the grid's selection, and it covers the asked column 3 alone.
    EXPECT_EQ(grid->Selection().Left, 3);
    EXPECT_EQ(grid->Selection().Right, 3);

    // Neighbouring cells meet: the rectangle handed back reaches a pixel into either neighbour.
    const int col = grid->LeftCol() + 1;
    rtl::TRect rect = grid->CellRect(col, 1);
    const rtl::TRect before = rect;
    window->grdParametersDrawCell(grid, col, 1, rect, TVuskGridDrawState{});
    EXPECT_EQ(rect.Left, before.Left - 1);
    EXPECT_EQ(rect.Right, before.Right + 1);
}
