/*
 * Builds the parameter grid's rows for one group and version and carries out the edits made on
 * them. SetGroup loads the group's records into Parameters, then SetCurrentVersion picks the
 * version range and fills the rows through Rebuild. A row lives in the list or, while folded, in
 * FoldedRows, and holds a counted reference to its record. Commands that write to the database run
 * inside a savepoint and keep old field values in TRecordState to put back after a refusal.
 * Outside the all-versions mode, an edit first splits off copies for the other versions.
 */
#include "defeditor/model/ParsInfoList.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/DefinitionsEditor.h"
#include "app/core/DeletionQuestion.h"
#include "defeditor/model/EditorLookups.h"
#include "defeditor/model/GridOrder.h"
#include "defeditor/model/ParameterWrites.h"
#include "defeditor/model/VersionSplit.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefUnit.h"
#include "localdb/EnumRecords.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "localdb/TableParameters.h"
#include "localdb/TableStrings.h"
#include "model/ParValue3.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Savepoint.h"
#include "platform/rtl/FloatFormat.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::int32_t DeleteParameterQuestion = 28796;

// The PN slots a value of each size code takes.
constexpr std::array<int, 8> PNSlots{1, 2, 1, 2, 3, 4, 4, 1};

// The type classes whose minimum and maximum are editable and checked against the content type's
// range. ComputeRowChecks and IsFieldApplicable share this test, so the warning and the editable
// columns agree.
bool IsLimitClass(std::uint16_t c)
{
    return c == 0 || c == 5 || c == 10 || c == 15 || c == 16 || c == 19 || c == 21;
}

// What a command changes of a record in memory, to put back when its savepoint rolls back.
struct TRecordState {
    // A plain pointer, not a counted reference: the record must still exist when Restore runs.
    TDefParameter* Record;
    std::uint16_t PN;
    std::int32_t SortOrder;
    std::uint32_t VersionBegin;
    std::uint32_t VersionEnd;
    std::int32_t FK_TextID;
    std::int32_t FK_MemoID;
    rtl::TDateTime Modified;

    explicit TRecordState(TDefParameter& p)
        : Record(&p), PN(p.PN), SortOrder(p.SortOrder), VersionBegin(p.VersionBegin), VersionEnd(p.VersionEnd),
          FK_TextID(p.FK_TextID), FK_MemoID(p.FK_MemoID), Modified(p.Modified)
    {
    }
    void Restore() const
    {
        Record->PN = PN;
        Record->SortOrder = SortOrder;
        Record->VersionBegin = VersionBegin;
        Record->VersionEnd = VersionEnd;
        Record->FK_TextID = FK_TextID;
        Record->FK_MemoID = FK_MemoID;
        Record->Modified = Modified;
    }
};

} // namespace

// Without an editor all versions are shown. No group is set yet, so the list starts out empty and
// is filled after SetGroup and SetCurrentVersion.
TParsInfoList::TParsInfoList(TVuskDrawGrid* grid, IDefinitionsEditor* editor)
    : TBrakvelExDrawGridList(grid, editor), Parameters(CreateListParameters(SysDB->Parameters.get())),
      allVersions(!editor || editor->AllVersionsMode)
{
    OnCompare = TVuskCompareEvent(this, &TParsInfoList::CompareRows);
    UpdateClickNewLine();
}

TParsInfoList::~TParsInfoList()
{
    // Must come first: it collects ticks from the folded rows, which FreeFoldedRows deletes below.
    StoreSelection();
    if (Group)
        Group->Release();
    FreeFoldedRows();
}

TBaseTableList* TParsInfoList::RecordTable() const
{
    return SysDB->Parameters.get();
}

TBaseRecordItem* TParsInfoList::CreateRecord() const
{
    return new TDefParameter;
}

TBrakvelExDrawGridList::TTextFields TParsInfoList::TextFields(TBaseListItem& record) const
{
    auto& parameter = static_cast<TDefParameter&>(record);
    return {&parameter.FK_TextID, &parameter.FK_MemoID, &parameter.Caption, nullptr};
}

// Gives 0 while no version is chosen, which Rebuild takes to mean no version filter.
std::uint32_t TParsInfoList::CurrentVersionWord() const
{
    return CurrentVersion ? CurrentVersion->Version : 0;
}

// Folded rows are outside the list, so clearing the list does not free them; their record
// references have to be given back here before the rows are deleted.
void TParsInfoList::FreeFoldedRows()
{
    for (TParRow* row : FoldedRows) {
        if (row->Record)
            row->Record->Release();
        delete row;
    }
    FoldedRows.clear();
}

// ---- group, version and mode ----

void TParsInfoList::SetGroup(TDefGroup* group)
{
    // The ticks belong to the outgoing group's rows, so they are stored before anything changes,
    // and also when the same group is set again.
    StoreSelection();
    if (group == Group)
        return;
    if (group)
        group->AddRef();
    if (Group)
        Group->Release();
    Group = group;
    // Groups without versions share the fallback entry: the next version choice must rebuild.
    CurrentVersion = nullptr;
    if (!group)
        return;
    if (Grid)
        Grid->CheckBrowseMode();
    // This reloads the records but does not fill the rows; SetCurrentVersion is expected to follow
    // and rebuild them.
    Parameters->GroupID = static_cast<std::uint32_t>(group->ID);
    Parameters->Refresh();
}

void TParsInfoList::SetCurrentVersion(std::uint32_t version)
{
    if (!Group)
        return;
    TVersionEntry* entry = FindVersionEntry(Group->Versions, version);
    if (entry == CurrentVersion)
        return;
    CurrentVersion = entry;
    // Together with the version word this is the range given to new parameters and used by
    // SplitCopies, so the two must be updated together.
    CurrentVersionEnd = NextVersionEnd(Group->Versions, entry->Version);
    Rebuild();
}

void TParsInfoList::SetAllVersions(bool flag)
{
    if (flag == allVersions)
        return;
    allVersions = flag;
    Rebuild();
    if (Grid)
        Grid->InvalidateGrid();
}

void TParsInfoList::Refresh()
{
    if (Group)
        Parameters->Refresh();
    Rebuild();
}

// The caller must put the returned row in a list or free it, since it holds a counted reference to
// the record. Without a text id no language texts or memos are loaded.
TParRow* TParsInfoList::CreateParRow(TDefParameter* record)
{
    auto* row = new TParRow;
    row->Record = record->AddRef();
    if (record->FK_TextID != 0) {
        LoadLanguageTexts(*row, record->FK_TextID);
        LoadLanguageMemos(*row, record->FK_MemoID);
    }
    BuildListText(*row);
    row->Expanded = true;
    return row;
}

// Runs a fill inside one update bracket, then sorts, marks overlaps and moves the cursor to the
// first row. The fill must pass its rows to TakeRow, because MaxPN restarts at -1 here and TakeRow
// raises it: PNs 3, 8 and 5 leave it at 8.
template <typename Fill>
void TParsInfoList::RefillRows(Fill&& fill)
{
    MaxPN = -1;
    BeginUpdate();
    try {
        fill();
        // One sort orders them all.
        Sort();
        MarkOverlaps();
        UpdateClickNewLine();
    } catch (...) {
        // The bracket is closed on the error path too; otherwise the list would stay inside the
        // update after the exception has passed.
        EndUpdate();
        throw;
    }
    EndUpdate();
    if (Grid && Count() > 0)
        Grid->SetRow(Grid->FixedRows());
}

void TParsInfoList::TakeRow(TParRow& row)
{
    MaxPN = std::max<std::int32_t>(MaxPN, row.Parameter().PN);
    ComputeRowChecks(row);
}

void TParsInfoList::Rebuild()
{
    // The fill below makes new rows for all shown records, so folded rows kept from before would
    // show a parameter twice once unfolded.
    FreeFoldedRows();
    RefillRows([this] {
        Clear();
        const std::uint32_t version = CurrentVersionWord();
        const bool filtered = version != 0 && !allVersions;
        // Without a group the view still holds the last group's records.
        const int records = Group ? Parameters->Count() : 0;
        SetCapacity(records);
        for (int i = 0; i < records; ++i) {
            auto* record = static_cast<TDefParameter*>(Parameters->Get(i));
            if (filtered && !record->IsForVersion(version))
                continue;
            TParRow* row = CreateParRow(record);
            TakeRow(*row);
            // The qualified call adds straight to the base list, past any override, as RefillRows
            // sorts once at the end.
            rtl::TList::Add(row);
        }
    });
}

// Keeps the existing row objects, and with them their texts and ticks, where Rebuild would create
// new ones. It suits changes that leave the group's set of records the same, such as a number
// shift. Folded rows come back and the rows end up expanded.
void TParsInfoList::ReorderRows()
{
    RefillRows([this] {
        for (TParRow* row : FoldedRows)
            rtl::TList::Add(row);
        // Cleared without freeing, because the rows have just moved back into the list.
        FoldedRows.clear();
        // A row not stored has no record among the group's parameters: a rebuild drops it too.
        for (int i = Count(); i-- > 0;)
            if (GetRow(i)->Kind != 0)
                Delete(i);
        PlaceInRecordOrder();
        for (int i = 0; i < Count(); ++i) {
            GetRow(i)->Expanded = true;
            TakeRow(*GetRow(i));
        }
    });
}

// Brings the rows into the order of Parameters by swapping in place. With rows C, A, B and records
// A, B, C, the first swap gives A, C, B and the second A, B, C. Records without a row, such as
// those the version filter left out, are passed over and do not use up a position.
void TParsInfoList::PlaceInRecordOrder()
{
    std::unordered_map<const TBaseListItem*, int> at;
    at.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        at.emplace(GetRow(i)->Record, i);
    int next = 0;
    for (int k = 0; k < Parameters->Count() && next < Count(); ++k) {
        const auto found = at.find(static_cast<const TBaseListItem*>(Parameters->Get(k)));
        if (found == at.end())
            continue;
        if (found->second != next) {
            // The row now at next is about to move to the found position, so its map entry must
            // follow; otherwise its own turn would swap the wrong row.
            at[GetRow(next)->Record] = found->second;
            rtl::TList::Exchange(next, found->second);
        }
        ++next;
    }
}

void TParsInfoList::UpdateClickNewLine()
{
    if (Grid)
        Grid->SetShowClickNewLine(Count() == 0);
}

void TParsInfoList::ReloadLanguage(int slot)
{
    if (slot < 0 || slot >= TLanguageTexts::Slots)
        return;
    // Rows not stored yet are left alone, so that texts typed into them are not replaced.
    for (int i = 0; i < Count(); ++i)
        if (GetRow(i)->Kind == 0)
            LoadLanguage(*GetRow(i), slot);
    // The reloaded slot may be the sort column, so the order has to be worked out again.
    Sort();
}

// ---- order ----

int TParsInfoList::CompareRows(void* a, void* b)
{
    const auto* left = static_cast<TParRow*>(a);
    const auto* right = static_cast<TParRow*>(b);
    // Stored rows (Kind 0) compare below rows not stored yet (Kind 1), whatever the sort column.
    if (left->Kind != right->Kind)
        return left->Kind - right->Kind;
    const TDefParameter& x = left->Parameter();
    const TDefParameter& y = right->Parameter();
    const int column = SortColumnID(Grid);
    int result = 0;
    switch (column) {
    case colPN:
    case colPinnedPN:
        result = x.PN != y.PN ? CompareNumbers(x.PN, y.PN) : CompareNumbers(x.Mask, y.Mask);
        break;
    case colSortOrder:
        result = x.SortOrder != y.SortOrder ? CompareNumbers(x.SortOrder, y.SortOrder) : CompareNumbers(x.PN, y.PN);
        break;
    case colParID:
        result = CompareNumbers(x.ParID, y.ParID);
        break;
    case colInternalName:
        result = QString::compare(x.InternalName, y.InternalName, Qt::CaseInsensitive);
        break;
    case colPinnedText:
        result = CompareTextNoCase(left->Text[0], right->Text[0]);
        break;
    case colCreated:
        result = CompareNumbers(x.Created, y.Created);
        break;
    case colModified:
        result = CompareNumbers(x.Modified, y.Modified);
        break;
    default:
        if (const int slot = TextColumnSlot(column); slot >= 0 && slot < TLanguageTexts::Slots)
            result = CompareTextNoCase(left->Text[slot], right->Text[slot]);
        break;
    }
    // Ties go to the start version and then to the ID, which gives the versions of one parameter a
    // fixed order: with the same PN and mask, a record starting at version 100 compares below one
    // starting at 200.
    if (result == 0)
        result = CompareNumbers(x.VersionBegin, y.VersionBegin);
    return result != 0 ? result : CompareNumbers(x.ID, y.ID);
}

// ---- warnings ----

void TParsInfoList::ComputeRowChecks(TParRow& row) const
{
    const TDefParameter& p = row.Parameter();
    // Clears just the three bits worked out below, so that any other bit in Checks survives.
    std::uint8_t checks = row.Checks & ~(TParRow::VersionOrderCheck | TParRow::LimitsCheck | TParRow::IoUnitCheck);
    if (p.VersionBegin > p.VersionEnd)
        checks |= TParRow::VersionOrderCheck;
    const std::uint16_t c = p.TypeClass();
    if (IsLimitClass(c)) {
        // The factor turns the raw range of the content type into the range the limits are given
        // in. A raw range of 0 to 255 with factor 0.5 allows 0 to 127.5, so a maximum of 200 sets
        // the check. A minimum above its maximum sets it too, as do user defaults outside the
        // range.
        const double lo = bkv::parvalue::ContentTypeMin(p.GetContentType()) * p.Factor;
        const double hi = bkv::parvalue::ContentTypeMax(p.GetContentType()) * p.Factor;
        const double min = p.GetMinimum();
        const double max = p.GetMaximum();
        if (min > max || p.DefUserMin > p.DefUserMax || lo > min || max > hi || lo > p.DefUserMin || p.DefUserMax > hi)
            checks |= TParRow::LimitsCheck;
    }
    if (c == 1 && (p.SystemUnitID == 0 || p.SystemUnitID == 20 || p.SystemUnitID == 60 || p.SystemUnitID == 172))
        checks |= TParRow::IoUnitCheck;
    row.Checks = checks;
}

// The marks are worked out in the scratch fields first and compared with the old ones at the end,
// so that rows whose marks did not change are not repainted.
void TParsInfoList::MarkOverlaps()
{
    const int n = Count();
    // Rows by PN: a row can only overlap rows at most three PNs above its own (no value takes
    // more than four slots), so each row looks into four buckets instead of at every row.
    std::vector<std::pair<std::uint16_t, int>> byPN;
    byPN.reserve(n);
    for (int i = 0; i < n; ++i) {
        TParRow* row = GetRow(i);
        row->WorkMarks = row->Marks & ~TParRow::OverlapMark;
        row->WorkChecks = row->Checks;
        byPN.emplace_back(row->Parameter().PN, i);
    }
    std::sort(byPN.begin(), byPN.end());
    // A mask of 0 counts as all 16 bits, so 0 and 0xFFFF match each other. Masks must be equal to
    // clash; sharing some bits is not enough.
    auto maskOf = [](std::uint16_t mask) { return mask == 0 ? std::uint16_t(0xFFFF) : mask; };
    for (int i = 0; i < n; ++i) {
        TParRow* a = GetRow(i);
        const TDefParameter& pa = a->Parameter();
        // The number of PNs this value occupies. Size code 4 takes three, so a parameter at PN 100
        // is compared with rows at 100, 101 and 102. When the bit with value 2 is set in Class, it
        // is one whatever the size code says.
        const int span = (pa.Class & 2) != 0 ? 1 : PNSlots[pa.SizeCode()];
        const std::uint16_t maskA = maskOf(pa.Mask);
        // Index -1 sorts before any real row index, so the search lands on the first entry with
        // this PN.
        auto it = std::lower_bound(byPN.begin(), byPN.end(), std::pair<std::uint16_t, int>(pa.PN, -1));
        for (; it != byPN.end() && it->first < pa.PN + span; ++it) {
            if (it->second <= i)
                continue;
            TParRow* b = GetRow(it->second);
            const TDefParameter& pb = b->Parameter();
            if (maskOf(pb.Mask) != maskA)
                continue;
            if (pb.IsForVersion(pa.VersionBegin) || pb.IsForVersion(pa.VersionEnd)) {
                a->WorkMarks |= TParRow::OverlapMark;
                b->WorkMarks |= TParRow::OverlapMark;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        TParRow* row = GetRow(i);
        if (row->WorkMarks != row->Marks || row->WorkChecks != row->Checks) {
            row->Marks = row->WorkMarks;
            row->Checks = row->WorkChecks;
            // Inside an update the grid is repainted whole at its end.
            if (Grid && !IsUpdating())
                Grid->InvalidateRow(i + Grid->FixedRows());
        }
    }
}

// Tells whether a column has a meaning for this parameter's type. Columns not listed answer false,
// so a new column must be added here before it counts as applicable.
bool TParsInfoList::IsFieldApplicable(const TParRow& row, int columnID) const
{
    const TDefParameter& p = row.Parameter();
    const std::uint16_t c = p.TypeClass();
    const bool readOnly = (p.Options & 1) != 0;
    if (columnID >= TextColumnBase && columnID <= 2999)
        return true;
    switch (columnID) {
    case colPN:
    case colMask:
    case colSortOrder:
    case colClass:
    case 7:
    case colTypedef:
    case colInternalName:
    case colEnumID:
    case colReadRight:
    case colDefUserMin:
    case colDefUserMax:
    case colVersionStart:
    case colVersionEnd:
        return true;
    case colUnit:
        // typeid compares the exact class, so a unit of a class derived from TDefUnit does not
        // qualify, while a parameter without a unit does.
        return c != 17 && (!p.SystemUnit || typeid(*p.SystemUnit) == typeid(TDefUnit));
    case colFormat:
    case colFactor:
        return p.Typedef < 0x100;
    case colMin:
    case colMax:
        return IsLimitClass(c);
    case colIncrement:
        return c == 0 || c == 5 || c == 10 || c == 15 || c == 16;
    case colWriteRight:
        return !readOnly;
    case colList:
        return p.HasEnum() || c == 13 || c == 17 || c == 19 || c == 20 || c == 21 ||
               ((p.Typedef & 0x10) != 0 && !readOnly);
    case colViewUnit:
        return p.SystemUnit && p.SystemUnit->FK_QuantityID != 0 && c != 5 && c != 17;
    default:
        return false;
    }
}

// Starts with the number of selected values and then lists those found in the enumeration: values
// 1 and 3 named On and Off give 2 ,"1=On","3=Off". With nothing selected the text is 0 and the
// enumeration's name. A selected value that the enumeration lacks is counted but not listed.
void TParsInfoList::BuildListText(TParRow& row) const
{
    const TDefParameter& p = row.Parameter();
    QString text = QString::number(p.EnumSelection.size()) + QLatin1Char(' ');
    const TEnumRecord* enumeration = p.FK_EnumID != 0 ? p.FindEnum() : nullptr;
    if (enumeration) {
        if (p.EnumSelection.empty())
            text += enumeration->Name;
        for (std::uint16_t value : p.EnumSelection)
            if (const TEnumItemRecord* item = enumeration->FindItem(value))
                text += QStringLiteral(",\"%1=%2\"").arg(item->ID).arg(item->Text);
    }
    row.ListText = text;
}

// ---- edit protocol ----

bool TParsInfoList::EditItem(void* item)
{
    auto* row = static_cast<TParRow*>(item);
    if (!TBrakvelExDrawGridList::EditItem(item))
        return false;
    // These two fields exist only in TParRow, so they are copied here; CancelItem puts them back
    // and PostItem reads Kind from the copy.
    auto& copy = static_cast<TParRow&>(EditCopy());
    copy.ListText = row->ListText;
    copy.Kind = row->Kind;
    return true;
}

// Shared by NewItem and AdoptRow. The parameter is tied to the loaded group and gets the current
// version range, so SetGroup and SetCurrentVersion should have run before.
void TParsInfoList::ApplyNewParameterDefaults(TDefParameter& parameter) const
{
    parameter.FK = static_cast<std::int32_t>(Parameters->GroupID);
    parameter.SetGroup(Group);
    parameter.VersionBegin = CurrentVersionWord();
    parameter.VersionEnd = CurrentVersionEnd;
    parameter.Factor = 1.0;
    parameter.Increment = 1.0;
    parameter.UserPrivilege = 0x0A0A;
}

bool TParsInfoList::NewItem(bool append, int index)
{
    // If the last row is still an unstored one (Kind 1), no further row is appended; the new row
    // is then inserted at the given index instead.
    const bool appending = append && (Count() == 0 || GetRow(Count() - 1)->Kind != 1);
    auto* parameter = new TDefParameter;
    parameter->Max = 0.0;
    ApplyNewParameterDefaults(*parameter);
    auto* row = new TParRow;
    row->Record = parameter->AddRef();
    // The edit copy is reset to the blank parameter, so that StoreTexts and StoreRecord compare
    // the new row with an empty record and not with the row edited before it.
    auto& copy = static_cast<TParRow&>(EditCopy());
    copy.Parameter().Assign(*parameter);
    copy.Kind = 0;
    copy.ListText.clear();
    CopyLanguageTexts(copy, *row);
    if (appending) {
        // One above the highest number taken: after 41 comes 42, and an empty list, where MaxPN is
        // -1, starts at 0.
        parameter->PN = static_cast<std::uint16_t>(MaxPN + 1);
        rtl::TList::Add(row);
    } else {
        Insert(std::clamp(index, 0, Count()), row);
    }
    return true;
}

// Captions go through PostTexts, which is given no memo fields; memos are compared with the edit
// copy here and written where they differ. A false result can leave earlier languages written, so
// the caller has to undo them, as PostItem does with its savepoint.
bool TParsInfoList::StoreTexts(TParRow& row)
{
    TDefParameter& p = row.Parameter();
    if (!PostTexts(row, {&p.FK_TextID, nullptr, &p.Caption, nullptr}))
        return false;
    const auto& copy = static_cast<const TParRow&>(EditCopy());
    for (int slot = 0; slot < LanguageCount && Editor; ++slot) {
        if (row.Memo[slot] == copy.Memo[slot])
            continue;
        if (!SaveLanguageMemo(*Editor->EditorMemoList(slot), p.FK_MemoID, row.Memo[slot]))
            return false;
        row.MemoModified[slot] = rtl::Now();
    }
    return true;
}

bool TParsInfoList::StoreRecord(TParRow& row, bool isNew)
{
    TDefParameter& p = row.Parameter();
    const TDefParameter& before = static_cast<TParRow&>(EditCopy()).Parameter();
    // The definition stamp moves only when the number, ParID, mask, type or factor differs from
    // the edit copy; a new caption or limit leaves it alone.
    if (p.PN != before.PN || p.ParID != before.ParID || p.Mask != before.Mask || p.Typedef != before.Typedef ||
        !(p.Factor == before.Factor))
        p.DefStamp = rtl::Now();
    TTableParameters& table = *SysDB->Parameters;
    if (isNew) {
        if (!table.AddItem(&p))
            return false;
        MaxPN = std::max<std::int32_t>(MaxPN, p.PN);
        return true;
    }
    if (!Group || p.FK == Group->ID)
        return table.SaveItem(&p);
    // A parameter shown from an included group: the edit makes a record of this group's own and
    // leaves the included group's record as it was.
    auto* own = new TDefParameter;
    own->Assign(p);
    own->ID = 0;
    own->FK = Group->ID;
    own->SetGroup(Group);
    if (!table.AddItem(own)) {
        delete own;
        return false;
    }
    // The row takes its reference to the new record and gives up the one to the included group's
    // record, so it again holds one reference to the record it shows.
    own->AddRef();
    p.Release();
    row.Record = own;
    return true;
}

// Version copies, texts and the record are written under one savepoint, so they are kept or undone
// together. A refusal and a thrown std::exception both end as a false result, after the changed
// values in memory have been put back and the text lists reloaded.
bool TParsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TParRow*>(item);
    if (!row || !row->Record || IndexOf(row) < 0 || !SysDB)
        return false;
    auto& copy = static_cast<TParRow&>(EditCopy());
    TDefParameter& p = row->Parameter();
    // State 2 is an insert in the grid; Kind 1 in the edit copy marks a row that had no stored
    // record when its edit began.
    const bool isNew = (Grid && Grid->EditState() == 2) || copy.Kind == 1;
    const TRecordState recordBefore(p);
    // The edit copy is remembered as well, because SplitCopies works on it below and can change
    // its version range.
    const TRecordState copyBefore(copy.Parameter());
    // ParID and Caption are not part of TRecordState, so they are kept separately.
    const std::uint32_t parIDBefore = p.ParID;
    const QString captionBefore = p.Caption;
    std::vector<TBaseVersionedItem*> copies;
    bool stored = false;
    bool textsWritten = false;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        if (isNew) {
            p.ParID = SysDB->Groups->GetNewParID(p);
        } else if (row->Kind == 0 && !allVersions) {
            // The unedited values stay in copies for the versions around the current range.
            TDefParameter& unedited = copy.Parameter();
            // The split runs on the edit copy because that still has the old values; the edited
            // record then takes over the version range left in the copy.
            copies = SplitCopies(unedited, true);
            p.VersionBegin = unedited.VersionBegin;
            p.VersionEnd = unedited.VersionEnd;
        }
        // Set before the call, since StoreTexts can fail after some languages have been written.
        textsWritten = true;
        stored = StoreTexts(*row) && StoreRecord(*row, isNew);
        if (stored)
            savepoint.Commit();
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) {
        recordBefore.Restore();
        copyBefore.Restore();
        p.ParID = parIDBefore;
        p.Caption = captionBefore;
        // The text lists took what was written before the refusal; the file no longer has it.
        if (textsWritten && Editor) {
            for (int slot = 0; slot < LanguageCount; ++slot) {
                Editor->EditorTextList(slot)->LoadLanguage();
                Editor->EditorMemoList(slot)->LoadLanguage();
            }
            SysDB->Texts->LoadLanguage();
        }
        return false;
    }
    row->Kind = 0;
    ShowCopies(copies);
    PlaceAfterPost(row);
    ComputeRowChecks(*row);
    return true;
}

void TParsInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TParRow*>(item);
    // Read before the base cancel, so that whatever that call does to the edit state cannot change
    // the choice. Only an edit of an existing row (state 1) has values in the copy to put back.
    const bool restoring = row && Grid && Grid->EditState() == 1;
    TBrakvelExDrawGridList::CancelItem(item);
    if (restoring) {
        const auto& copy = static_cast<const TParRow&>(EditCopy());
        row->ListText = copy.ListText;
        row->Kind = copy.Kind;
    }
    // The cancelled edit may have touched the number, mask or versions, so the overlaps are worked
    // out again.
    MarkOverlaps();
}

bool TParsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TParRow*>(item);
    // A row of Kind 1 has no stored record, so there is nothing to delete from the table.
    if (!row || !row->Record || row->Kind == 1 || !SysDB)
        return false;
    TDefParameter& p = row->Parameter();
    // Named as its row shows it: the caption in the first language column.
    const bool asked = DeletionConfirmed(DeleteParameterQuestion, row->Text[0].isEmpty() ? p.InternalName : row->Text[0]);
    if (Grid)
        Grid->setFocus();
    if (!asked)
        return false;
    const TRecordState before(p);
    bool deleted = false;
    {
        // Opened outside the savepoint, so the update ends, and observers are told, after the
        // savepoint has been committed or rolled back.
        const TTableUpdate update(*SysDB->Parameters);
        try {
            db::TSavepoint savepoint(*SysDB->Database);
            // The other records that may use the same texts. Copies split off just now are added
            // by hand, as the group's list need not contain them yet; the rest are found by their
            // equal ParID.
            std::vector<const TDefParameter*> sharing;
            if (!allVersions)
                for (TBaseVersionedItem* copy : SplitCopies(p, true))
                    sharing.push_back(static_cast<TDefParameter*>(copy));
            for (int i = 0; i < Parameters->Count(); ++i) {
                const auto* other = static_cast<const TDefParameter*>(Parameters->Get(i));
                if (other != &p && other->ParID == p.ParID)
                    sharing.push_back(other);
            }
            // Texts shared with the other versions of the parameter stay for them.
            for (const TDefParameter* other : sharing) {
                if (p.FK_TextID != 0 && other->FK_TextID == p.FK_TextID)
                    p.FK_TextID = 0;
                if (p.FK_MemoID != 0 && other->FK_MemoID == p.FK_MemoID)
                    p.FK_MemoID = 0;
            }
            deleted = SysDB->Parameters->DeleteItem(&p);
            if (deleted)
                savepoint.Commit();
        } catch (const std::exception&) {
            deleted = false;
        }
    }
    if (!deleted) {
        // This also brings back the text and memo ids that were set to 0 because they are shared.
        before.Restore();
        return false;
    }
    // Read before Remove, while the row still holds its reference to the record.
    const bool wasMax = p.PN == MaxPN;
    Remove(row);
    if (wasMax)
        --MaxPN;
    return true;
}

// ---- versions ----

std::vector<TBaseVersionedItem*> TParsInfoList::SplitCopies(TDefParameter& parameter, bool withUpperPart)
{
    // With no version chosen there is no range to split by; VersionSplit treats the empty result
    // as success.
    if (!CurrentVersion)
        return {};
    return SplitRecordAtVersion(parameter, CurrentVersionWord(), CurrentVersionEnd, withUpperPart,
                                *SysDB->Parameters, [](const TBaseVersionedItem& record) {
                                    // Makes the copies for the splitter, which handles records as
                                    // TBaseVersionedItem and so leaves the concrete type to this
                                    // function.
                                    auto* copy = new TDefParameter;
                                    copy->Assign(static_cast<const TDefParameter&>(record));
                                    return copy;
                                });
}

// Copies get rows only in all-versions mode, because in the filtered view they cover versions
// outside the shown range. The rows go in through the list's own Add, not through the base list as
// in Rebuild.
void TParsInfoList::ShowCopies(const std::vector<TBaseVersionedItem*>& copies)
{
    if (!allVersions || copies.empty())
        return;
    for (TBaseVersionedItem* copy : copies) {
        TParRow* row = CreateParRow(static_cast<TDefParameter*>(copy));
        ComputeRowChecks(*row);
        Add(row);
    }
    if (Grid)
        Grid->InvalidateGrid();
}

// Cuts the record at the current version range without editing its other values. No copies means
// that nothing had to be split, which succeeds without a write; otherwise the record is saved
// under the same savepoint as its copies, so that their ranges stay in step.
bool TParsInfoList::VersionSplit(TDefParameter* parameter, bool withUpperPart)
{
    if (!parameter || !SysDB)
        return false;
    const TRecordState before(*parameter);
    std::vector<TBaseVersionedItem*> copies;
    bool stored = false;
    try {
        db::TSavepoint savepoint(*SysDB->Database);
        copies = SplitCopies(*parameter, withUpperPart);
        stored = copies.empty() || SysDB->Parameters->SaveItem(parameter);
        if (stored)
            savepoint.Commit();
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) {
        before.Restore();
        return false;
    }
    ShowCopies(copies);
    for (int i = 0; i < Count(); ++i)
        if (GetRow(i)->Record == parameter)
            InvalidateItem(GetRow(i));
    MarkOverlaps();
    return true;
}

// ---- commands ----

bool TParsInfoList::ApplySortOrderTool(int tool)
{
    if (!SysDB || tool < soAutoNumber || tool > soReset)
        return false;
    if (Grid)
        Grid->CheckBrowseMode();
    std::vector<TRecordState> before;
    bool stored = true;
    {
        const TTableUpdate update(*SysDB->Parameters);
        try {
            db::TSavepoint savepoint(*SysDB->Database);
            for (int i = 0; i < Count() && stored; ++i) {
                TDefParameter& p = GetRow(i)->Parameter();
                std::int32_t order = p.SortOrder;
                // Auto-numbering gives PN 42 the order 420 and PN 43 the order 430, leaving nine
                // places between them; a row with an order of its own keeps it. Moving back turns
                // 0 into the largest 32-bit value, which compares above any smaller order, and a
                // reset returns orders to 0.
                if (tool == soAutoNumber && order == 0)
                    order = p.PN * 10;
                else if (tool == soMoveBack && order == 0)
                    order = 0x7FFFFFFF;
                else if (tool == soReset && order != 0)
                    order = 0;
                // Unchanged records are neither saved nor remembered for undo, so running the same
                // tool twice writes nothing the second time.
                if (order == p.SortOrder)
                    continue;
                before.emplace_back(p);
                p.SortOrder = order;
                stored = SysDB->Parameters->SaveItem(&p);
            }
            if (stored)
                savepoint.Commit();
        } catch (const std::exception&) {
            stored = false;
        }
    }
    if (!stored) {
        for (const TRecordState& state : before)
            state.Restore();
        return false;
    }
    if (SortColumnID(Grid) == colSortOrder)
        Sort();
    if (Grid)
        Grid->InvalidateGrid();
    return true;
}

bool TParsInfoList::ShiftParameterNumbers(std::uint16_t fromPN, std::int32_t amount)
{
    if (!SysDB)
        return false;
    const std::uint32_t version = CurrentVersionWord();
    // Records are gathered and range-checked before anything changes. With fromPN 100 and amount
    // 5, PN 100 becomes 105 and PN 99 stays; a PN of 65533 would become 65538, which does not fit
    // in 16 bits and refuses the whole shift.
    std::vector<TDefParameter*> shifted;
    for (int i = 0; i < Parameters->Count(); ++i) {
        auto* record = static_cast<TDefParameter*>(Parameters->Get(i));
        if (!record->IsForVersion(version) || record->PN < fromPN)
            continue;
        const std::int32_t pn = record->PN + amount;
        if (pn < 0 || pn > 0xFFFF)
            return false;
        shifted.push_back(record);
    }
    if (Grid)
        Grid->CheckBrowseMode();
    std::vector<TRecordState> before;
    before.reserve(shifted.size());
    for (TDefParameter* record : shifted)
        before.emplace_back(*record);
    // A new number changes the definition the servers keep, as an edited one does.
    const rtl::TDateTime definitionStamp = rtl::Now();
    try {
        const TTableUpdate update(*SysDB->Parameters);
        db::TSavepoint savepoint(*SysDB->Database);
        for (TDefParameter* record : shifted) {
            // While one version is shown, the old number has to stay for the versions outside the
            // current range, so the split must come before PN changes.
            if (!allVersions)
                SplitCopies(*record, true);
            record->PN = static_cast<std::uint16_t>(record->PN + amount);
            record->DefStamp = definitionStamp;
            if (!SysDB->Parameters->SaveItem(record))
                throw db::EDatabaseError(
                    QStringLiteral("Parameter number %1 could not be stored; no parameter number was changed.")
                        .arg(record->PN)
                        .toStdString());
        }
        savepoint.Commit();
    } catch (...) {
        // The savepoint went out of scope with the throw, before this handler runs. What remains
        // is to restore the records in memory and rebuild the rows; the error then goes on to the
        // caller, unlike the other commands, which answer false.
        for (const TRecordState& state : before)
            state.Restore();
        Refresh();
        throw;
    }
    // The parameters stay the same records (a split's copies lie outside the shown version): the
    // end of the table's update has put them in order again, and the rows keep their texts and
    // ticks, only their order and overlaps change.
    ReorderRows();
    return true;
}

// Counts over the whole parameter table and not just the loaded group, since parameters of other
// groups may use the same text. Counting stops at two, as more makes no difference.
bool TParsInfoList::IsTextIDUnique(std::int32_t textID) const
{
    int count = 0;
    const TTableParameters& table = *SysDB->Parameters;
    for (int i = 0; i < table.Count() && count < 2; ++i)
        if (static_cast<const TDefParameter*>(table.Get(i))->FK_TextID == textID)
            ++count;
    return count <= 1;
}

void TParsInfoList::MakeTextIDUnique(TParRow* row)
{
    if (!row || IndexOf(row) < 0 || IsTextIDUnique(row->Parameter().FK_TextID))
        return;
    // An edit is opened on the row if none is running, so that the cleared text id belongs to an
    // edit that gets posted.
    if (Grid && Grid->EditState() == 0) {
        Grid->SetRow(IndexOf(row) + Grid->FixedRows());
        Grid->SetEditState(1);
    }
    row->Parameter().FK_TextID = 0;
    // The post gives the parameter a text of its own.
    if (Grid)
        Grid->SetRowModified(true);
}

// Turns the row into an ordinary one (Kind 0) and gives its parameter the defaults of the current
// group and version. Nothing is written to the database here.
void TParsInfoList::AdoptRow(TParRow* row)
{
    if (!row || !row->Record)
        return;
    row->Kind = 0;
    ApplyNewParameterDefaults(row->Parameter());
}

// ---- folding and ticks ----

void TParsInfoList::ToggleExpanded(TParRow* row)
{
    const int index = IndexOf(row);
    if (index < 0)
        return;
    row->Expanded = !row->Expanded;
    // Remembered as an object and not as a row number, since numbers shift when rows are folded or
    // unfolded.
    void* current = Grid ? Grid->GetRowObject(Grid->Row()) : nullptr;
    const std::uint16_t pn = row->Parameter().PN;
    BeginUpdate();
    if (row->Expanded) {
        // Folded rows return directly beneath the row, in the order they were put away.
        int at = index + 1;
        for (auto it = FoldedRows.begin(); it != FoldedRows.end();) {
            if (*it != row && (*it)->Parameter().PN == pn) {
                Insert(at++, *it);
                it = FoldedRows.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        // Takes the rows directly below that have the same PN: with PNs 5, 5, 5 and 6, toggling
        // the first row folds the second and third. The position stays index + 1 because Extract
        // closes the gap, and the extracted rows live on in FoldedRows.
        while (index + 1 < Count() && GetRow(index + 1)->Parameter().PN == pn) {
            TParRow* folded = GetRow(index + 1);
            Extract(folded);
            FoldedRows.push_back(folded);
        }
    }
    EndUpdate();
    if (Grid) {
        // If the current row was itself folded away, the cursor goes to the row it was folded
        // under.
        const int at = current && IndexOf(current) >= 0 ? IndexOf(current) : IndexOf(row);
        Grid->SetRow(at + Grid->FixedRows());
        Grid->InvalidateGrid();
    }
}

// An empty or absent selection means no restriction, so the stored rows in the list are all
// ticked. The pointer is kept for StoreSelection, which also runs from the destructor, so the
// selection must live that long or be replaced first.
void TParsInfoList::SetSelection(TParSelection* selection)
{
    Selection = selection;
    std::unordered_set<std::uint32_t> chosen;
    if (selection)
        for (std::int32_t word : selection->Words)
            chosen.insert(static_cast<std::uint32_t>(word));
    for (int i = 0; i < Count(); ++i) {
        TParRow* row = GetRow(i);
        if (row->Kind == 0 && (chosen.empty() || chosen.count(row->Parameter().ParID) != 0))
            row->Ticked = true;
    }
}

void TParsInfoList::SetTickMode(bool flag)
{
    if (flag == TickMode)
        return;
    TickMode = flag;
    if (Grid)
        if (TVuskColumn* column = Grid->FindColumnById(colTick))
            column->SetVisible(flag);
}

void TParsInfoList::ToggleTicked(TParRow* row)
{
    if (!row)
        return;
    row->Ticked = !row->Ticked;
    SelectionChanged = true;
    InvalidateItem(row);
}

// Writes only after a tick was toggled, so just showing a group leaves its selection untouched.
// Folded rows are included; otherwise folding a ticked row would drop its ParID from the
// selection.
void TParsInfoList::StoreSelection()
{
    if (SelectionChanged && Selection) {
        std::vector<std::int32_t> words;
        auto take = [&words](const TParRow* row) {
            if (row->Kind == 0 && row->Ticked)
                words.push_back(static_cast<std::int32_t>(row->Parameter().ParID));
        };
        for (int i = 0; i < Count(); ++i)
            take(GetRow(i));
        for (const TParRow* row : FoldedRows)
            take(row);
        // Sized first, because std::copy writes into existing elements and does not grow Words.
        Selection->SetCount(static_cast<std::int32_t>(words.size()));
        std::copy(words.begin(), words.end(), Selection->Words.begin());
        Selection->Save();
    }
    SelectionChanged = false;
}

// ---- limits ----

void TParsInfoList::SetLimitText(int columnID, TParRow& row, const QString& text)
{
    TDefParameter& p = row.Parameter();
    // An unreadable text keeps the stored limit as it is, in whatever unit it is shown.
    auto read = [&](double stored) {
        double value = 0.0;
        if (!rtl::TryStrToFloat(text, value))
            return stored;
        // The number is taken in the view unit and converted to the system unit, in which the
        // limits are stored.
        return ConvertUnitValue(p.GetViewUnit(), p.SystemUnit, p.IsRelTemperature(), value);
    };
    switch (columnID) {
    case colDefUserMin:
        p.DefUserMin = read(p.DefUserMin);
        break;
    case colDefUserMax:
        p.DefUserMax = read(p.DefUserMax);
        break;
    case colMin:
    case colMax: {
        const double value = read(columnID == colMin ? p.GetMinimum() : p.GetMaximum());
        // Both limits at 0 means that none were set. Once one is given, the other would count as a
        // real 0, so it is first filled from GetMinMax: if that reports 0 to 255 and the user
        // enters a minimum of 10, the result is 10 to 255 and not 10 to 0.
        if (value != 0.0 && p.GetMinimum() == 0.0 && p.GetMaximum() == 0.0) {
            double lower = 0.0;
            double upper = 0.0;
            p.GetMinMax(lower, upper);
            if (columnID == colMin)
                p.Max = upper;
            else
                p.Min = lower;
        }
        (columnID == colMin ? p.Min : p.Max) = value;
        // A limit pulled back into range differs from what was typed, so the row is repainted.
        if (FitLimitsToType(p))
            InvalidateItem(&row);
        break;
    }
    default:
        SetLanguageText(row, columnID, text);
        break;
    }
}

// Sets the factor that the type class requires and then pulls the limits into the resulting range;
// true means that a limit was changed. For class 10 the factor becomes 0.01, so a raw range of
// -1000 to 1000 allows -10 to 10, and a maximum of 25 becomes 10. Class 0 keeps its own factor.
bool TParsInfoList::FitLimitsToType(TDefParameter& parameter)
{
    const std::uint16_t c = parameter.TypeClass();
    if (c == 5 || c == 10) {
        parameter.Factor = 0.01;
    } else if (c != 0) {
        parameter.Factor = 1.0;
        parameter.Format.clear();
    }
    const double lo = parameter.Factor * bkv::parvalue::ContentTypeMin(parameter.GetContentType());
    const double hi = parameter.Factor * bkv::parvalue::ContentTypeMax(parameter.GetContentType());
    const double min = parameter.GetMinimum();
    const double max = parameter.GetMaximum();
    // With both at 0 no limits were set, and fitting them could turn that state into explicit
    // limits.
    if (min == 0.0 && max == 0.0)
        return false;
    bool changed = false;
    if (min < lo || min > hi) {
        parameter.Min = lo;
        changed = true;
    }
    // A maximum below the range also becomes the upper end and not the lower one, which keeps the
    // limits from collapsing to a single value.
    if (max > hi || max < lo) {
        parameter.Max = hi;
        changed = true;
    }
    return changed;
}
