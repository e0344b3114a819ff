/*
 * Keeps a list of application-group records: it requests them from the server, finds them by key
 * and converts them to and from a fixed 44-byte node. The constructor sets the table and attaches
 * the list, and Subscribe sends the request only if the server is new enough. WriteRecordToKPT and
 * LoadFromKPT share one byte layout, so an offset changed in one must be changed in the other too.
 */
#include "client/ParDefAppGroupsList.h"

#include "client/ServerVersion.h"

#include <cstring>

namespace {

// The fields are packed without padding: 4 + 2 + 4 + 8 + 8 + 4 + 4 + 2 + 2 + 2 + 4 = 44. GroupID
// therefore stands at the unaligned offset 6 and is reached through byte helpers, not by casting a
// struct over the buffer.
constexpr std::uint32_t AppGroupRecordSize = 44;


} // namespace

TParDefAppGroupsList::TParDefAppGroupsList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = AppGroupsTableID;
    AttachToConnection();
}

// The version bounds are compared for equality, not as a range: a record for 100 to 0xFFFFFFFF is
// not found by asking for 100 to 200. Null when no record matches.
TParDefAppGroupRecord* TParDefAppGroupsList::FindByKey(std::uint16_t applicationID, std::uint32_t groupID,
                                                       std::uint32_t versionStart, std::uint32_t versionEnd,
                                                       std::uint16_t offset, std::uint16_t segmentFunction) const
{
    for (int i = 0; i < Count(); ++i) {
        auto* record = static_cast<TParDefAppGroupRecord*>(RecordAt(i));
        if (record->ApplicationID == applicationID && record->GroupID == groupID &&
            record->AppVersionStart == versionStart && record->AppVersionEnd == versionEnd &&
            record->Offset == offset && record->SegmentFunction == segmentFunction)
            return record;
    }
    return nullptr;
}

// On a server older than 146.16 this sends nothing and reports nothing.
void TParDefAppGroupsList::Subscribe()
{
    if (FullVersion() >= MakeServerVersion(146, 16))
        SendSubscription();
}

bool TParDefAppGroupsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* group = static_cast<TParDefAppGroupRecord*>(record);
    std::uint8_t bytes[AppGroupRecordSize];
    PutU32(bytes, group->RecordID());
    PutU16(bytes + 4, group->ApplicationID);
    PutU32(bytes + 6, group->GroupID);
    PutF64(bytes + 10, group->Created);
    PutF64(bytes + 18, group->Modified);
    PutU32(bytes + 26, group->AppVersionStart);
    PutU32(bytes + 30, group->AppVersionEnd);
    // On the wire SegmentFunction comes before Offset, the reverse of their order in FindByKey's
    // parameters.
    PutU16(bytes + 34, group->SegmentFunction);
    PutU16(bytes + 36, group->Offset);
    PutU16(bytes + 38, group->ParCount);
    PutU32(bytes + 40, group->GroupVersion);
    return node.AddData(1, bytes, sizeof bytes) != nullptr;
}

void TParDefAppGroupsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t)
{
    LoadRecords<TParDefAppGroupRecord>(tree, 0, AppGroupRecordSize, true, [] { return new TParDefAppGroupRecord(); },
                                       [](TParDefAppGroupRecord& group, TKPTNode& node, bool) {
                                           // Bytes 0 to 3 hold the record ID, which this callback
                                           // leaves alone; its own fields start at byte 4.
                                           const std::uint8_t* p = node.Data();
                                           group.ApplicationID = GetU16(p + 4);
                                           group.GroupID = GetU32(p + 6);
                                           group.Created = GetF64(p + 10);
                                           group.Modified = GetF64(p + 18);
                                           group.AppVersionStart = GetU32(p + 26);
                                           group.AppVersionEnd = GetU32(p + 30);
                                           group.SegmentFunction = GetU16(p + 34);
                                           group.Offset = GetU16(p + 36);
                                           group.ParCount = GetU16(p + 38);
                                           group.GroupVersion = GetU32(p + 40);
                                       });
}
