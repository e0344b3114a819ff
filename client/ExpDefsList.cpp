/*
 * Keeps the rows of one export definition in step with the server, packing and unpacking each as a
 * 22-byte record. The definition number lives in ExpDefID and in the ID filter, and SetExpDefID
 * changes both together. A list started with number 0 learns its number in OnPosted, and
 * WriteRecordToKPT puts the list's current number on each row it sends.
 */
#include "client/ExpDefsList.h"

namespace {

constexpr std::uint32_t ExpDefRecordSize = 22;

} // namespace

TExpDefsList::TExpDefsList(TScadaConnection* connection, std::uint32_t expDefID) : TDBNotificationList(connection)
{
    TableID = ExpDefsTableID;
    SetExpDefID(expDefID);
    AttachToConnection();
}

void TExpDefsList::SetExpDefID(std::uint32_t id)
{
    ExpDefID = id;
    SetIDFilter(id);
}

TExpDefRecord* TExpDefsList::FindRow(std::uint32_t terminalID, std::uint32_t scadaGroupID, std::uint32_t parID) const
{
    // The three numbers together pick the row; Options plays no part, and among duplicates the
    // first one wins.
    for (int i = 0; i < Count(); ++i)
        if (auto* row = static_cast<TExpDefRecord*>(RecordAt(i));
            row->TerminalID == terminalID && row->ScadaGroupID == scadaGroupID && row->ParID == parID)
            return row;
    return nullptr;
}

void TExpDefsList::Subscribe()
{
    if (ProtocolVersion() >= 146)
        SendSubscription();
}

bool TExpDefsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* row = static_cast<TExpDefRecord*>(record);
    // The list's number replaces whatever the row held. In a new definition this is 0, the value
    // OnPosted later tests for.
    row->ExpDefID = ExpDefID;
    std::uint8_t bytes[ExpDefRecordSize];
    PutU32(bytes, row->RecordID());
    PutU32(bytes + 4, row->ExpDefID);
    PutU32(bytes + 8, row->TerminalID);
    PutU32(bytes + 12, row->ScadaGroupID);
    PutU32(bytes + 16, row->ParID);
    // Options travels in 16 bits and is read back unsigned: 65535 stays 65535, while -1 would
    // return as 65535.
    PutU16(bytes + 20, static_cast<std::uint16_t>(row->Options));
    node.AddData(1, bytes, sizeof bytes);
    return true;
}

void TExpDefsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    LoadRecords<TExpDefRecord>(tree, headerB, ExpDefRecordSize, true, [] { return new TExpDefRecord(); },
                               [](TExpDefRecord& row, TKPTNode& node, bool) {
                                   const std::uint8_t* p = node.Data();
                                   // Decoded into a temporary because the comparison needs the
                                   // row's former values. Changed is combined with its old value,
                                   // so a mark set earlier survives a record that brings nothing
                                   // new.
                                   TExpDefRecord received;
                                   received.ExpDefID = GetU32(p + 4);
                                   received.TerminalID = GetU32(p + 8);
                                   received.ScadaGroupID = GetU32(p + 12);
                                   received.ParID = GetU32(p + 16);
                                   received.Options = GetU16(p + 20);
                                   // A row the server changed is told to the observers.
                                   row.Changed = row.Changed || row.ExpDefID != received.ExpDefID ||
                                                 row.TerminalID != received.TerminalID ||
                                                 row.ScadaGroupID != received.ScadaGroupID ||
                                                 row.ParID != received.ParID || row.Options != received.Options;
                                   row.ExpDefID = received.ExpDefID;
                                   row.TerminalID = received.TerminalID;
                                   row.ScadaGroupID = received.ScadaGroupID;
                                   row.ParID = received.ParID;
                                   row.Options = received.Options;
                               });
}

void TExpDefsList::OnPosted(TDBRecord* record, std::int32_t, std::int32_t second)
{
    auto* row = static_cast<TExpDefRecord*>(record);
    // A row sent with a definition number keeps it. A row sent with 0 takes the reply's second
    // number, and the list and its filter follow.
    if (row->ExpDefID != 0)
        return;
    row->ExpDefID = static_cast<std::uint32_t>(second);
    SetExpDefID(row->ExpDefID);
}
