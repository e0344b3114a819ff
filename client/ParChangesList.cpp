#include "client/ParChangesList.h"

namespace {

constexpr std::uint32_t ParChangeRecordSize = 36;

} // namespace

TParChangesList::TParChangesList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = ParChangesTableID;
    Filter = QByteArray(12, 0);
    AttachToConnection();
}

void TParChangesList::Open(std::uint32_t terminalID, std::uint32_t scadaGroupID, std::uint32_t parID)
{
    auto* f = reinterpret_cast<std::uint8_t*>(Filter.data());
    PutU32(f, terminalID);
    PutU32(f + 4, scadaGroupID);
    PutU32(f + 8, parID);
    Active = true;
    if (Connection && Connection->IsConnected())
        Subscribe();
}

void TParChangesList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t)
{
    Clear();
    for (TKPTNode* node : tree.Children()) {
        if (node->ID != 1 || node->Size() != ParChangeRecordSize || !node->Data())
            continue;
        const std::uint8_t* p = node->Data();
        auto* change = new TParChangeRecord();
        change->UserID = GetU32(p + 4);
        change->Code = GetU32(p + 8);
        change->Time = GetF64(p + 12);
        change->FirstValue = GetF64(p + 20);
        change->SecondValue = GetF64(p + 28);
        node->GetChildString(1, change->Comment);
        change->ID = static_cast<std::int32_t>(GetU32(p));
        Append(change);
    }
}
