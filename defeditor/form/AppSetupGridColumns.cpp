/*
 * Builds the editor window's grids from tables of column specs. The functions ending in Columns
 * return one set each as plain data, and MakeEditorGrid turns such a set into the columns of a new
 * grid, behind an indicator column. A column can be reached in two ways: by its id, which stays
 * the same when a table is reordered, or by its position, which counts the indicator as 0 and
 * shifts when a row is put in before it. Ids are unique only within a set: id 3 is SortOrder for
 * parameters and Level for alarms.
 */
#include "defeditor/form/AppSetupGridColumns.h"

#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"

#include <utility>

namespace appsetupcolumns {

namespace {

constexpr std::uint32_t FixedColor = 2080914;
constexpr int RowHeight = 17;
// Short names keep the tables below readable; they are bits and combine with |, so S | R is 3.
constexpr unsigned S = Sorts;
constexpr unsigned R = RightAligned;
constexpr unsigned H = Hidden;

// A text id other than 0 wins over the caption written in the table. Only a star in front is
// dropped: with id 0, "*Format" shows as "Format", while "[*Created]" starts with a bracket and
// keeps its star.
QString CaptionOf(const TColumnSpec& spec)
{
    if (spec.TextID)
        return CoreText(spec.TextID);
    // A caption marked as a placeholder without a text of its own shows its words.
    QString caption = QString::fromUtf8(spec.Caption);
    return caption.startsWith(QLatin1Char('*')) ? caption.mid(1) : caption;
}

} // namespace

// The new grid is a child of `parent`, which deletes it. `fixedCols` includes the indicator
// column, so 2 fixes the indicator and the first column of the set, and the parameter grid's 3
// fixes the columns with ids 17 and 18.
TVuskDrawGrid* MakeEditorGrid(QWidget* parent, const char* name, const TColumnSet& columns, int fixedCols,
                              unsigned gridOptions)
{
    auto* grid = new TVuskDrawGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->FixedColor = FixedColor;
    grid->SetConnected(true);
    grid->SetCurrentVersion(QStringLiteral("2.02"));
    grid->SetDefaultRowHeight(RowHeight);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goEditing,
                        ui::goTabs})
        options.Include(option);
    // These three differ per grid, so each is switched on only by its own flag; with 0, as for the
    // flash banks, the grid has just the options above.
    for (auto [flag, option] : {std::pair{RangeSelect, ui::goRangeSelect}, {ColumnSizing, ui::goColSizing},
                                {RowMoving, ui::goRowMoving}})
        if (gridOptions & flag)
            options.Include(option);
    grid->SetOptions(options);
    grid->SetShowEditState(true);
    grid->BeginColumnsUpdate();
    grid->Columns().Clear();
    // The indicator takes position 0, so GetItem(1) is the first column of the set. Callers that
    // pick a column by position rely on this.
    TVuskColumn* indicator = grid->Columns().Add();
    indicator->SetWidth(13);
    indicator->AllowSorting = false;
    for (const TColumnSpec& spec : columns) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = spec.ID;
        column->TextID = spec.TextID;
        column->SetCaption(CaptionOf(spec));
        column->SetWidth(spec.Width);
        column->EditControl = spec.Editor;
        column->MaxLength = spec.MaxLength;
        // Sorting is set explicitly for each column; alignment and visibility are touched only
        // when their flag is set and otherwise keep the column's own default.
        column->AllowSorting = (spec.Flags & Sorts) != 0;
        if (spec.Flags & RightAligned)
            column->SetTextAlignment(ui::taRightJustify);
        if (spec.Flags & Hidden)
            column->SetVisible(false);
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
    // The fixed count is set after the columns have been added, since it refers to columns that
    // must exist by then.
    grid->SetFixedCols(fixedCols);
    // Row 0 is the heading, so the grid starts with one row under it.
    grid->SetRowCount(2);
    // Qt reports mouse moves without a pressed button only when tracking is on; hover effects in
    // the cells need this.
    grid->setMouseTracking(true);
    return grid;
}

// Ids 17 and 18 start with width -1, and ReadSettings sets that width again after the stored
// widths are loaded. Ids 113, 114 and 2000 match VersionStartColumn, VersionEndColumn and
// FirstTextColumn, so changing them here means changing those constants too.
TColumnSet ParameterColumns()
{
    return {{17, "PN", 0, -1, S},
            {18, "*Tekst", 2862, -1, S},
            {1, "PN", 0, 40, S},
            {2, "Mask", 2858, 41, 0, cecCustomDropDown},
            {8, "[ParID]", 0, 40, S},
            {10, "X", 0, 17, H},
            {3, "SortOrder", 2859, 40, S},
            {113, "[VersionStart]", 0, 80, 0, cecComboBox},
            {114, "[VersionEnd]", 0, 80, 0, cecComboBox},
            {2000, "Caption", 2862, 180, S},
            {115, "TextID", 0, 50, R},
            {11, "Typedef", 0, 104, 0, cecListBox},
            {25, "*QuantityID", 1214, 150, 0, cecListBox},
            {6, "Unit", 2860, 56, 0, cecListBox},
            {26, "ViewUnit", 1244, 64, 0, cecListBox},
            {4, "*Class", 2863, 104, 0, cecListBox},
            {7, "Options", 2861, 80, 0, cecCustomDropDown},
            {19, "[EnumID]", 0, 40},
            {22, "*Lijst", 2872, 64, 0, cecListBox},
            {12, "InternalName", 2845, 90, S, cecText, 50},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {20, "*Lees rechten", 2883, 104, 0, cecListBox},
            {21, "*Schrijf rechten", 2884, 104, 0, cecListBox},
            {13, "Factor", 0, 40},
            {9, "*Format", 0, 64, 0, cecListBox},
            {14, "Min", 0, 64},
            {15, "Max", 0, 64},
            {16, "Incr.", 0, 40},
            {23, "*DefUserMin", 0, 64},
            {24, "*DefUserMax", 0, 64},
            {110, "[RecID]", 0, 64},
            {111, "[*Created]", 0, 80, S},
            {112, "[*Mutated]", 0, 80, S},
            {121, "[DefStamp]", 0, 80}};
}

// The window first sorts units by position 2, which is the name column 2000. A column put in
// before it would move the sort to another column.
TColumnSet UnitColumns()
{
    return {{1, "ID", 0, 40, S | R},
            {2000, "Unit (2807)", 2807, 168, S},
            {100, "Unit (2807)", 2807, 168, S | H},
            {101, "SecUnit (2807)", 2807, 168, S | H},
            {2, "*Plaats", 2944, 100, 0, cecListBox},
            {4, "QuantityID", 0, 72, S, cecListBox},
            {5, "*Factor", 10354, 100},
            {11, "*Bias", 1242, 64},
            {12, "*Example ", 1245, 64},
            {8, "*Prefixes", 1217, 64, 0, cecCustomDropDown},
            {9, "*Format", 10361, 64, 0, cecListBox},
            {10, "*Type", 0, 64, 0, cecListBox},
            {7, "*ImageID", 1215, 64},
            {115, "TextID", 0, 50, R},
            {111, "*Created", 0, 110, R},
            {112, "*Mutated", 0, 110, R},
            {3, "[UseCount_System]", 0, 71},
            {6, "[UseCount_View]", 0, 71}};
}

// The last number of an entry limits the length of typed text: 50 for InternalName, 3 for
// AlarmIdent and 20 for Manager. The first sort goes by position 3, the name column 2000.
TColumnSet ApplicationColumns()
{
    return {{1, "ID", 0, 40, R},
            {2, "AT", 0, 40, S | R},
            {2000, "*Naam (2812)", 2812, 168, S},
            {104, "", 0, 17},
            {3, "*InternalName", 2845, 120, 0, cecText, 50},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {5, "*AlarmIdent", 0, 64, 0, cecText, 3},
            {4, "*Manager", 2846, 64, 0, cecText, 20},
            {111, "*Created", 0, 110, R | H},
            {112, "*Mutated", 0, 110, R | H},
            {115, "TextID", 0, 50, R | H},
            {120, "[LastUpdate]", 0, 110, S},
            {6, "[ExportedDate]", 0, 110, S}};
}

// The first sort finds the offset column by its id 6, so these entries can be reordered without
// changing it; removing id 6 would leave nothing to sort on.
TColumnSet AppGroupColumns()
{
    return {{1, "ID", 0, 40, S | R},
            {2000, "*Groep (2828)", 2828, 168, S},
            {104, "", 0, 17},
            {2500, "*DefaultLabel (2971)", 2971, 120},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {6, "*Offset (2835)", 2835, 50, S},
            {7, "*ParCount (2836)", 2836, 50},
            {8, "*MaxCount", 0, 50},
            {3, "*InternalName", 2845, 120, S, cecText, 50},
            {4, "*Versie (2829)", 2829, 50, 0, cecListBox},
            {5, "GroupID", 0, 50, S},
            {113, "VersionStart", 0, 64, 0, cecComboBox},
            {114, "VersionEnd", 0, 64, 0, cecComboBox},
            {120, "[LastUpdated]", 0, 110, S},
            {10, "[VersionStamp]", 0, 110},
            {11, "[FK_AppID]", 0, 64},
            {16, "[ChildOfSubApp]", 0, 64},
            {13, "[ParentID]", 0, 64},
            {12, "[OriginalID]", 0, 64},
            {14, "[Type]", 0, 64},
            {115, "[FK_TextID]", 0, 64},
            {15, "[DefaultLabelTextID]", 0, 64},
            {111, "[Created]", 0, 64},
            {112, "[Modified]", 0, 64}};
}

// Position 2, the alarm code, is the first sort column.
TColumnSet AlarmColumns()
{
    return {{1, "ID", 0, 40, S | R},
            {2, "*Code", 2838, 50, S},
            {2000, "*Alarmtekst", 2839, 250, S},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {3, "Level", 0, 104, 0, cecListBox},
            {113, "[VersionStart]", 0, 80, 0, cecComboBox},
            {114, "[VersionEnd]", 0, 80, 0, cecComboBox},
            {111, "Created", 0, 64},
            {112, "Modified", 0, 64, S},
            {4, "FK_AppID", 0, 64},
            {5, "FK_GroupID", 0, 64},
            {115, "TextID", 0, 50},
            {116, "MemoID", 0, 64}};
}

TColumnSet DeviceColumns()
{
    return {{1, "DT", 0, 32, S},
            {2, "*Device", 2895, 240, S},
            {104, "", 0, 17},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {111, "*Created", 0, 80},
            {112, "*Mutated", 0, 80},
            {120, "[LastUpdated]", 0, 110},
            {4, "[ExportedDate]", 0, 110}};
}

TColumnSet FlashBankColumns()
{
    // Wide enough for "0x" and eight digits.
    return {{1, "*Start", 0, 96}, {2, "*End", 0, 96}};
}

// No column sorts, because this grid lets the user move rows and a sort would override that order.
TColumnSet ManPageColumns()
{
    return {{1, "PageID", 0, 64},
            {100, "*Label", 0, 245},
            {101, "*LabelSec", 0, 245, H},
            {2, "*Image", 0, 64, 0, cecEllipsis}};
}

TColumnSet EnumItemColumns()
{
    return {{1, "ID", 0, 40, S | R},
            {2, "D", 0, 17},
            {2000, "*Tekst", 2867, 168, S},
            {3, "*InternalName", 2845, 89, S, cecText, 50},
            {111, "Created", 0, 64},
            {112, "Modified", 0, 64},
            {115, "[FK_TextID]", 0, 64}};
}

TColumnSet EnumUsageColumns()
{
    return {{1, "*Application", 2822, 163, S},
            {2, "*Group", 2828, 170},
            {3, "PN", 0, 53, S},
            {4, "ParID", 0, 53},
            {5, "*Parameter", 2862, 167, S, cecText, 50},
            {6, "*Keuzelist", 2872, 177, 0, cecListBox}};
}

// Shares ids 1 and 2000 with EnumItemColumns, since the same model class fills both grids; keep
// these ids equal in the two sets.
TColumnSet ParEnumItemColumns()
{
    return {{4, "", 0, 17}, {1, "ID", 0, 40, R}, {2000, "Tekst", 0, 245}, {11, "Tekst", 0, 122, H}};
}

TColumnSet ColorValueColumns()
{
    return {{110, "ID", 0, 40, S},
            {2000, "*Name", 2812, 210, S},
            {3, "*Custom", 1234, 64},
            {1, "*Color", 1233, 64, 0, cecEllipsis},
            {2, "*Order", 1235, 65, S},
            {115, "TextID", 0, 53},
            {111, "Created", 0, 110, S},
            {112, "Modified", 0, 110, S}};
}

TColumnSet NamedRefColumns()
{
    return {{110, "ID", 0, 40, S},
            {2, "*SystemName", 1238, 210, S},
            {2000, "*Text", 2812, 250, S},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {1, "FK_AppID", 0, 65, S},
            {115, "TextID", 0, 53},
            {116, "MemoID", 0, 53},
            {111, "Created", 0, 110, S},
            {112, "Modified", 0, 110, S}};
}

TColumnSet QuantityColumns()
{
    return {{1, "QuantityID", 0, 40, S},
            {2, "*Name", 2845, 210},
            {2000, "Friendlyname", 28974, 210},
            {3, "*Visible", 2621, 65, S},
            {5, "*Dimension", 1216, 64},
            {6, "*Unit", 2860, 64, 0, cecListBox},
            {7, "*SystUnitID", 0, 64},
            {11, "*ViewUnit", 1244, 64, 0, cecListBox},
            {10, "*ViewUnitID", 0, 64},
            {8, "*StdMin", 2204, 64},
            {9, "*StdMax", 2205, 64},
            {2100, "*Memo", 2842, 64, 0, cecEllipsis},
            {115, "TextID", 0, 50, R},
            {116, "MemoID", 0, 50},
            {111, "*Created", 0, 110},
            {112, "*Last mutated", 0, 110}};
}

TColumnSet ParCodeColumns()
{
    return {{1, "Parcode", 0, 40, S},         {2, "*Name", 2845, 210, S},       {3, "*Visible", 2621, 52, S},
            {2000, "*Tekst", 2812, 64},       {115, "*TextID", 0, 64},          {111, "*Created", 0, 110, S},
            {112, "*Modified", 0, 110, S}};
}

TColumnSet GroupSelectorColumns()
{
    return {{1, "SF", 0, 40}, {2, "ID", 0, 50, R}, {3, "Tekst", 0, 218, 0, cecListBox}};
}

// Like the group selector, this grid allows row moving, so none of its columns sorts.
TColumnSet QuantitySelectorColumns()
{
    return {{1, "X", 0, 18},
            {2, "Name", 0, 218},
            {3, "Viewunit", 1244, 64, 0, cecListBox},
            {4, "Min", 0, 64},
            {5, "Max", 0, 64}};
}

} // namespace appsetupcolumns
