/*
 * Keeps the grid's rows in step with a terminal's SCADA groups while the user adds, edits, sorts
 * and deletes them. NewItem creates a group from the definition set beforehand, EditItem takes a
 * snapshot into FEditCopy, and PostItem sends the group to the server, while CancelItem puts the
 * snapshot back or drops the new row. A row holds a counted reference to its item, given up in
 * Notify when the row leaves the list. FSkipReloads and FPosting tell the code that reloads the
 * grid to hold off.
 */
#include "devices/ScadaGroupsInfoList.h"

#include "app/core/VuskCore.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "devices/SetupOutcome.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"

#include <QScopedValueRollback>

namespace {

constexpr std::int32_t DeleteRefusedTextID = 99680;
constexpr std::int32_t DeleteNotSentWaitingTextID = 120007;
constexpr std::int32_t StoreFailedTextID = 120000;
constexpr std::int32_t AliasStoredTextID = 122173;
constexpr std::int32_t AliasClearedTextID = 122174;
constexpr int InfoKind = 1;
using TGroupStore = TServerHandlerParameters::TGroupStore;

// Why a group was not stored, for the line under "Storing failed!".
std::int32_t StoreFailureTextID(TGroupStore outcome)
{
    switch (outcome) {
    case TGroupStore::Refused: return 120001;
    case TGroupStore::NoAnswer: return 120003;
    case TGroupStore::Cancelled: return 120004;
    case TGroupStore::Unsupported: return 120005;
    case TGroupStore::WaitRunning: return 120006;
    // Also covers NotSent, the outcome PostItem uses when there is no handler.
    default: return 120002;
    }
}

// After these the server may store the group all the same.
bool OutcomeUnknown(TGroupStore outcome)
{
    return outcome == TGroupStore::NoAnswer || outcome == TGroupStore::Cancelled;
}
// What -1 becomes in 16 bits; NextFreeOffset reads it as "no offset found".
constexpr std::uint16_t NoOffset = 0xFFFF;

int Sign(long long d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

int CompareIds(const TScadaGroupItem& a, const TScadaGroupItem& b)
{
    // Widening first keeps the sign of the difference where narrower unsigned arithmetic would
    // wrap: 3 - 5 stays -2.
    return Sign(static_cast<long long>(a.GroupID()) - static_cast<long long>(b.GroupID()));
}

int CompareTexts(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// The alias is kept by the server alone, so its store is told as the server confirmed it.
void TellAliasStored(QWidget* grid, const TScadaGroupItem& group)
{
    const QString text = group.Name.isEmpty()
                             ? CoreText(AliasClearedTextID).arg(group.GetDefaultCaption())
                             : CoreText(AliasStoredTextID).arg(group.GetDefaultCaption(), group.Name);
    TellSetupOutcome(grid, text, InfoKind);
}

} // namespace

TScadaGroupItem* TScadaGroupRow::Group() const
{
    // The cast is unchecked, so Kind decides whether it is valid; headers give null, which callers
    // must test for.
    return Kind == GroupRow ? static_cast<TScadaGroupItem*>(Item) : nullptr;
}

TScadaGroupsInfoList::TScadaGroupsInfoList(TVuskDrawGrid* grid) : FEditCopy(std::make_unique<TScadaGroupItem>(nullptr))
{
    grid->SetDataList(this);
    OnCompare = TVuskCompareEvent(this, &TScadaGroupsInfoList::CompareRows);
}

TScadaGroupsInfoList::~TScadaGroupsInfoList()
{
    if (Grid)
        Grid->SetDataList(nullptr);
    // Cleared here and not left to the base class: once this destructor has ended, virtual calls
    // no longer reach this class's Notify, which frees the rows.
    Clear();
}

void TScadaGroupsInfoList::Notify(void* item, rtl::TListNotification action)
{
    // The list owns its rows. The item is released before the row goes, so a row pointer is dead
    // once the row has been removed.
    if (action == rtl::lnDeleted && item) {
        auto* row = static_cast<TScadaGroupRow*>(item);
        if (row->Kind == TScadaGroupRow::GroupRow || row->Kind == TScadaGroupRow::ApplicationRow) {
            if (row->Item)
                row->Item->Release();
            delete row;
        }
    }
    TVuskDrawGridList::Notify(item, action);
    if (Grid) {
        Grid->SetShowClickNewLine(Count() == 0);
        UpdateOffsetColumn();
    }
}

TScadaGroupRow* TScadaGroupsInfoList::FindApplicationRow(const TBaseListItem* record) const
{
    // Compares addresses, not contents: a copy of the application record finds no header.
    for (int i = 0; i < Count(); ++i)
        if (TScadaGroupRow* row = GetRow(i); row && row->Kind == TScadaGroupRow::ApplicationRow && row->Item == record)
            return row;
    return nullptr;
}

void TScadaGroupsInfoList::RemoveGroupRows()
{
    BeginUpdate();
    // Slots are emptied first and packed afterwards, so the indexes hold during the loop. Until
    // Pack has run the list contains null rows, which is why loops over GetRow test for null.
    for (int i = 0; i < Count(); ++i)
        if (TScadaGroupRow* row = GetRow(i); row && row->IsGroup())
            Put(i, nullptr);
    Pack();
    EndUpdate();
}

void TScadaGroupsInfoList::UpdateOffsetColumn()
{
    TVuskColumn* column = Grid ? Grid->FindColumnById(OffsetColumn) : nullptr;
    if (!column)
        return;
    // One group row in a state other than osUnused is enough to show the column; osUnknown counts
    // as used too.
    bool used = false;
    for (int i = 0; i < Count() && !used; ++i)
        if (const TScadaGroupRow* row = GetRow(i); row && row->IsGroup() && row->OffsetState != osUnused)
            used = true;
    if (column->Visible() != used)
        column->SetVisible(used);
}

bool TScadaGroupsInfoList::Descending() const
{
    return Grid && Grid->Sorted() == bkv::controls::grids::csmDescending;
}

int TScadaGroupsInfoList::SortColumnID() const
{
    return Grid && Grid->SortColumn() ? Grid->SortColumn()->ColumnID : 0;
}

int TScadaGroupsInfoList::CompareRows(void* a, void* b)
{
    const auto* x = static_cast<const TScadaGroupRow*>(a);
    const auto* y = static_cast<const TScadaGroupRow*>(b);
    const int direction = Descending() ? -1 : 1;
    // Section and header order change sign when descending, unlike the column comparison below. A
    // sort that reverses its results for descending order therefore still keeps sections ascending
    // and headers above their groups.
    if (x->Section != y->Section)
        return Sign(static_cast<long long>(x->Section) - y->Section) * direction;
    if (!x->IsGroup())
        return y->IsGroup() ? -direction : 0;
    if (!y->IsGroup())
        return direction;
    const TScadaGroupItem& g = *x->Group();
    const TScadaGroupItem& h = *y->Group();
    int result = 0;
    switch (SortColumnID()) {
    case TextColumn: result = CompareTexts(g.Label, h.Label); break;
    case AliasColumn: result = CompareTexts(g.Name, h.Name); break;
    case OffsetColumn: {
        const bool gFunction = g.SegmentFunction() != 0;
        const bool hFunction = h.SegmentFunction() != 0;
        // Groups with a segment function come before those without; among themselves they go by
        // function number, then by offset.
        if (gFunction != hFunction)
            return gFunction ? -1 : 1;
        if (gFunction)
            result = Sign(static_cast<long long>(g.SegmentFunction()) - h.SegmentFunction());
        if (result == 0) {
            // An unused offset sorts as 0, whatever number the group still carries.
            const long long gOffset = x->OffsetState == osUnused ? 0 : g.ParListOffset;
            const long long hOffset = y->OffsetState == osUnused ? 0 : h.ParListOffset;
            result = Sign(gOffset - hOffset);
        }
        break;
    }
    default: break;
    }
    // Equal groups fall back to their ids, which is also the whole order when no column is sorted.
    return result != 0 ? result : CompareIds(g, h);
}

TScadaGroupsList* TScadaGroupsInfoList::TerminalGroups(bool create) const
{
    TScadaClientParameters* handler = FClient ? FClient->ParametersClient.get() : nullptr;
    if (!handler)
        return nullptr;
    return create ? handler->GetOrCreateTerminalGroups(FTerminalID) : handler->GetTerminalGroups(FTerminalID);
}

// With a ParCount of 10 and checked offsets 100 and 120 the result is 130: the gap at 110 is not
// filled. With no checked row, highest stays -1, turns into NoOffset and gives the definition's
// own first offset.
std::uint16_t NextFreeOffset(const TScadaGroupsInfoList& rows, const TDefAppGroup& definition)
{
    std::int32_t highest = -1;
    for (int i = 0; i < rows.Count(); ++i) {
        const TScadaGroupRow* row = rows.GetRow(i);
        const TScadaGroupItem* group = row ? row->Group() : nullptr;
        // Relies on the order of TOffsetState: osValid and everything after it count, conflicting
        // and invalid offsets included, while unknown, unused and segment function rows are passed
        // over.
        if (group && group->GroupDefID == static_cast<std::uint32_t>(definition.FK_GroupID) &&
            row->OffsetState >= osValid && group->ParListOffset > highest)
            highest = group->ParListOffset;
    }
    const auto offset = static_cast<std::uint16_t>(highest);
    return offset == NoOffset ? definition.Offset : static_cast<std::uint16_t>(offset + definition.ParCount);
}

bool TScadaGroupsInfoList::NewItem(bool, int)
{
    if (!FNewAppGroup)
        return false; // also a segment function without an application group of its number
    TScadaGroupsList* groups = TerminalGroups(true);
    if (!groups)
        return false;
    // Owned here until Add takes it, so an early return frees the row.
    auto row = std::make_unique<TScadaGroupRow>();
    if (TScadaGroupRow* header = FindApplicationRow(FNewAppGroup->EmbeddedApplication)) {
        row->Section = header->Section;
        header->Expanded = 1;
    }
    ++FSkipReloads;
    TScadaGroupItem* group = groups->AddGroupFromDefinition(0, static_cast<std::uint32_t>(FNewAppGroup->FK_GroupID));
    if (!group)
        return false;
    group->GroupDefID = static_cast<std::uint32_t>(FNewAppGroup->FK_GroupID);
    group->SetAppGroup(FNewAppGroup);
    // The upper 16 bits of IndexWord take the segment function's number and the lower 16 are kept:
    // 0x00030005 with number 7 becomes 0x00070005. Type 0 clears the upper half and takes a
    // parameter offset instead.
    switch (FNewAppGroup->Type) {
    case 0:
        group->IndexWord &= 0xFFFFu;
        // The new row is not in the list yet, so it has no part in the search.
        group->SetParListOffset(NextFreeOffset(*this, *FNewAppGroup));
        row->OffsetState = osValid;
        break;
    case 5:
        row->OffsetState = osSegmentFunction;
        group->IndexWord = (group->IndexWord & 0xFFFFu) | (std::uint32_t(FNewAppGroup->Offset) << 16);
        break;
    default: break;
    }
    // Comes after the switch because a chosen segment function overrides the state and number set
    // there.
    if (FNewSegmentFunction) {
        row->OffsetState = osSegmentFunction;
        group->IndexWord = (group->IndexWord & 0xFFFFu) | (std::uint32_t(FNewSegmentFunction->Number()) << 16);
        group->SFVersion = FNewSegmentFunction->DefinitionVersion;
    }
    group->Kind = 1;
    row->RecordState = 2;
    row->HasDefaultLabel = group->HasDefaultLabel() ? 1 : 0;
    // The row's own reference, balanced by the Release in Notify.
    row->Item = group->AddRef();
    const int index = Add(row.release());
    if (Grid)
        Grid->SetRow(index + Grid->FixedRows());
    return true;
}

bool TScadaGroupsInfoList::EditItem(void* item)
{
    const auto* row = static_cast<const TScadaGroupRow*>(item);
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (!group)
        return false;
    // CancelItem restores from this copy, and PostItem compares the alias with it.
    group->AssignTo(FEditCopy.get());
    return true;
}

bool TScadaGroupsInfoList::PostItem(void* item)
{
    auto* row = static_cast<TScadaGroupRow*>(item);
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (!group)
        return false;
    TScadaClientParameters* handler = FClient ? FClient->ParametersClient.get() : nullptr;
    const bool inserting = Grid && Grid->EditState() == 2;
    // Worked out before the store, while the edit state still tells an insert (2) from an edit. A
    // new group has no earlier alias, so a non-empty one counts as changed.
    const bool aliasChanged = inserting ? !group->Name.isEmpty() : group->Name != FEditCopy->Name;
    FPosting = true;
    const TGroupStore outcome = handler ? handler->SaveGroup(group) : TGroupStore::NotSent;
    FPosting = false;
    if (outcome != TGroupStore::Stored) {
        const QString message = CoreText(StoreFailedTextID) + QLatin1Char('\n') + CoreText(StoreFailureTextID(outcome));
        // A group the server has not got goes back to what it was. One it may still store keeps
        // its row until the terminal's table, asked for again, shows what the server holds.
        const bool unknown = OutcomeUnknown(outcome);
        // The handler needs no null test here: without one the outcome is NotSent, which is not an
        // unknown outcome.
        if (unknown)
            handler->RequestGroupTable(static_cast<std::int32_t>(FTerminalID));
        else if (Grid)
            Grid->CancelEdit();
        TellSetupBox(Grid, message, TSetupBox::Message);
        if (Grid)
            Grid->setFocus();
        // Cancelling an insert can free the row and its group through CancelItem, so neither is
        // touched on this path. An unknown outcome goes on and sorts the row that was kept.
        if (!unknown)
            return false;
    } else if (aliasChanged) {
        TellAliasStored(Grid, *group);
    }
    row->RecordState = group->Kind == 1 ? 1 : row->RecordState;
    const int current = IndexOf(row);
    int target = FindInsertIndex(row);
    if (!Grid)
        return true;
    if (target == current) {
        Grid->InvalidateRow(current + Grid->FixedRows());
        return true;
    }
    // The insert index still counts the row at its old place. Moving from 2 to insert index 5 ends
    // at 4, because taking the row out shifts the later ones up.
    if (target > current)
        --target;
    Move(current, target);
    Grid->InvalidateGrid();
    Grid->SetRow(target + Grid->FixedRows());
    return true;
}

void TScadaGroupsInfoList::CancelItem(void* item)
{
    auto* row = static_cast<TScadaGroupRow*>(item);
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (!group || !Grid)
        return;
    if (Grid->EditState() == 1) {
        FEditCopy->AssignTo(group);
    } else if (Grid->EditState() == 2) {
        if (TScadaGroupsList* groups = TerminalGroups(false)) {
            // Raised before the removal, so that the count already stands when the list's notice
            // comes.
            ++FSkipReloads;
            groups->Remove(static_cast<rtl::TObject*>(group));
        }
        // Goes last: the row's reference keeps the group alive while the terminal's list lets go
        // of it.
        Remove(row);
    }
}

bool TScadaGroupsInfoList::DeleteItem(void* item)
{
    auto* row = static_cast<TScadaGroupRow*>(item);
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    TScadaClientParameters* handler = FClient ? FClient->ParametersClient.get() : nullptr;
    if (!group || !handler)
        return false;
    if (ConfirmDelete) {
        // Restores the earlier value on both ways out, so a declined question does not leave
        // reloads blocked.
        const QScopedValueRollback<bool> held(FPosting, true);
        if (!ConfirmDelete(*group))
            return false;
    }
    // The group counts as gone while the server decides; a refusal gives it back its kind, or
    // hand-overs and point lists would drop a group the terminal still runs.
    const std::uint8_t kind = group->Kind;
    group->Kind = 0;
    if (handler->DeleteGroup(group)) {
        Remove(row);
        return true;
    }
    group->Kind = kind;
    // Tells a delete that met a running wait from one that was refused.
    const std::int32_t text = handler->LastDeleteMetWait() ? DeleteNotSentWaitingTextID : DeleteRefusedTextID;
    TellSetupBox(Grid, CoreText(text).arg(group->GetCaption()), TSetupBox::Message);
    return false;
}
