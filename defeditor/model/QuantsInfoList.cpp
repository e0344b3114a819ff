/*
 * Shows the quantities of the definitions as grid rows and edits them in place. A cell edit
 * changes the row's TDefQuantity directly, while PostItem writes the language texts first and then
 * the record. Unit cells store IDs; the standard limits are kept in the system unit and pass
 * through LimitText and StoreLimit to be shown and typed in the view unit. After a rebuild or a
 * post, MarkRows flags visible quantities whose system unit cannot be found. SysDB has to exist
 * before the list is built.
 */
#include "defeditor/model/QuantsInfoList.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionUsersText.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "defeditor/model/GridOrder.h"
#include "defeditor/model/StampText.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/DefinitionUsers.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"

namespace {

constexpr std::int32_t QuantityCaptionText = 1214;
constexpr std::int32_t DeleteText = 28791;
constexpr std::int32_t InUseText = 28792;
constexpr std::int32_t UserConfigText = 1246;
constexpr std::int32_t InUseError = 10;
// Stands in FK_ViewUnitID in place of a unit's ID; column 10 leaves it blank and column 11 shows
// it as a text.
constexpr std::int32_t UserUnit = -1;

const TDefUnit* LoadedUnit(std::int32_t unitID)
{
    return static_cast<TDefUnit*>(SysDB->Units->FindByID(unitID));
}

// ID 0 means no unit and gives an empty text, as does an ID that is not found.
QString UnitName(std::int32_t unitID)
{
    const TDefUnit* unit = unitID != 0 ? LoadedUnit(unitID) : nullptr;
    return unit ? unit->GetUnitText() : QString();
}

// Text that is no whole number gives 0, which in the unit ID columns means no unit: " 42 " gives
// 42, "abc" gives 0.
std::int32_t WholeNumber(const QString& text)
{
    return rtl::StrToIntDef(text.trimmed(), 0);
}

// A language to store: one typed into, or one that had a text and was cleared (stored empty, so
// that the cleared text does not come back). A new record's untouched language stays unwritten.
bool ToStore(const QString& text, rtl::TDateTime stamp, std::int32_t id)
{
    return !text.isEmpty() || (stamp != 0 && id != 0);
}

} // namespace

TQuantsInfoList::TQuantsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor)
{
    OnCompare = TVuskCompareEvent(this, &TQuantsInfoList::CompareRows);
    WatchTable(SysDB->Quantities.get());
}

// The row must carry a record; PostItem and DeleteItem test for that before they call this. The
// cast holds because CreateRecord and Refresh supply quantities.
TDefQuantity& TQuantsInfoList::QuantityOf(const TRecordRow& row)
{
    return *static_cast<TDefQuantity*>(row.Record);
}

TBaseTableList* TQuantsInfoList::RecordTable() const
{
    return SysDB->Quantities.get();
}

TBaseRecordItem* TQuantsInfoList::CreateRecord() const
{
    return new TDefQuantity;
}

TBrakvelExDrawGridList::TTextFields TQuantsInfoList::TextFields(TBaseListItem& record) const
{
    auto& quantity = static_cast<TDefQuantity&>(record);
    return {&quantity.FK_TextID, &quantity.FK_MemoID, &quantity.Text, &quantity.MemoText};
}

void TQuantsInfoList::Refresh()
{
    // A rebuild would replace the row being edited, so it is skipped while an edit is open.
    if (Grid && Grid->EditState() != 0)
        return;
    TTableQuantities& quantities = *SysDB->Quantities;
    Rebuild(quantities.Count(), [&] {
        for (int i = 0; i < quantities.Count(); ++i)
            AddRecordRow(static_cast<TBaseListItem*>(quantities.Get(i)));
    });
    MarkRows();
}

int TQuantsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TRecordRow*>(a);
    const auto* right = static_cast<TRecordRow*>(b);
    // A slot below 0 means that the grid is not sorted by a text column. Then, and for texts that
    // compare equal, the ID decides, which keeps the order definite.
    if (const int slot = TextColumnSlot(SortColumnID(Grid)); slot >= 0)
        if (const int result = CompareTextNoCase(left->Text[slot], right->Text[slot]); result != 0)
            return result;
    return CompareNumbers(QuantityOf(*left).ID, QuantityOf(*right).ID);
}

QString TQuantsInfoList::LimitText(const TDefQuantity& quantity, double limit, bool edit) const
{
    // Both limits are tested, not just the one asked for, so a range of 0 to 100 still shows its
    // lower 0 while an unset range shows nothing.
    if (quantity.StdMin == 0 && quantity.StdMax == 0)
        return edit ? QStringLiteral("0") : QString();
    const TDefUnit* view = quantity.GetViewUnit();
    const double value = ConvertUnitValue(quantity.GetSystemUnit(), view, false, limit);
    return edit ? rtl::FloatToStr(value) : TDefUnit::ValueToText(view, QString(), value);
}

// The reference is to StdMin or StdMax of the same quantity, and unreadable text leaves it as it
// was. Typing 100 as the upper limit of an unset range gives 0 to 100, and the lower cell then
// shows its value too.
void TQuantsInfoList::StoreLimit(TDefQuantity& quantity, double& limit, const QString& text) const
{
    double value = 0;
    if (rtl::TryStrToFloat(text, value))
        limit = ConvertUnitValue(quantity.GetViewUnit(), quantity.GetSystemUnit(), false, value);
}

void TQuantsInfoList::GetCellText(int columnID, const TFlaggedRow& row, QString& text, bool edit) const
{
    const TDefQuantity& quantity = QuantityOf(row);
    text.clear();
    switch (columnID) {
    case 1:
        text = QString::number(quantity.ID);
        break;
    case 2:
        text = quantity.Name;
        break;
    case 5:
        text = QString::number(quantity.Dimension);
        break;
    case 6:
        text = UnitName(quantity.FK_UnitID);
        break;
    case 7:
        if (quantity.FK_UnitID != 0)
            text = QString::number(quantity.FK_UnitID);
        break;
    case 8:
        text = LimitText(quantity, quantity.StdMin, edit);
        break;
    case 9:
        text = LimitText(quantity, quantity.StdMax, edit);
        break;
    case 10:
        if (quantity.FK_ViewUnitID > 0)
            text = QString::number(quantity.FK_ViewUnitID);
        break;
    case 11:
        text = UnitName(quantity.FK_ViewUnitID);
        // A unit that is found comes first; the text for the user's own unit appears only for -1.
        if (text.isEmpty() && quantity.FK_ViewUnitID == UserUnit)
            text = CoreText(UserConfigText);
        break;
    case 111:
        text = StampText(quantity.Created);
        break;
    case 112:
        text = StampText(quantity.Modified);
        break;
    case 115:
        text = QString::number(quantity.FK_TextID);
        break;
    case 116:
        text = QString::number(quantity.FK_MemoID);
        break;
    default:
        GetLanguageText(row, columnID, text);
        break;
    }
}

std::vector<TPickItem> TQuantsInfoList::PickItems(int columnID, const TFlaggedRow& row) const
{
    std::vector<TPickItem> items;
    if (columnID != 6 && columnID != 11)
        return items;
    const TDefQuantity& quantity = QuantityOf(row);
    if (columnID == 11 && quantity.ID == TUnitsInfoList::TemperatureQuantity)
        items.push_back({CoreText(UserConfigText), UserUnit});
    TTableUnits& units = *SysDB->Units;
    for (int i = 0; i < units.Count(); ++i) {
        const auto* unit = static_cast<TDefUnit*>(units.Get(i));
        if (unit->FK_QuantityID == quantity.ID)
            items.push_back({unit->GetUnitText(), unit->ID});
    }
    return items;
}

// Edits go straight into the record in memory, and the table is written by PostItem. For columns 6
// and 11 only a picked ID counts; typed text without one changes nothing.
void TQuantsInfoList::SetCellText(int columnID, TFlaggedRow* row, const QString& text,
                                  std::optional<std::int64_t> picked)
{
    if (!row)
        return;
    TDefQuantity& quantity = QuantityOf(*row);
    switch (columnID) {
    case 1:
        quantity.ID = WholeNumber(text);
        break;
    case 2:
        quantity.Name = text;
        break;
    case 5:
        // Kept in 8 bits: 0 to 255 pass unchanged, while 300 becomes 44.
        quantity.Dimension = static_cast<std::uint8_t>(WholeNumber(text));
        break;
    case 6:
        if (picked)
            quantity.FK_UnitID = static_cast<std::int32_t>(*picked);
        break;
    case 7:
        quantity.FK_UnitID = WholeNumber(text);
        break;
    case 8:
        StoreLimit(quantity, quantity.StdMin, text);
        break;
    case 9:
        StoreLimit(quantity, quantity.StdMax, text);
        break;
    case 10:
        quantity.FK_ViewUnitID = WholeNumber(text);
        break;
    case 11:
        if (picked)
            quantity.FK_ViewUnitID = static_cast<std::int32_t>(*picked);
        break;
    default:
        SetLanguageText(*row, columnID, text);
        break;
    }
}

bool TQuantsInfoList::CanEditCell(const TFlaggedRow* row, int columnID) const
{
    if (!row)
        return false;
    switch (columnID) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        // The columns 2000 to 2999 can be edited only when the quantities table has its text
        // column.
        return columnID >= 2000 && columnID <= 2999 && SysDB->Quantities->HasTextColumn;
    }
}

// Stores each caption and memo that ToStore accepts and stops at the first failure; languages
// stored by then keep their new stamps. Without an Editor nothing is stored and the result is
// true.
bool TQuantsInfoList::PostTexts(TFlaggedRow& row)
{
    TDefQuantity& quantity = QuantityOf(row);
    const std::int32_t ownLanguage = SysDB->Texts->Language;
    for (int k = 0; k < LanguageCount && Editor; ++k) {
        if (ToStore(row.Text[k], row.TextModified[k], quantity.FK_TextID)) {
            TTableStrings& list = *Editor->EditorTextList(k);
            if (!SaveLanguageText(list, quantity.FK_TextID, row.Text[k]))
                return false;
            row.TextModified[k] = rtl::Now();
            // The record's own Text follows the language of SysDB->Texts, so captions in other
            // languages leave it alone.
            if (list.Language == ownLanguage)
                quantity.Text = row.Text[k];
        }
        if (ToStore(row.Memo[k], row.MemoModified[k], quantity.FK_MemoID)) {
            TTableMemos& list = *Editor->EditorMemoList(k);
            if (!SaveLanguageMemo(list, quantity.FK_MemoID, row.Memo[k]))
                return false;
            row.MemoModified[k] = rtl::Now();
            if (list.Language == ownLanguage)
                quantity.MemoText = row.Memo[k];
        }
    }
    return true;
}

bool TQuantsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TFlaggedRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0)
        return false;
    // The record, which holds FK_TextID and FK_MemoID, is written only after its texts were
    // stored; when a text fails, it is not written at all.
    bool posted = PostTexts(*row);
    if (posted) {
        // In state 2 the row is new, so its record is added to the table instead of being saved
        // over an existing one.
        const bool inserting = Grid && Grid->EditState() == 2;
        TBaseTableList& quantities = *RecordTable();
        posted = WriteQuietly([&] {
            return inserting ? quantities.AddItem(row->Record) : quantities.SaveItem(row->Record);
        });
        if (posted)
            PlaceAfterPost(row);
    }
    MarkRows();
    return posted;
}

bool TQuantsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TFlaggedRow*>(item);
    if (!row || !row->Record)
        return false;
    // Named as the units grid names it: the answer is about the record the user means.
    const TDefQuantity& quantity = QuantityOf(*row);
    const QString label = QuantityLabel(quantity);
    if (!DeletionConfirmedText(QuantityCaptionText, WithNameInserted(CoreText(DeleteText), label)))
        return false;
    // Cleared first so that an error left by an earlier call is not taken for the reason this
    // deletion failed.
    SysDB->LastError = 0;
    if (WriteQuietly([&] { return RecordTable()->DeleteItem(row->Record); })) {
        Remove(row);
        return true;
    }
    if (SysDB->LastError == InUseError) {
        ShowMessageText(CoreText(InUseText).replace(QStringLiteral("%s"), label) +
                        UsersLines(UsersOfQuantity(*SysDB, quantity.ID)));
        if (Grid)
            Grid->setFocus();
    }
    return false;
}

void TQuantsInfoList::MarkRows()
{
    for (int i = 0; i < Count(); ++i) {
        TFlaggedRow& row = *QuantityRow(i);
        // Flags are rebuilt from zero on each pass, so a mark goes away once the unit is found
        // again. A unit ID of 0 means no unit was set and is not marked.
        row.Flags = {};
        const TDefQuantity& quantity = QuantityOf(row);
        if (quantity.FK_UnitID != 0 && quantity.Visible && !LoadedUnit(quantity.FK_UnitID))
            row.Flags[0] |= NoSystemUnitMark;
        row.ShownFlags = row.Flags;
    }
    if (Grid)
        Grid->InvalidateGrid();
}
