/*
 * Supplies what the general table replica lacks for connection entries: the record layout in both
 * directions, the version from which the table is asked for, and a delete that goes to the server
 * first.
 */
#include "client/ConnectionsList.h"

#include "client/ServerVersion.h"

namespace {

// The fixed part of a record: the ID in bytes 0 to 3, Number in bytes 4 and 5, Flag in byte 6.
constexpr std::uint32_t ConnectionRecordSize = 7;

} // namespace

void TConnectionRecord::AssignTo(TConnectionRecord& target) const
{
    target.ID = ID;
    target.RawText = RawText;
    target.Flag = Flag;
    target.Text = Text;
    target.Number = Number;
}

TConnectionsList::TConnectionsList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = ConnectionsTableID;
    // Attaching may call the virtual Subscribe, so it waits until TableID is set and this class's
    // override is in effect.
    AttachToConnection();
}

void TConnectionsList::Subscribe()
{
    if (FullVersion() >= MakeServerVersion(148, 0))
        SendSubscription();
}

bool TConnectionsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* entry = static_cast<TConnectionRecord*>(record);
    std::uint8_t bytes[ConnectionRecordSize];
    PutU32(bytes, entry->RecordID());
    PutU16(bytes + 4, entry->Number);
    bytes[6] = entry->Flag;
    TKPTNode* child = node.AddData(1, bytes, sizeof bytes);
    if (!child)
        return false;
    // An empty text is sent as no child at all; child 1 holds Text and child 2 RawText, as
    // LoadFromKPT reads them.
    if (!entry->Text.isEmpty())
        child->AddString(1, entry->Text);
    if (!entry->RawText.isEmpty())
        child->AddRawString(2, entry->RawText);
    return true;
}

void TConnectionsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    LoadRecords<TConnectionRecord>(
        tree, headerB, ConnectionRecordSize, false, [] { return new TConnectionRecord(); },
        [](TConnectionRecord& entry, TKPTNode& node, bool isNew) {
            entry.Flag = node.Data()[6];
            entry.Number = GetU16(node.Data() + 4);
            QByteArray raw;
            if (node.GetChildRawString(2, raw))
                entry.RawText = raw;
            QString text;
            if (node.GetChildString(1, text))
                entry.Text = text;
            // An entry delivered again is told to the observers, whether or not it differs.
            entry.Changed = !isNew;
        });
}

bool TConnectionsList::DeleteConnection(TConnectionRecord* record)
{
    // The request goes out at once, even while a batch is open, and a refusal leaves the entry in
    // the list.
    if (!record || !DeleteOnServer(record->ID, true))
        return false;
    RemoveRecord(record);
    return true;
}
