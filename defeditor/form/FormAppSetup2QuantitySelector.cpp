// The quantity selector that drops down from a variant parameter's list cell (checked
// quantities and parameter codes, each quantity with its own view unit and limits), and the
// lists the units grid offers for its Prefixes, Format and Type cells.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/CoreImages.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "defeditor/form/AppSetupCodes.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"

#include <iterator>
#include <vector>

namespace {

using TSelectorRow = TQuantitySelectorItem;

// These numbers are compared with a column's ColumnID, not with its place on screen. The first
// four belong to the quantity selector grid, the next three to the units grid.
constexpr int SelectorCheckColumn = 1;
constexpr int SelectorViewUnitColumn = 3;
constexpr int MinColumn = 4;
constexpr int MaxColumn = 5;
constexpr int PrefixesColumn = 8;
constexpr int FormatColumn = 9;
constexpr int TypeColumn = 10;
// Where the prefix letters to offer begin in UnitPrefixText. A letter's position there is also its
// bit number in a unit's Prefixes.
constexpr int FirstPrefixPosition = 10;
// A unit's Type is the index here, so Type 1 is named by text 2468. The order must stay in step
// with the stored values.
constexpr std::int32_t TypeTexts[] = {2475, 2468, 2469};

// The text id naming a prefix letter; the micro sign and any other letter share the last.
std::int32_t PrefixTextID(QChar letter)
{
    // Case matters: 'M' gives 1222 while 'm' gives 1227.
    switch (letter.unicode()) {
    case 'T': return 1220;
    case 'G': return 1221;
    case 'M': return 1222;
    case 'k': return 1223;
    case 'h': return 1224;
    case 'd': return 1225;
    case 'c': return 1226;
    case 'm': return 1227;
    default: return 1228;
    }
}

// Closes the list's update bracket also when filling it raised an error.
class TListFill {
public:
    // Clearing happens inside the bracket, so emptying and refilling count as one update. The list
    // is held by reference and must outlive this object.
    explicit TListFill(rtl::TStringList& items) : items(items)
    {
        items.BeginUpdate();
        items.Clear();
    }
    ~TListFill() { items.EndUpdate(); }
    // A copy would call EndUpdate a second time for the one BeginUpdate.
    TListFill(const TListFill&) = delete;
    TListFill& operator=(const TListFill&) = delete;

private:
    rtl::TStringList& items;
};

// The list box keeps its choice for an entry it does not show; "none" is chosen on its base.
void ChooseEntry(TVuskPopupListBox& list, int index)
{
    if (index < 0)
        list.ui::TListBox::SetItemIndex(-1);
    else
        list.SetItemIndex(index);
}

} // namespace

void TfrmAppSetup::grdQuantitySelectorGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    // The last argument asks for the display form of the text; the edit handler below passes true
    // for the edit form.
    if (column && ptr)
        FQuantitySelectorList->GetCellText(column->ColumnID, *static_cast<TSelectorRow*>(ptr), value, false);
}

void TfrmAppSetup::grdQuantitySelectorCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    // The handler can only withdraw permission, as it never sets allow to true. SysDB is tested
    // for null before its ReadOnly is read.
    if (!ptr || !column || !SysDB || SysDB->ReadOnly ||
        !FQuantitySelectorList->CanEditCell(column->ColumnID, static_cast<TSelectorRow*>(ptr)))
        allow = false;
}

// For the view unit column this fills the editor's pick list and leaves value as it came; for the
// other columns it fetches the edit text from the model.
void TfrmAppSetup::grdQuantitySelectorGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    if (!column || !ptr)
        return;
    const auto& row = *static_cast<TSelectorRow*>(ptr);
    if (column->ColumnID != SelectorViewUnitColumn) {
        FQuantitySelectorList->GetCellText(column->ColumnID, row, value, true);
        return;
    }
    TVuskGridInplaceEdit* editor = grdQuantitySelector->GetInplaceEditor();
    if (!editor || !editor->PickList)
        return;
    TVuskPopupListBox& list = *editor->PickList;
    {
        TListFill fill(list.Items());
        // Each unit of the row's quantity is attached to its entry as the object, so the choice
        // below is found by pointer and two units with equal text stay distinct.
        const TTableUnits& units = *SysDB->Units;
        for (int i = 0; i < units.Count(); ++i)
            if (auto* unit = static_cast<TDefUnit*>(units.Get(i)); unit->FK_QuantityID == row.Key)
                list.Items().AddObject(unit->GetUnitText(), unit);
    }
    // The list shows its new entries once the bracket is closed: only then can one be chosen.
    const TDefUnit* standard = row.Quantity ? row.Quantity->GetViewUnit() : nullptr;
    // With no quantity, no view unit, or a view unit missing from the list, the index is -1 and
    // nothing is chosen.
    ChooseEntry(list, standard ? list.Items().IndexOfObject(standard) : -1);
}

void TfrmAppSetup::grdQuantitySelectorSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    if (column && ptr)
        FQuantitySelectorList->SetCellText(column->ColumnID, *static_cast<TSelectorRow*>(ptr), value);
}

void TfrmAppSetup::grdQuantitySelectorBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                                    rtl::TRect& rect, TVuskGridDrawState state, bool&)
{
    if (!ptr || !column)
        return;
    const auto& row = *static_cast<TSelectorRow*>(ptr);
    const bool selected = state.Contains(vgdSelected);
    // An unchecked row outside the selection is gray, and gray wins: each colour rule below is
    // skipped when this is set.
    const bool plainGray = !row.Selected && !selected;
    if (plainGray)
        canvas.Font.Color = rtl::clGrayText;
    const std::uint8_t defaultKey = FQuantitySelectorList->GetValidDefault();
    // Key 0 means there is no valid default, so it must not match a row whose own Key is 0. The
    // style is assigned either way, so bold does not carry over to the next cell.
    canvas.Font.Style = defaultKey != 0 && row.Key == defaultKey ? ui::fsBold : 0;
    switch (column->ColumnID) {
    // Limits that are both exactly zero are marked by colour, lime on a selected row and green
    // elsewhere. A row with limits 0 and 100 keeps its colour.
    case MinColumn:
    case MaxColumn:
        if (row.Minimum == 0.0 && row.Maximum == 0.0 && !plainGray)
            canvas.Font.Color = selected ? rtl::clLime : rtl::clGreen;
        if (row.Marks != 0 || row.Checks != 0)
            DrawCellGlyph(canvas, rect, FullOpacity);
        break;
    case SelectorViewUnitColumn:
        // Green marks a quantity row that uses the quantity's own view unit; the units are
        // compared by pointer.
        if (row.Kind == TSelectorRow::QuantityRow && row.Quantity && row.Unit == row.Quantity->GetViewUnit() &&
            !plainGray)
            canvas.Font.Color = rtl::clGreen;
        break;
    case SelectorCheckColumn: {
        // The box counts as hot only when HotRect equals it exactly. grdAlarmsMouseMove offers the
        // same GetCenteredCheckRect area, so both places must compute it alike.
        const rtl::TRect box = GetCenteredCheckRect(rect);
        DrawThemedCheckBox(canvas.Painter(), QRect(box.Left, box.Top, box.Width(), box.Height()),
                           FQuantitySelectorList->IsRowChecked(&row), grdQuantitySelector->HotRect() == box);
        break;
    }
    default:
        break;
    }
}

// The space bar in the check column reaches the same ToggleRow as a click on the box in
// grdAlarmsBtnClick.
void TfrmAppSetup::grdQuantitySelectorKeyPress(QWidget*, QChar& key)
{
    const TVuskColumn* column = grdQuantitySelector->GetGridColumn(grdQuantitySelector->Col());
    auto* row = static_cast<TSelectorRow*>(grdQuantitySelector->GetRowObject(grdQuantitySelector->Row()));
    if (column && column->ColumnID == SelectorCheckColumn && key == QLatin1Char(' ') && row)
        FQuantitySelectorList->ToggleRow(row);
}

void TfrmAppSetup::grdUnitsGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    if (!column || !ptr)
        return;
    const auto& row = *static_cast<TUnitRow*>(ptr);
    const TDefUnit& unit = TUnitsInfoList::UnitOf(row);
    const int id = column->ColumnID;
    TVuskGridInplaceEdit* editor = grdUnits->GetInplaceEditor();
    // Several prefixes can be ticked at once, so this column drops down the check list lstOptions
    // instead of the editor's pick list.
    if (id == PrefixesColumn) {
        lstOptions->ClearItems();
        // Dots and blanks in UnitPrefixText hold a position but name no prefix. Skipping them
        // makes entry numbers differ from bit numbers, so each entry carries its bit: if position
        // 11 is a dot, the letter at 12 may be the second entry, yet it is ticked from bit 12.
        for (int bit = FirstPrefixPosition; bit < UnitPrefixText.size(); ++bit) {
            const QChar letter = UnitPrefixText.at(bit);
            if (letter == QLatin1Char('.') || letter == QLatin1Char(' '))
                continue;
            lstOptions->AddItem(letter + QStringLiteral(" (") + CoreText(PrefixTextID(letter)) + QLatin1Char(')'), bit);
            lstOptions->SetChecked(lstOptions->ShownCount() - 1, (unit.Prefixes >> bit) & 1u);
        }
        // The height follows the entries added: five entries of item height 18 give 5 * 17 + 10 =
        // 95.
        lstOptions->setFixedHeight(lstOptions->ShownCount() * (lstOptions->ItemHeight() - 1) + 10);
        if (editor)
            editor->CustomDropDown = lstOptions;
        return;
    }
    if (!editor || !editor->PickList) {
        FUnitsInfoList->GetCellText(id, row, value, true);
        return;
    }
    TVuskPopupListBox& list = *editor->PickList;
    if (id == FormatColumn || id == TypeColumn) {
        {
            TListFill fill(list.Items());
            if (id == FormatColumn) {
                for (const char* format : {"", "0", "0.0", "0.00", "0.000"})
                    list.Items().Add(QString::fromLatin1(format));
            } else {
                // The type number travels as the entry's object, so the entry is tied to the value
                // and not to its translated text.
                for (std::intptr_t type = 0; type < std::intptr_t(std::size(TypeTexts)); ++type)
                    list.Items().AddObject(CoreText(TypeTexts[type]), NumberObject(type));
            }
        }
        // The choice waits until the fill block has closed its bracket. A Type outside the table,
        // such as 3, chooses nothing.
        if (id == TypeColumn)
            ChooseEntry(list, unit.Type >= 0 && unit.Type < int(std::size(TypeTexts)) ? unit.Type : -1);
        return;
    }
    // The other lists (placement, quantity) come from the model, as does every edit text.
    if (const std::vector<TPickItem> items = FUnitsInfoList->PickItems(id); !items.empty()) {
        // The list is cleared only when the model has items for this column; otherwise its
        // contents stay as they were.
        TListFill fill(list.Items());
        for (const TPickItem& item : items)
            list.Items().AddObject(item.Text, NumberObject(static_cast<std::intptr_t>(item.Value)));
    }
    FUnitsInfoList->GetCellText(id, row, value, true);
}
