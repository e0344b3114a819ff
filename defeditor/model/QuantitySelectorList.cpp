/*
 * Fills a check-box grid with two groups, quantities and parameter codes, each led by a header
 * row, and turns its state into a stored selection and back. Fill builds the rows unchecked;
 * LoadSelection then sets checks, limits, units and the default, and SaveSelection reads them out
 * again. SetRowSelected carries a changed check between a header and its rows. Limits are kept in
 * the quantity's system unit and converted on the way to and from a cell. EditItem keeps a copy of
 * the row that CancelItem can put back.
 */
#include "defeditor/model/QuantitySelectorList.h"

#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "localdb/DefParCode.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "platform/rtl/FloatFormat.h"

#include <algorithm>

namespace {

using Item = TQuantitySelectorItem;

} // namespace

TQuantitySelectorList::TQuantitySelectorList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor), editCopy(std::make_unique<Item>())
{
}

TQuantitySelectorList::~TQuantitySelectorList() = default;

Item* TQuantitySelectorList::AddRow(std::int32_t kind, std::int32_t key, const QString& name)
{
    auto* row = new Item;
    row->Kind = kind;
    row->Key = key;
    row->Name = name;
    row->Unit = SysDB ? SysDB->FallbackUnit : nullptr;
    Add(row);
    return row;
}

void TQuantitySelectorList::Fill()
{
    BeginUpdate();
    try {
        Clear();
        // The header has to be set before the quantity rows are added: AddQuantityRow calls
        // UpdateMarks, which reads AllQuantitiesRow through IsRowChecked.
        AllQuantitiesRow = AddRow(Item::HeaderRow, Item::AllQuantitiesKey, CoreText(3160));
        TTableQuantities& quantities = *SysDB->Quantities;
        for (int i = 0; i < quantities.Count(); ++i) {
            auto* quantity = static_cast<TDefQuantity*>(quantities.Get(i));
            // A quantity with ID 255 is left out because that key belongs to the header.
            if (quantity->Visible && quantity->ID != Item::AllQuantitiesKey)
                AddQuantityRow(quantity);
        }
        AllParCodesRow = AddRow(Item::HeaderRow, Item::AllParCodesKey, CoreText(3161));
        TTableParCodes& codes = *SysDB->ParCodes;
        for (int i = 0; i < codes.Count(); ++i) {
            const auto* code = static_cast<const TDefParCode*>(codes.Get(i));
            if (code->Enabled)
                AddRow(Item::ParCodeRow, Item::ParCodeKeyBase + code->ID, code->Name);
        }
    } catch (...) {
        // EndUpdate has to match the BeginUpdate above on this path too, before the exception goes
        // on.
        EndUpdate();
        throw;
    }
    EndUpdate();
    if (Grid) {
        Grid->SetRow(Grid->FixedRows());
        Grid->SetCol(Grid->FixedCols());
    }
}

void TQuantitySelectorList::AddQuantityRow(TDefQuantity* quantity)
{
    TDefUnit* unit = quantity->GetViewUnit();
    // ID 12 named Flow with unit l/s gives "12.Flow (l/s)". Picking another unit in column 3 later
    // leaves this name as it is.
    QString name = QString::number(quantity->ID) + QLatin1Char('.') + quantity->Name;
    if (unit)
        name += QStringLiteral(" (") + unit->GetUnitText() + QLatin1Char(')');
    Item* row = AddRow(Item::QuantityRow, quantity->ID, name);
    row->Quantity = quantity;
    row->Unit = unit;
    UpdateMarks(*row);
}

// A quantity or parameter code counts as checked by its own check or by that of its group's
// header; a header counts only by its own.
bool TQuantitySelectorList::IsRowChecked(const Item* row) const
{
    if (!row)
        return false;
    if (row->Selected)
        return true;
    if (row->Kind == Item::QuantityRow)
        return AllQuantitiesRow && AllQuantitiesRow->Selected;
    if (row->Kind == Item::ParCodeRow)
        return AllParCodesRow && AllParCodesRow->Selected;
    return false;
}

// Columns 3 (unit), 4 (lower limit) and 5 (upper limit) can be edited, and only while the
// quantity's own check is set.
bool TQuantitySelectorList::CanEditCell(int columnID, const Item* row) const
{
    return row && row->Kind == Item::QuantityRow && row->Selected && columnID >= 3 && columnID <= 5;
}

void TQuantitySelectorList::GetCellText(int columnID, const Item& row, QString& text, bool forEdit) const
{
    switch (columnID) {
    case 2:
        text = row.Name;
        break;
    case 3:
        text = row.Kind == Item::QuantityRow && row.Unit ? row.Unit->GetUnitText() : QString();
        break;
    case 4:
    case 5: {
        if (row.Kind != Item::QuantityRow || !row.Quantity) {
            text.clear();
            break;
        }
        double lower = row.Minimum;
        double upper = row.Maximum;
        // Without limits of its own the row shows the quantity's standard range. The pair decides,
        // so 0 to 50 counts as a range of its own.
        if (lower == 0.0 && upper == 0.0) {
            lower = row.Quantity->StdMin;
            upper = row.Quantity->StdMax;
        }
        if (lower == 0.0 && upper == 0.0) {
            text = forEdit ? QStringLiteral("0") : QString();
            break;
        }
        const double value =
            ConvertUnitValue(row.Quantity->GetSystemUnit(), row.Unit, false, columnID == 4 ? lower : upper);
        // The editor gets the bare number, which ReadLimit parses again; the display text is
        // formatted for the unit.
        text = forEdit ? rtl::FloatToStr(value) : TDefUnit::ValueToText(row.Unit, QString(), value);
        break;
    }
    default:
        break;
    }
}

double TQuantitySelectorList::ReadLimit(const Item& row, const QString& text, double stored) const
{
    double value = 0.0;
    if (!rtl::TryStrToFloat(text, value))
        return stored;
    return ConvertUnitValue(row.Unit, row.Quantity->GetSystemUnit(), false, value);
}

void TQuantitySelectorList::SetCellText(int columnID, Item& row, const QString& text)
{
    if (columnID == 3) {
        // The unit comes from the object picked in the in-place editor, not from the text; without
        // a picked unit the row keeps the one it has.
        if (TVuskGridInplaceEdit* editor = Grid ? Grid->GetInplaceEditor() : nullptr)
            if (auto* unit = dynamic_cast<TDefUnit*>(editor->PickedObject))
                row.Unit = unit;
    } else if ((columnID == 4 || columnID == 5) && row.Kind == Item::QuantityRow && row.Quantity) {
        // The cells showed the standard range until now, so the limit not being typed is first
        // fixed at its standard value. With a standard range of 10 to 200, typing 50 as the lower
        // limit gives 50 to 200, not 50 to 0.
        if (row.Minimum == 0.0 && row.Maximum == 0.0) {
            if (columnID == 5)
                row.Minimum = row.Quantity->StdMin;
            else
                row.Maximum = row.Quantity->StdMax;
        }
        if (columnID == 5)
            row.Maximum = ReadLimit(row, text, row.Maximum);
        else
            row.Minimum = ReadLimit(row, text, row.Minimum);
        UpdateMarks(row);
    }
    InvalidateItem(&row);
}

void TQuantitySelectorList::UpdateHeader(Item* header, std::int32_t kind)
{
    if (!header)
        return;
    bool all = true;
    for (int i = 0; i < Count() && all; ++i)
        if (GetItem(i)->Kind == kind)
            all = GetItem(i)->Selected;
    if (header->Selected != all) {
        // Written directly, because SetRowSelected on a header would push the value down to the
        // rows of its kind.
        header->Selected = all;
        InvalidateItem(header);
    }
}

// Sets a row's own check. A single row passes the change up to its header, while a header passes
// it down to its rows.
void TQuantitySelectorList::SetRowSelected(Item* row, bool value)
{
    if (!row)
        return;
    row->Selected = value;
    if (row->Kind == Item::ParCodeRow) {
        UpdateHeader(AllParCodesRow, Item::ParCodeRow);
    } else if (row->Kind == Item::QuantityRow) {
        UpdateHeader(AllQuantitiesRow, Item::QuantityRow);
    } else {
        if (Grid)
            Grid->InvalidateGrid();
        const std::int32_t kind = row->Key == Item::AllQuantitiesKey ? Item::QuantityRow : Item::ParCodeRow;
        for (int i = 0; i < Count(); ++i)
            if (GetItem(i)->Kind == kind)
                GetItem(i)->Selected = value;
        UpdateHeader(AllQuantitiesRow, Item::QuantityRow);
    }
    InvalidateItem(row);
}

void TQuantitySelectorList::ToggleRow(Item* row)
{
    if (row)
        SetRowSelected(row, !IsRowChecked(row));
}

// Null clears the default. A row can become the default only while it counts as checked, and
// choosing the current default again returns false without a redraw.
bool TQuantitySelectorList::SetDefault(Item* row)
{
    if (row && (!IsRowChecked(row) || (row->Key & 0xFF) == DefaultKey))
        return false;
    const std::uint8_t key = row ? static_cast<std::uint8_t>(row->Key & 0xFF) : 0;
    if (key == DefaultKey)
        return false;
    DefaultKey = key;
    if (Grid)
        Grid->InvalidateGrid();
    return true;
}

// The default counts only while its quantity row exists and is checked. Otherwise the result is 0,
// but DefaultKey stays, so checking the row again brings the default back.
std::uint8_t TQuantitySelectorList::GetValidDefault() const
{
    if (DefaultKey == 0)
        return 0;
    for (int i = 0; i < Count(); ++i) {
        const Item* row = GetItem(i);
        if (row->Kind == Item::QuantityRow && row->Key == DefaultKey)
            return IsRowChecked(row) ? DefaultKey : 0;
    }
    return 0;
}

void TQuantitySelectorList::LoadSelection(const std::vector<std::uint16_t>& selection,
                                          const std::vector<TQuantitySetting>& records, std::uint16_t defaultQuantity)
{
    // Loading would overwrite the row being edited, so nothing is loaded while an edit is open.
    if (Grid && Grid->EditState() != 0)
        return;
    BeginUpdate();
    const bool everything = selection.empty();
    auto holds = [&selection](std::int32_t key) {
        return std::find(selection.begin(), selection.end(), static_cast<std::uint16_t>(key)) != selection.end();
    };
    const bool allQuantities = holds(Item::AllQuantitiesKey);
    const bool allParCodes = holds(Item::AllParCodesKey);
    for (int i = 0; i < Count(); ++i) {
        Item* row = GetItem(i);
        bool selected = everything || holds(row->Key);
        if ((row->Kind == Item::QuantityRow && allQuantities) || (row->Kind == Item::ParCodeRow && allParCodes))
            selected = true;
        // Fill puts a header before its rows, so what the header pushes down is then replaced by
        // each row's own value. For a selection of 3 and 5 the header first clears all quantities,
        // then rows 3 and 5 are checked when the loop reaches them.
        SetRowSelected(row, selected);
    }
    for (int i = 0; i < Count(); ++i) {
        Item* row = GetItem(i);
        if (row->Kind != Item::QuantityRow)
            continue;
        TDefUnit* viewUnit = row->Quantity ? row->Quantity->GetViewUnit() : (SysDB ? SysDB->FallbackUnit : nullptr);
        const auto record = std::find_if(records.begin(), records.end(), [row](const TQuantitySetting& setting) {
            return setting.QuantityID == static_cast<std::uint16_t>(row->Key);
        });
        // Without a record the row goes back to no limits and the view unit, so nothing remains
        // from the selection loaded before.
        if (record == records.end()) {
            row->Minimum = 0.0;
            row->Maximum = 0.0;
            row->Unit = viewUnit;
            continue;
        }
        row->Maximum = record->UpperLimit;
        row->Minimum = record->LowerLimit;
        TDefUnit* unit = FindUnit(record->ViewUnitID);
        // A unit of another quantity cannot show this one's values.
        row->Unit = unit && row->Quantity && unit->FK_QuantityID == row->Quantity->ID ? unit : viewUnit;
    }
    // Runs after both loops because the marks depend on the checks, the header's included, and on
    // the limits.
    for (int i = 0; i < Count(); ++i)
        UpdateMarks(*GetItem(i));
    DefaultKey = static_cast<std::uint8_t>(defaultQuantity & 0xFF);
    EndUpdate();
}

void TQuantitySelectorList::SaveSelection(std::vector<std::uint16_t>& selection,
                                          std::vector<TQuantitySetting>& records, std::uint16_t& defaultQuantity) const
{
    selection.clear();
    records.clear();
    const bool allQuantities = AllQuantitiesRow && AllQuantitiesRow->Selected;
    const bool allParCodes = AllParCodesRow && AllParCodesRow->Selected;
    for (int i = 0; i < Count(); ++i) {
        const Item* row = GetItem(i);
        const auto key = static_cast<std::uint16_t>(row->Key);
        switch (row->Kind) {
        case Item::HeaderRow:
            if (row->Selected)
                selection.push_back(key);
            break;
        case Item::QuantityRow: {
            // A checked header stands for its whole group: with all quantities checked only 255 is
            // written for them.
            if (row->Selected && !allQuantities)
                selection.push_back(key);
            // A record is written only where limits or unit differ from the defaults, but for
            // unchecked rows too, so their limits are kept.
            const bool plain = row->Minimum == 0.0 && row->Maximum == 0.0 && row->Quantity &&
                               row->Unit == row->Quantity->GetViewUnit();
            if (!plain)
                records.push_back({key, row->Unit ? row->Unit->ID : 0, row->Minimum, row->Maximum});
            break;
        }
        default:
            if (row->Selected && !allParCodes)
                selection.push_back(key);
            break;
        }
    }
    defaultQuantity = DefaultKey;
}

// Flags a checked quantity whose lower limit exceeds the upper one. 20 to 10 is flagged, and so is
// 5 to 0, since only both limits at 0 mean no limits.
void TQuantitySelectorList::UpdateMarks(Item& row) const
{
    row.Marks = 0;
    row.Checks = 0;
    if (row.Kind == Item::QuantityRow && IsRowChecked(&row) && !(row.Minimum == 0.0 && row.Maximum == 0.0) &&
        row.Minimum > row.Maximum)
        row.Checks = Item::InvertedLimitsCheck;
}

bool TQuantitySelectorList::EditItem(void* item)
{
    auto* row = static_cast<Item*>(item);
    if (!row)
        return false;
    editCopy->Selected = row->Selected;
    editCopy->Name = row->Name;
    editCopy->Maximum = row->Maximum;
    editCopy->Minimum = row->Minimum;
    editCopy->Quantity = row->Quantity;
    editCopy->Unit = row->Unit;
    CopyLanguageTexts(*editCopy, *row);
    return true;
}

void TQuantitySelectorList::CancelItem(void* item)
{
    auto* row = static_cast<Item*>(item);
    if (!row || !Grid)
        return;
    // State 1 is an edit of an existing row, which is restored from editCopy; in state 2 the row
    // is removed instead.
    if (Grid->EditState() == 1) {
        row->Selected = editCopy->Selected;
        row->Name = editCopy->Name;
        row->Maximum = editCopy->Maximum;
        row->Minimum = editCopy->Minimum;
        row->Quantity = editCopy->Quantity;
        row->Unit = editCopy->Unit;
        CopyLanguageTexts(*row, *editCopy);
        InvalidateItem(row);
    } else if (Grid->EditState() == 2) {
        Remove(row);
    }
}

bool TQuantitySelectorList::PostItem(void* item)
{
    auto* row = static_cast<Item*>(item);
    if (!row)
        return false;
    UpdateMarks(*row);
    InvalidateItem(row);
    return true;
}
