// The floor map's table: the number of compartments, and per surface its name, area, draw order
// and the water and light groups that serve it. OK writes the configuration to the server and
// rebuilds the map from it.
#include "apps/chambers/floormap/ScadaAppFloormap.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/floormap/BrakvelResizer.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelColumn.h"
#include "controls/GridVariants.h"
#include "foundation/TextUtils.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/sys/ErrorMessage.h"

#include <algorithm>
#include <cmath>

using namespace bkv::controls;
using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t DrawOrderTextID = 11028;
// Shown by OkClick when SaveConfiguration reports that at least one write was not accepted.
constexpr std::int32_t SaveRefusedTextID = 3667;
// The fixed columns are a narrow blank one, the name, the area and the drippers. Surface i
// therefore has column i + 4, and the cell methods subtract this constant to get back to the index
// in Surfaces.
constexpr std::int32_t SurfaceFixedCols = 4;
// Row 0 is the thin header and rows 1 to 3 hold name, area and draw order, so the first water
// group is in row 4. ShowTable must reserve the same number of rows before it adds the groups.
constexpr std::int32_t SurfaceFirstGroupRow = 4;
constexpr std::int32_t GridMargin = 10;
constexpr std::int32_t ButtonWidth = 150;
constexpr std::int32_t ButtonHeight = 30;
// A space is not an empty string: a surface named with it shows a blank cell, where an empty name
// would make SurfaceCellText fall back to the caption.
const QString Blank(QLatin1Char(' '));
const QString SquareMetres = QStringLiteral(" m²");

bool Settled(const TScadaParDataItem* item)
{
    // A missing item counts as not settled, so callers may pass the result of a failed lookup
    // straight in.
    return item && TParValue3::is_valid(&item->Value) && item->State == 0;
}

void SetColumn(grids::TBrakvelCustomGrid* grid, int index, const QString& caption, int width)
{
    grids::TBrakvelColumn* column = grid->Columns().GetItem(index);
    column->SetCaption(caption);
    column->SetWidth(width);
}

// The grid as large as its cells, so that the controls below it stay clear.
void FitToCells(grids::TBrakvelCustomGrid* grid)
{
    int width = 0;
    // The line beside a column takes room too, so it is added per column, and in the same way per
    // row below.
    for (int i = 0; i < grid->ColCount(); ++i)
        width += grid->GetColWidth(i) + grid->GridLineWidth;
    int height = 0;
    for (int i = 0; i < grid->RowCount(); ++i)
        height += grid->GetRowHeight(i) + grid->GridLineWidth;
    grid->SetWidth(width + 2);
    grid->SetHeight(height + 2);
}

} // namespace

std::vector<TImplScadaGroupItem*> TScadaAppFloormap::GetWaterGroupList() const
{
    std::vector<TImplScadaGroupItem*> list;
    TFytoZuzudEdir* chamber = Chamber();
    for (TImplScadaGroupItem* group :
         GetGroupsOfDefinition(App, TGroupRef(chamber ? chamber->Implementation : nullptr), WaterDefinition, 0)) {
        bool noPending = false;
        // A group counts only if its area has a value and nothing is pending for it. The size of
        // this list matters beyond the rows: it is the default surface count and the lowest count
        // CountGridSetText accepts.
        if (GetGroupParDouble(group, AreaParameter, &noPending, NoValue) != NoValue && noPending)
            list.push_back(group);
    }
    return list;
}

std::vector<TImplScadaGroupItem*> TScadaAppFloormap::GetLightGroupList() const
{
    std::vector<TImplScadaGroupItem*> list;
    TFytoZuzudEdir* chamber = Chamber();
    for (TImplScadaGroupItem* group :
         GetGroupsOfDefinition(App, TGroupRef(chamber ? chamber->Implementation : nullptr), LightDefinition, 0)) {
        // A light group belongs to this chamber when its settled link value equals LinkNumber. A
        // group without values, or with a value still unsettled, is left out, so LinkNumber must
        // be set before the table is shown.
        TScadaParDataItem* item = group->Values ? group->Values->FindItem(LinkParameter) : nullptr;
        if (Settled(item) && static_cast<std::int32_t>(TParValue3::as_int64(&item->Value)) == LinkNumber)
            list.push_back(group);
    }
    return list;
}

void TScadaAppFloormap::CreateTableGrids()
{
    // Both grids are made on first use and kept, so calling this again changes nothing. CountGrid
    // has to come first because the position of SurfaceGrid is worked out from its rows.
    if (!CountGrid) {
        CountGrid = new grids::TBrakvelDrawGrid(this);
        CountGrid->SetColCount(3);
        CountGrid->SetFixedCols(2);
        CountGrid->FixedRows = 1;
        CountGrid->SetRowCount(2);
        CountGrid->SetTop(GridMargin);
        CountGrid->SetLeft(GridMargin);
        SetColumn(CountGrid, 0, Blank, 10);
        SetColumn(CountGrid, 1, NameText, 150);
        SetColumn(CountGrid, 2, CompartmentsText, 200);
        CountGrid->OnCanEdit = grids::TCanEditEvent(this, &TScadaAppFloormap::GridCanEdit);
        CountGrid->OnGetEditText = grids::TGetTextEvent2(this, &TScadaAppFloormap::GridGetEditText);
        CountGrid->OnGetText = grids::TGetTextEvent2(this, &TScadaAppFloormap::GridGetText);
        CountGrid->OnSetEditText = grids::TSetEditTextEvent(this, &TScadaAppFloormap::GridSetText);
        // Editing is added to the options the grid already has. Which cells really open an editor
        // is decided by GridCanEdit.
        CountGrid->SetOptions(CountGrid->GridOptions + ui::TGridOptions{ui::goEditing});
        FitToCells(CountGrid);
    }
    if (!SurfaceGrid) {
        SurfaceGrid = new grids::TBrakvelDrawGrid(this);
        SurfaceGrid->SetColCount(SurfaceFixedCols + 1);
        SurfaceGrid->SetFixedCols(SurfaceFixedCols);
        SurfaceGrid->FixedRows = 1;
        SurfaceGrid->SetTop(CountGrid->RowCount() * (CountGrid->DefaultRowHeight + 1) + 2 * GridMargin);
        SurfaceGrid->SetLeft(GridMargin);
        SurfaceGrid->OnCanEdit = grids::TCanEditEvent(this, &TScadaAppFloormap::GridCanEdit);
        SurfaceGrid->OnGetEditText = grids::TGetTextEvent2(this, &TScadaAppFloormap::GridGetEditText);
        SurfaceGrid->OnGetText = grids::TGetTextEvent2(this, &TScadaAppFloormap::GridGetText);
        SurfaceGrid->OnSetEditText = grids::TSetEditTextEvent(this, &TScadaAppFloormap::GridSetText);
        const int widths[SurfaceFixedCols] = {10, 150, 80, 80};
        for (int i = 0; i < SurfaceFixedCols; ++i)
            SetColumn(SurfaceGrid, i, Blank, widths[i]);
        SurfaceGrid->SetOptions(SurfaceGrid->GridOptions + ui::TGridOptions{ui::goEditing});
    }
}

void TScadaAppFloormap::ShowTable(bool withMapButton)
{
    // The mode changes before the controls exist on the first call, so SetMode finds null pointers
    // and skips them. On later calls it is what makes the existing grids visible again.
    SetMode(mdTable);
    CreateTableGrids();
    // One fixed row and three more make the four rows above the groups. The count is set afresh
    // here because the group rows are added to it below: two water and three light groups give 9
    // rows, water in 4 and 5, light in 6 to 8.
    SurfaceGrid->SetRowCount(SurfaceGrid->FixedRows + 3);
    SurfaceGrid->SetColCount(SurfaceFixedCols + 1);
    WaterGroups = GetWaterGroupList();
    const auto nW = static_cast<std::int32_t>(WaterGroups.size());
    // A count of zero means that none has been chosen yet, and the table then offers one surface
    // per water group.
    if (SurfaceCount == 0)
        SurfaceCount = nW;
    SurfaceGrid->SetRowCount(SurfaceGrid->RowCount() + nW);
    SurfaceGrid->SetColCount(SurfaceFixedCols + std::max(nW, SurfaceCount));
    for (int i = SurfaceFixedCols; i < SurfaceGrid->ColCount(); ++i) {
        SurfaceGrid->Columns().GetItem(i)->SetCaption(Blank);
        if (i < SurfaceFixedCols + nW)
            SurfaceGrid->SetColWidth(i, 100);
    }
    LightGroups = GetLightGroupList();
    SurfaceGrid->SetRowCount(SurfaceGrid->RowCount() + static_cast<int>(LightGroups.size()));
    // The column captions are blank, so the header row is squeezed to 3 and row 1 serves as the
    // visible heading.
    SurfaceGrid->SetRowHeight(0, 3);
    FitToCells(SurfaceGrid);
    if (!OkButton) {
        OkButton = new TButton(this);
        OkButton->SetLeft(GridMargin);
        OkButton->SetWidth(ButtonWidth);
        OkButton->SetHeight(ButtonHeight);
        OkButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppFloormap::OkClick);
    }
    // Set on each showing and not just at creation, because the right to write can differ from one
    // time to the next.
    OkButton->SetVisible(MayWrite());
    // LoadChamber passes false when a chamber has no stored configuration, the popup menu passes
    // true. The button takes its left edge from OkButton, which must therefore exist by now: 10 +
    // 150 + 10 = 170.
    if (withMapButton) {
        if (!ShowMapButton) {
            ShowMapButton = new TButton(this);
            ShowMapButton->SetLeft(OkButton->GetLeft() + ButtonWidth + GridMargin);
            ShowMapButton->SetHeight(ButtonHeight);
            ShowMapButton->SetWidth(ButtonWidth);
            ShowMapButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppFloormap::ShowMapClick);
        }
        ShowMapButton->SetVisible(true);
    }
    // The buttons may have been created just above, after ApplyTexts last ran, and would otherwise
    // have no caption.
    ApplyButtonTexts();
    const std::int32_t buttonsTop =
        SurfaceGrid->GetTop() + SurfaceGrid->RowCount() * (SurfaceGrid->DefaultRowHeight + 1) + GridMargin;
    // ShowMapButton is still null if the table has so far been opened only without it.
    for (TButton* button : {OkButton, ShowMapButton})
        if (button)
            button->SetTop(buttonsTop);
    Invalidate();
}

QString TScadaAppFloormap::CountGridText(int col, int row) const
{
    // Row 0 is the heading and row 1 the single data row, whose column 2 is the editable number of
    // compartments. Other cells are empty.
    if (row == 0)
        return col == 1 ? NameText : col == 2 ? CompartmentsText : QString();
    if (row != 1)
        return {};
    if (col == 1)
        return ConfigurationText;
    if (col == 2)
        return QString::number(SurfaceCount);
    return {};
}

QString TScadaAppFloormap::SurfaceCellText(int col, int row, bool withUnit) const
{
    const auto nW = static_cast<int>(WaterGroups.size());
    const auto nL = static_cast<int>(LightGroups.size());
    // Water rows come first and light rows follow. With two water groups, row 4 gives index 0 and
    // the first water group, while row 6 gives index 2 and the first light group. Rows 1 to 3 give
    // a negative index and leave item null.
    const int group = row - SurfaceFirstGroupRow;
    TImplScadaGroupItem* item = nullptr;
    if (group >= 0 && group < nW)
        item = WaterGroups[static_cast<std::size_t>(group)];
    else if (group >= nW && group < nW + nL)
        item = LightGroups[static_cast<std::size_t>(group - nW)];
    if (col < SurfaceFixedCols) {
        switch (row) {
        case 1: return col == 1 ? NameText : col == 2 ? SurfaceText : col == 3 ? DrippersText : QString();
        case 2: return col == 1 ? SurfaceText : QString();
        case 3: {
            QString text;
            if (col == 1)
                GetAppText(App, DrawOrderTextID, text);
            return text;
        }
        default: break;
        }
        if (!item)
            return {};
        if (col == 1) {
            QString caption;
            GetGroupCaption(App, item, caption);
            // The row is labelled with the instance number and the caption, as in "3-Name" for
            // instance 3. The instance is also what a surface's group lists store.
            return QString::number(GetGroupInstance(App, item)) + QLatin1Char('-') + caption;
        }
        // The area and drippers of a group's row are those of the surface at the row's position.
        if (group >= static_cast<int>(Surfaces.size()))
            return {};
        const TFloormapItem* s = Surfaces[static_cast<std::size_t>(group)];
        // Surfaces added in the table have negative Ids and no measured area to show.
        if (col == 2)
            return s->Id > 0 ? AreaText(s->MeasuredArea) + SquareMetres : QString();
        if (col == 3)
            return QString::number(s->Drippers);
        return {};
    }
    const int i = col - SurfaceFixedCols;
    // The grid can have more columns than there are surfaces, as ShowTable also makes room for the
    // water groups. Those columns stay empty.
    if (i >= static_cast<int>(Surfaces.size()))
        return {};
    const TFloormapItem* s = Surfaces[static_cast<std::size_t>(i)];
    switch (row) {
    case 1: return s->Name.isEmpty() ? s->Caption : s->Name;
    // The unit is left off for the editor, since SurfaceGridSetText parses the edited text as a
    // plain number.
    case 2: return withUnit ? AreaText(s->Area) + SquareMetres : AreaText(s->Area);
    case 3: return QString::number(s->DrawOrder);
    default: break;
    }
    if (!item)
        return {};
    const std::int32_t instance = GetGroupInstance(App, item);
    // item is not null here, so group is a valid index and comparing it with nW is enough to tell
    // water from light.
    const std::vector<std::int32_t>& list = group < nW ? s->WaterGroups : s->LightGroups;
    return std::find(list.begin(), list.end(), instance) != list.end() ? QStringLiteral("X") : QString();
}

void TScadaAppFloormap::GridCanEdit(rtl::TObject* sender, int col, int row, bool& allow)
{
    // The header row and the fixed columns stay closed. In CountGrid editing starts at column 2,
    // in SurfaceGrid at column 4, the first surface.
    allow = row >= 1 && col >= (sender == CountGrid ? 2 : SurfaceFixedCols);
}

void TScadaAppFloormap::GridGetEditText(rtl::TObject* sender, int col, int row, QColor&, QString& value,
                                        rtl::TColor&)
{
    // One in-place editor at a time.
    if (sender == CountGrid) {
        if (SurfaceGrid)
            SurfaceGrid->HideEditor(true);
        value = CountGridText(col, row);
    } else {
        if (CountGrid)
            CountGrid->HideEditor(true);
        value = SurfaceCellText(col, row, false);
    }
}

void TScadaAppFloormap::GridGetText(rtl::TObject* sender, int col, int row, QColor&, QString& value, rtl::TColor&)
{
    value = sender == CountGrid ? CountGridText(col, row) : SurfaceCellText(col, row, true);
}

void TScadaAppFloormap::GridSetText(rtl::TObject* sender, int col, int row, const QString& value)
{
    if (sender == CountGrid)
        CountGridSetText(col, row, value);
    else
        SurfaceGridSetText(col, row, value);
}

void TScadaAppFloormap::CountGridSetText(int col, int row, const QString& text)
{
    if (col != 2 || row < 1)
        return;
    // Text that is not a number yields the present count, so it changes nothing. A count below the
    // number of water groups is refused: with four water groups, 3 is ignored and 4 accepted.
    const std::int32_t n = rtl::StrToIntDef(text, SurfaceCount);
    if (n < static_cast<std::int32_t>(WaterGroups.size()))
        return;
    SurfaceCount = n;
    if (SurfaceGrid) {
        SurfaceGrid->SetColCount(n + SurfaceFixedCols);
        for (int i = SurfaceFixedCols; i < SurfaceGrid->ColCount(); ++i)
            SurfaceGrid->Columns().GetItem(i)->SetCaption(Blank);
        FitToCells(SurfaceGrid);
    }
    // New surfaces get Ids below zero so that they cannot clash with positive ones. Starting from
    // 0, Ids 1, 2 and 3 with a new count of 5 add -1 and -2; if -2 is already taken, the next is
    // -3.
    std::int32_t lowest = 0;
    for (const TFloormapItem* s : Surfaces)
        lowest = std::min(lowest, s->Id);
    while (static_cast<std::int32_t>(Surfaces.size()) < n) {
        auto* s = new TFloormapItem(this);
        s->Options.Exclude(BrakvelControls::coEnabled);
        s->Id = --lowest;
        s->Name = Blank;
        // The table is open while this runs, so the surface is hidden for now. Shown is what lets
        // SetMode display it once the map is back.
        s->SetVisible(false);
        s->Shown = true;
        Surfaces.push_back(s);
    }
    // Surfaces taken off stay the map's children until the next build frees them.
    if (static_cast<std::int32_t>(Surfaces.size()) > n)
        Surfaces.resize(static_cast<std::size_t>(n));
    Invalidate();
}

void TScadaAppFloormap::SurfaceGridSetText(int col, int row, const QString& text)
{
    const int i = col - SurfaceFixedCols;
    // Columns without a surface are ignored, which keeps the index into Surfaces valid.
    if (row < 1 || col < SurfaceFixedCols || i >= static_cast<int>(Surfaces.size()))
        return;
    TFloormapItem* s = Surfaces[static_cast<std::size_t>(i)];
    switch (row) {
    case 1: s->Name = text; return;
    case 2: s->Area = rtl::StrToIntDef(text, static_cast<std::int32_t>(std::trunc(s->Area))); return;
    // Text that is not a number keeps the present draw order.
    case 3: s->DrawOrder = rtl::StrToIntDef(text, s->DrawOrder); return;
    default: break;
    }
    const auto nW = static_cast<int>(WaterGroups.size());
    const int group = row - SurfaceFirstGroupRow;
    TImplScadaGroupItem* item = nullptr;
    if (group >= 0 && group < nW)
        item = WaterGroups[static_cast<std::size_t>(group)];
    else if (group >= nW && group < nW + static_cast<int>(LightGroups.size()))
        item = LightGroups[static_cast<std::size_t>(group - nW)];
    // A row past the last light group has no item. Returning here also guarantees that the choice
    // of list below rests on a real group row.
    if (!item)
        return;
    std::vector<std::int32_t>& list = group < nW ? s->WaterGroups : s->LightGroups;
    const std::int32_t instance = GetGroupInstance(App, item);
    // A cell left as it showed ("X") marks nothing twice.
    const auto found = std::find(list.begin(), list.end(), instance);
    // Any text other than blanks marks the group, not just "X". Clearing the cell takes the
    // instance out again, and clearing an unmarked one does nothing.
    if (!TrimText(text).isEmpty()) {
        if (found == list.end())
            list.push_back(instance);
    } else if (found != list.end()) {
        list.erase(found);
    }
    Invalidate();
}

QString TScadaAppFloormap::TableContent() const
{
    // A surface with neither groups nor a draw order is hidden after saving.
    std::vector<std::int32_t> shown;
    // The Ids are listed in the order of Surfaces. The resulting text is both what
    // SaveConfiguration stores and what BuildMap receives, so the saved and the built map agree.
    for (const TFloormapItem* s : Surfaces)
        if (!s->WaterGroups.empty() || !s->LightGroups.empty() || s->DrawOrder > 0)
            shown.push_back(s->Id);
    return FormatIntList(shown);
}

bool TScadaAppFloormap::SaveConfiguration(const QString& content)
{
    // The list of shown surfaces is stored under Id 0, the key LoadChamber reads first. The
    // settings of the surfaces follow under their own Ids.
    bool accepted = WriteSetting(GetSurfaceKey(QStringLiteral("C"), 0), content);
    // An empty value removes the stored setting, so that a cleared field stays cleared.
    for (const TFloormapItem* s : Surfaces) {
        const auto write = [&](char kind, const QString& value) {
            const QString name = GetSurfaceKey(QString(QLatin1Char(kind)), s->Id);
            // An empty value is written only if something is stored, which spares a write for
            // fields that were never set. WriteSetting stands before "&& accepted" so that it
            // still runs after an earlier refusal; the other way round, one refusal would stop the
            // remaining writes.
            if (!value.isEmpty() || !ReadSetting(name).isEmpty())
                accepted = WriteSetting(name, value) && accepted;
        };
        // A draw order below 1 means none and is stored as empty.
        write('D', s->DrawOrder >= 1 ? QString::number(s->DrawOrder) : QString());
        write('N', s->Name);
        // The area is stored only where it differs from the measured one. A surface left at its
        // measured area has no stored value.
        write('O', s->Area != s->MeasuredArea ? rtl::FloatToStr(s->Area) : QString());
        write('W', s->WaterGroups.empty() ? QString() : FormatIntList(s->WaterGroups));
        write('L', s->LightGroups.empty() ? QString() : FormatIntList(s->LightGroups));
    }
    return accepted;
}

void TScadaAppFloormap::OkClick(rtl::TObject*)
{
    // The button shows only to those who may write; rights may have changed since.
    if (!MayWrite())
        return;
    const QString content = TableContent();
    // On a refusal the table stays open with what was entered, and the map is not rebuilt.
    if (!SaveConfiguration(content)) {
        QString message;
        GetAppText(App, SaveRefusedTextID, message);
        sys::ShowErrorMessage(message);
        return;
    }
    BuildMap(content);
}

void TScadaAppFloormap::ShowMapClick(rtl::TObject*)
{
    // Only the mode changes: nothing typed into the table is saved, and the map is not rebuilt.
    SetMode(mdMap);
}
