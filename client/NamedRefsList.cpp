#include "client/NamedRefsList.h"

#include "client/ServerVersion.h"

namespace {

constexpr std::uint32_t NamedRefRecordSize = 10;

} // namespace

void TNamedRefRecord::Assign(const TNamedRefRecord& source)
{
    ID = source.ID;
    Changed = source.Changed;
    Text = source.Text;
    Memo = source.Memo;
    Index = source.Index;
    Value = source.Value;
    Name = source.Name;
}

TNamedRefsList::TNamedRefsList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = NamedRefsTableID;
    AttachToConnection();
}

void TNamedRefsList::Subscribe()
{
    if (FullVersion() >= MakeServerVersion(147, 2)) {
        SendSubscription();
        return;
    }
    Valid = true;
    Loaded = true;
}

bool TNamedRefsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* entry = static_cast<TNamedRefRecord*>(record);
    std::uint8_t bytes[NamedRefRecordSize];
    PutU32(bytes, entry->RecordID());
    PutU32(bytes + 4, entry->Value);
    PutU16(bytes + 8, entry->Index);
    TKPTNode* child = node.AddData(1, bytes, sizeof bytes);
    if (!child)
        return false;
    child->AddString(1, entry->Name);
    child->AddString(2, entry->Text);
    if (!entry->Memo.isEmpty())
        child->AddString(3, entry->Memo);
    return true;
}

void TNamedRefsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    LoadRecords<TNamedRefRecord>(tree, headerB, NamedRefRecordSize, false, [] { return new TNamedRefRecord(); },
                                 [](TNamedRefRecord& entry, TKPTNode& node, bool) {
                                     entry.Value = GetU32(node.Data() + 4);
                                     entry.Index = GetU16(node.Data() + 8);
                                     node.GetChildString(1, entry.Name);
                                     node.GetChildString(2, entry.Text);
                                     node.GetChildString(3, entry.Memo);
                                 });
}

void TNamedRefsList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    RemoteDeleteOrResubscribe(reply, [this](TDBRecord* record) { DeleteRecord(record); });
}
