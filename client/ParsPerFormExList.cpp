/*
 * Keeps the parameter rows of a form, binds each row to its definition and maintains Filtered, the
 * subset the user may read. Filtered holds plain pointers into the list, so it is rebuilt after
 * deletions, moves, rebinding and rights changes. Before a notification the list is packed, the
 * base class does its part, and then the rows are bound again and filtered. Callers of
 * GetFilteredItem, RemoveFilteredRow and MoveItem pass positions in Filtered, which can differ
 * from positions in the list.
 */
#include "client/ParsPerFormExList.h"

#include "client/ClientCore.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ListItemRef.h"
#include "client/VuskSessionServices.h"
#include "foundation/DefinitionsServices.h"

namespace {
constexpr std::int32_t ParameterMoveFailedText = 2401;
} // namespace

TParsPerFormExList::TParsPerFormExList(TScadaConnection* connection, TFormsRecord* form)
    : TParsPerFormList(connection, form)
{
    if (IClientCore* core = ClientCore()) {
        // The list passes itself as the callback data, which OnCoreEvent casts back; the
        // destructor unsubscribes with the same pointer.
        core->SubscribeEvent(IClientCore::RightsChannel, &TParsPerFormExList::OnCoreEvent, this);
        Subscribed = true;
    }
}

// This constructor does not subscribe, so rights events do not refresh a list built this way.
TParsPerFormExList::TParsPerFormExList(TScadaConnection* connection, bool local, std::uint32_t formID)
    : TParsPerFormList(connection, local, formID)
{
}

TParsPerFormExList::~TParsPerFormExList()
{
    if (IClientCore* core = ClientCore(); core && Subscribed)
        core->UnsubscribeEvents(this);
    // The plain pointers go before Clear lets go of the rows they point to.
    Filtered.clear();
    Clear();
}

TParPerFormRecordEx* TParsPerFormExList::GetFilteredItem(int index) const
{
    return index >= 0 && index < GetFilteredCount() ? Filtered[static_cast<std::size_t>(index)] : nullptr;
}

void TParsPerFormExList::SetGroupRows(const std::vector<TGroupPerFormRecordEx*>* rows)
{
    // Only the pointer is kept, so the vector must live as long as it is set here. Null turns
    // filtering off, while an empty vector hides every row.
    GroupRows = rows;
    RebuildFiltered();
}

void TParsPerFormExList::Bind(TParPerFormRecordEx* row) const
{
    const TDefinitionsServices* services = DefinitionsServices();
    std::int32_t count = 0;
    row->Definition = services ? services->FindDefParameter(row->ScadaGroupID, row->ParID, count) : nullptr;
    // False both when nothing was found and when several definitions match.
    row->SingleDefinition = count == 1;
}

void TParsPerFormExList::AddParameter(std::uint32_t scadaGroupID, std::uint32_t parID)
{
    TListItemRef<TParPerFormRecordEx> row(static_cast<TParPerFormRecordEx*>(CreateRecord()));
    row->FormID = static_cast<std::uint16_t>(FormID);
    row->SetScadaGroupID(scadaGroupID);
    row->ParID = parID;
    row->SortIndex = static_cast<std::uint16_t>(Count() + 1);
    Bind(row.get());
    if (Detached) {
        // Local IDs start again at 1 whenever the detached list is empty.
        if (Count() == 0)
            NextLocalID = 1;
        row->ID = static_cast<std::int32_t>(NextLocalID++);
        Append(row.get());
        return;
    }
    AddRecord(row.get());
}

bool TParsPerFormExList::DeleteParameter(TParPerFormRecordEx* row)
{
    bool deleted = false;
    WithinUpdate([&] {
        deleted = DeleteRow(row);
        RebuildFiltered();
    });
    return deleted;
}

void TParsPerFormExList::RemoveFilteredRow(int index)
{
    TParPerFormRecordEx* row = GetFilteredItem(index);
    const int at = row ? IndexOf(static_cast<rtl::TObject*>(row)) : -1;
    // The slot is emptied, not removed, so the other rows keep their list positions until the next
    // Pack.
    if (at >= 0)
        Put(at, nullptr);
}

// Compares the keys of the bound definition, not the row's own numbers, so rows without a
// definition are never found.
TParPerFormRecordEx* TParsPerFormExList::FindByDefParameter(std::uint32_t groupKey, std::uint32_t parID) const
{
    for (int i = 0; i < Count(); ++i) {
        TParPerFormRecordEx* row = GetItem(i);
        if (!row || !row->Definition)
            continue;
        const TDefParameterFields fields = DefParameterFields(*row->Definition);
        if (fields.GroupKey == groupKey && fields.ParID == parID)
            return row;
    }
    return nullptr;
}

void TParsPerFormExList::MoveItem(int from, int to)
{
    const int shown = GetFilteredCount();
    if (from == to || to < 0 || to >= shown || from < 0 || from > shown || Count() == 0)
        return;
    // Positions are translated from Filtered to the list, and from equal to the shown count means
    // the last row of the whole list. With five rows of which 0, 2 and 4 are shown, MoveItem(3, 1)
    // moves list row 4 to position 2.
    const int source = from == shown ? Count() - 1 : IndexOfID(Filtered[static_cast<std::size_t>(from)]->ID);
    const int target = IndexOf(static_cast<rtl::TObject*>(Filtered[static_cast<std::size_t>(to)]));
    if (source < 0 || target < 0)
        return;
    WithinUpdate([&] {
        if (ProtocolVersion() < FirstStoredOrderProtocol) {
            // The target's SortIndex has to be read before Move shifts the rows.
            MoveRecord(GetItem(source), GetItem(target)->SortIndex);
            Move(source, target);
        } else {
            // SaveSortOrder is given no positions, so the rows must already stand in their new
            // order. If saving fails, the opposite move restores the old one: Move(4, 2) is undone
            // by Move(2, 4).
            Move(source, target);
            if (!SaveSortOrder()) {
                ShowMoveFailed(ParameterMoveFailedText);
                Move(target, source);
            }
        }
        RebuildFiltered();
    });
}

bool TParsPerFormExList::Readable(const TParPerFormRecordEx* row) const
{
    if (!GroupRows)
        return true;
    IVuskSessionServices* session = SessionServicesOf(Connection);
    if (!session)
        return false;
    // One group with read access is enough to show the row.
    for (TGroupPerFormRecordEx* groupRow : *GroupRows)
        if (groupRow && session->CanReadPar(groupRow->GetGroup(), row->Definition))
            return true;
    return false;
}

void TParsPerFormExList::RebuildFiltered()
{
    Filtered.clear();
    Pack();
    for (int i = 0; i < Count(); ++i)
        if (TParPerFormRecordEx* row = GetItem(i); row && Readable(row))
            Filtered.push_back(row);
}

void TParsPerFormExList::BeforeNotify()
{
    // Rows released since the last notification leave their slots before the rows are ordered.
    Pack();
    TParsPerFormList::BeforeNotify();
    RebindDefinitions();
}

void TParsPerFormExList::RebindDefinitions()
{
    Pack();
    const TDefinitionsServices* services = DefinitionsServices();
    const TDefParameter* unknown = services ? services->UnknownParameter() : nullptr;
    for (int i = 0; i < Count(); ++i) {
        TParPerFormRecordEx* row = GetItem(i);
        if (!row)
            continue;
        Bind(row);
        // Emptying the slot keeps the loop index valid; RebuildFiltered packs the list afterwards.
        // The check of services matters: without them both pointers are null and would match, and
        // every row would be dropped.
        if (services && row->Definition == unknown)
            Put(i, nullptr);
    }
    RebuildFiltered();
}

void TParsPerFormExList::OnCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    if (channel == IClientCore::RightsChannel && (code == 2 || code == 20))
        static_cast<TParsPerFormExList*>(data)->RebuildFiltered();
}
