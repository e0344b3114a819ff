/*
 * Keeps definition groups, each with its list of parameter entries, and converts them to and from
 * a two-level tree. A group becomes a 12-byte node with its ID and stamp, and each entry becomes a
 * 34-byte child of that node. Loading walks the same tree and rebuilds the entries through
 * AddItem, so both directions depend on the same sizes and offsets.
 */
#include "client/ParDefinitionList.h"

#include "client/ServerVersion.h"

#include <cstring>

namespace {

constexpr std::uint32_t GroupNodeSize = 12;
// Four 32-bit numbers, two 16-bit ones, a 32-bit one, a double and a last 16-bit one: 16 + 4 + 4 +
// 8 + 2 = 34. Loading skips children of another size, so a new field needs this constant changed
// too.
constexpr std::uint32_t EntryNodeSize = 34;


} // namespace

void TParDefGroupRecord::AddItem(std::uint32_t entryID, TVersionRange versions, std::uint32_t parID, std::uint16_t pn,
                                 std::uint32_t mask, std::uint32_t typedefNumber, double factor, std::uint16_t flags)
{
    Entries.push_back({entryID, versions.First, versions.Last, parID, pn, mask, typedefNumber, factor, flags});
}

TParDefinitionList::TParDefinitionList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = DefinitionsTableID;
    Filter = QByteArray(1, 0);
    AttachToConnection();
}

void TParDefinitionList::Subscribe()
{
    if (FullVersion() >= MakeServerVersion(146, 16))
        SendSubscription();
}

bool TParDefinitionList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* group = static_cast<TParDefGroupRecord*>(record);
    std::uint8_t head[GroupNodeSize];
    PutU32(head, group->RecordID());
    PutF64(head + 4, group->DefStamp);
    TKPTNode* child = node.AddData(1, head, sizeof head);
    if (!child)
        return false;
    for (const TParDefEntry& e : group->Entries) {
        std::uint8_t bytes[EntryNodeSize];
        PutU32(bytes, e.EntryID);
        PutU32(bytes + 4, e.VersionBegin);
        PutU32(bytes + 8, e.VersionEnd);
        PutU32(bytes + 12, e.ParID);
        PutU16(bytes + 16, e.PN);
        // The upper half of the mask is lost: 0x12345 is written as 0x2345 and loads back as that.
        PutU16(bytes + 18, static_cast<std::uint16_t>(e.Mask));
        PutU32(bytes + 20, e.Typedef);
        PutF64(bytes + 24, e.Factor);
        PutU16(bytes + 32, e.Flags);
        child->AddData(1, bytes, sizeof bytes);
    }
    return true;
}

void TParDefinitionList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t)
{
    LoadRecords<TParDefGroupRecord>(
        tree, 0, GroupNodeSize, true, [] { return new TParDefGroupRecord(); },
        [](TParDefGroupRecord& group, TKPTNode& node, bool) {
            group.DefStamp = GetF64(node.Data() + 4);
            // The entries received replace the old ones; without this, filling the same record
            // twice would list its entries twice.
            group.ClearItems();
            for (TKPTNode* entry : node.Children()) {
                // A child with another ID, another size or no data is skipped, and the rest of the
                // group still loads.
                if (entry->ID != 1 || entry->Size() != EntryNodeSize || !entry->Data())
                    continue;
                const std::uint8_t* p = entry->Data();
                group.AddItem(GetU32(p), {GetU32(p + 4), GetU32(p + 8)}, GetU32(p + 12), GetU16(p + 16),
                              GetU16(p + 18), GetU32(p + 20), GetF64(p + 24), GetU16(p + 32));
            }
        });
}
