/*
 * Carries system groups between the list and the server's legacy table form, a fixed 73-byte
 * record with the name at byte 22. PostRecordLegacy packs one record and LoadLegacy unpacks a run
 * of them, so both must keep the same offsets and widths.
 */
#include "client/SysGroupsList.h"

TSysGroupsList::TSysGroupsList(TScadaConnection* connection, std::uint16_t tableID)
    : TDBNotificationList(connection)
{
    TableID = tableID;
    AttachToConnection();
}

bool TSysGroupsList::PostRecordLegacy(TDBRecord* record)
{
    auto* group = static_cast<TSysGroupsRecord*>(record);
    std::uint8_t bytes[RecordSize] = {};
    PutU32(bytes, group->RecordID());
    PutU32(bytes + 4, group->Value1);
    PutU16(bytes + 8, group->Value2);
    PutF64(bytes + 10, group->DateTime);
    PutU16(bytes + 18, group->Value3);
    PutU16(bytes + 20, group->Value4);
    // At most 50 bytes of UTF-8 go into the 51-byte field, so the zero-filled buffer leaves a
    // terminating 0.
    const QByteArray name = Utf8Prefix(group->Name, NameField - 1);
    std::copy(name.begin(), name.end(), bytes + 22);
    if (!TryPostRawLegacy(bytes, RecordSize))
        return false;
    // A record with ID 0 is new; it takes the ID the connection noted for it, and only after the
    // post succeeded.
    if (group->ID == 0) {
        group->ID = static_cast<std::int32_t>(Connection->LastNewRecordID);
        group->Changed = true;
    }
    return true;
}

void TSysGroupsList::LoadLegacy(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t count = GetU32(p + 8);
    // The size is computed in 64 bits because a huge count would wrap in 32; two records need 12 +
    // 146 = 158 bytes.
    if (count == 0 || std::uint64_t(reply->PayloadLength) < 12 + std::uint64_t(RecordSize) * count)
        return;
    WithinUpdate([&] {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* r = p + 12 + std::size_t(RecordSize) * i;
            const auto id = static_cast<std::int32_t>(GetU32(r));
            TSysGroupsRecord* group = FindByID(id);
            const bool found = group != nullptr;
            if (found) {
                Confirm(group);
            } else {
                group = new TSysGroupsRecord();
                group->ID = id;
            }
            group->Value1 = GetU32(r + 4);
            group->Value2 = GetU16(r + 8);
            group->DateTime = GetF64(r + 10);
            group->Value3 = GetU16(r + 18);
            group->Value4 = GetU16(r + 20);
            group->Name = QString::fromUtf8(FieldBytes(r + 22, NameField));
            group->Changed = true;
            // A new record joins the list only now, with its fields already filled.
            if (found)
                ItemChanged();
            else
                Append(group);
        }
    });
}
