/*
 * Binds the group columns of a form to the groups of the session and stores moves made by the
 * user. New rows are bound when added, and `BeforeNotify` binds the rows again, drops those
 * without a group and then lets the base class order the rest. Moves are applied locally first and
 * undone if they can't be stored.
 */
#include "client/GroupsPerFormExList.h"

#include "client/ClientCore.h"
#include "client/ServerVersion.h"
#include "client/SessionGroupLookup.h"
#include "client/ScadaClientParameters.h"

namespace {
constexpr std::int32_t ColumnMoveFailedText = 2402;

TScadaGroupItem* FindParameterGroup(TScadaConnection* connection, std::int32_t terminal, std::uint32_t groupID)
{
    TScadaClientParameters* parameters = SessionParameters(connection);
    return parameters ? parameters->FindGroup(static_cast<std::uint32_t>(terminal), groupID) : nullptr;
}
} // namespace

void ShowMoveFailed(std::int32_t textID)
{
    ShowClientPopup(ClientText(textID), IClientCore::PopupError);
}

TGroupsPerFormExList::TGroupsPerFormExList(TScadaConnection* connection, TFormsRecord* form)
    : TGroupsPerFormList(connection, form)
{
}

TGroupsPerFormExList::TGroupsPerFormExList(TScadaConnection* connection, bool, std::uint32_t formID)
    : TGroupsPerFormList(connection, true, formID)
{
}

TGroupsPerFormExList::~TGroupsPerFormExList()
{
    // Virtual calls made while the rows go still reach this class here; from a base destructor
    // they no longer would.
    Clear();
}

bool TGroupsPerFormExList::AddGroup(std::uint32_t terminalID, std::uint32_t scadaGroupID, std::uint16_t width)
{
    auto* row = static_cast<TGroupPerFormRecordEx*>(CreateRecord());
    row->TerminalID = static_cast<std::int32_t>(terminalID);
    row->ScadaGroupID = scadaGroupID;
    row->Width = width;
    row->FormID = FormID;
    // New rows go to the end: with three rows present, the fourth gets 4.
    row->SortIndex = static_cast<std::uint16_t>(Count() + 1);
    // A row whose group is not found is still added, with the IDs as passed and no caption.
    if (TScadaGroupItem* group = FindParameterGroup(Connection, row->TerminalID, scadaGroupID)) {
        row->SetGroup(group);
        row->ScadaGroupID = group->ScadaGroupID();
        row->GroupCaption = group->GetCaption();
    }
    TListItemRef<TGroupPerFormRecordEx> held(row);
    return AddRecord(row) != 0;
}

void TGroupsPerFormExList::MoveRow(int from, int to)
{
    WithinUpdate([&] {
        // Older servers take the move as a new sort index for the one record, the index of the row
        // at the target place.
        if (ProtocolVersion() < FirstStoredOrderProtocol) {
            if (from >= 0 && from < Count() && to >= 0 && to < Count())
                MoveRecord(GetItem(from), GetItem(to)->SortIndex);
            return;
        }
        // The move comes before saving because the stored text is built from the current list
        // order. If saving fails, `Move(to, from)` restores the order, as 3 to 1 undoes 1 to 3.
        Move(from, to);
        if (!SaveSortOrder()) {
            ShowMoveFailed(ColumnMoveFailedText);
            Move(to, from);
        }
    });
}

void TGroupsPerFormExList::BeforeNotify()
{
    for (int i = Count() - 1; i >= 0; --i) {
        TGroupPerFormRecordEx* row = GetItem(i);
        if (!row)
            continue;
        if (TScadaGroupItem* group = FindParameterGroup(Connection, row->TerminalID, row->ScadaGroupID)) {
            row->SetGroup(group);
            row->ScadaGroupID = group->ScadaGroupID();
            row->GroupCaption = group->GetCaption();
        } else {
            // Emptying the slot keeps the remaining indexes valid during the loop. `Pack` has to
            // run before the base class orders the rows, since the comparison there reads each
            // entry without a null check.
            Put(i, nullptr);
        }
    }
    Pack();
    TGroupsPerFormList::BeforeNotify();
}
