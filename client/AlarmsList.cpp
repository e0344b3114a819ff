/*
 * Holds one page of stored alarms and loads it from several content formats. Subscribe packs the
 * page and the selection into a 13-byte filter and asks for the content. Tree content replaces the
 * page as a whole, while the older flat records of 44 or 36 bytes are merged by ID into the
 * records already held. Total comes from the content's header, in LoadFromKPT or in OnLoaded
 * depending on the protocol. Records are made through CreateRecord, so a derived list can supply
 * its own type.
 */
#include "client/AlarmsList.h"

#include "client/ServerVersion.h"
#include "foundation/TimeUtils.h"

#include <atomic>
#include <unordered_map>

namespace {

// Each alarm list has its own owner word, so that content reaches only the list that asked.
std::atomic<std::uint32_t> nextAlarmListOwner{1};

constexpr std::uint32_t Legacy44 = 44;
constexpr std::uint32_t Legacy36 = 36;

} // namespace

TAlarmRecord::~TAlarmRecord()
{
    AssignListItem(ItemRef, nullptr);
}

TAlarmsList::TAlarmsList(TScadaConnection* connection, bool kindFlag) : TDBNotificationList(connection)
{
    TableID = AlarmsTableID;
    // fetch_add returns the value before the addition and is atomic, so two lists built at the
    // same time still get different words.
    OwnerWord = nextAlarmListOwner.fetch_add(1);
    Flags = kindFlag ? 0 : 1;
    AttachToConnection();
}

// The old code is the index into the table: 2 gives 5, while 3 and 5 both give 6, so the step
// cannot be reversed. A code past the nine entries, such as 9, gives 1.
std::uint16_t TAlarmsList::TranslateState(std::uint16_t code)
{
    static constexpr std::uint16_t states[] = {0, 1, 5, 6, 7, 6, 7, 7, 0};
    return code < std::size(states) ? states[code] : 1;
}

TAlarmRecord* TAlarmsList::CreateRecord()
{
    return new TAlarmRecord();
}

bool TAlarmsList::PostRecordLegacy(TDBRecord*)
{
    return true;
}

void TAlarmsList::RegisterHandlers()
{
    Total = 0;
    TDBNotificationList::RegisterHandlers();
}

void TAlarmsList::Subscribe()
{
    // Clears only the two selection bits, which may be left from an earlier selection; bit 0, set
    // by the constructor, survives. With bit 0 set, selection kind 2 gives flags 3 and kind 1
    // gives 5.
    Flags &= static_cast<std::uint8_t>(~0x06);
    FilterSelectionID = 0;
    if (SelectionKind == 2) {
        Flags |= 0x02;
        FilterSelectionID = SelectionID;
    } else if (SelectionKind == 1) {
        Flags |= 0x04;
        FilterSelectionID = SelectionID;
    } else if (SelectionKind != 0) {
        // An unknown selection kind sends no request at all.
        return;
    }
    // Layout: page size at 0, first number at 4, flags at 8, selection ID at 9, so 4 + 4 + 1 + 4 =
    // 13 bytes.
    Filter = QByteArray(13, 0);
    auto* f = reinterpret_cast<std::uint8_t*>(Filter.data());
    PutU32(f, PageSize);
    PutU32(f + 4, FirstNumber);
    f[8] = Flags;
    PutU32(f + 9, FilterSelectionID);
    if (ProtocolVersion() >= 141) {
        SendSubscription();
        return;
    }
    Total = 0;
    // Before protocol 141 a page size or first number of 0 means no request, and Total stays 0.
    if (PageSize != 0 && FirstNumber != 0)
        SendSubscription();
}

void TAlarmsList::OnLoaded(std::uint32_t headerA, std::uint32_t headerB)
{
    const std::uint16_t protocol = ProtocolVersion();
    if (protocol >= 140)
        return;
    // The count moved between the two header words: below protocol 137 it is the first, from 137
    // to 139 the second.
    Total = protocol >= 137 ? headerB : headerA;
    if (Total == 0)
        ItemChanged();
}

void TAlarmsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    // Every content is the whole page: the records of the last one go first, so nothing of them
    // can be found again.
    Clear();
    const bool translateAll = FullVersion() < MakeServerVersion(147, 1);
    const bool groupIndexZero = Connection->GetServerInfo().ServerVersion2 >= MakeServerVersion(146, 16);
    std::unordered_map<std::int32_t, TAlarmRecord*> made;
    for (TKPTNode* node : tree.Children()) {
        const std::uint32_t size = node->Size();
        // The size tells the format: 44 bytes have an 8-byte head, 50 a 14-byte head, and 58 add 8
        // bytes at the end. The 36 bytes from `words` on are laid out alike in all three, so these
        // checks also bound every read below.
        if (node->ID != 1 || !node->Data() || (size != 44 && size != 50 && size != 58))
            continue;
        const std::uint8_t* p = node->Data();
        const auto id = static_cast<std::int32_t>(GetU32(p));
        if (id == 0)
            continue;
        // An ID that occurs twice in one content updates the record made for it the first time
        // instead of adding a second.
        const auto found = made.find(id);
        TAlarmRecord* record = found != made.end() ? found->second : CreateRecord();
        const std::uint8_t* words;
        if (size == 44) {
            record->TerminalID = GetU16(p + 4);
            record->Store(record->State, TranslateState(GetU16(p + 6)));
            words = p + 8;
        } else {
            record->TerminalID = GetU32(p + 4);
            record->ScadaGroupID = GetU32(p + 8);
            const std::uint16_t state = GetU16(p + 12);
            record->Store(record->State, translateAll ? TranslateState(state) : state);
            words = p + 14;
            record->UserID = 0;
            if (size == 58) {
                record->PackedNumber = GetU16(p + 52) == 0xFFFF ? 0 : GetU32(p + 50);
                record->UserID = GetU32(p + 54);
            }
        }
        record->Store(record->Word2, GetU16(words));
        record->Store(record->Word3, GetU16(words + 2));
        record->Store(record->Word4, GetU16(words + 4));
        // On servers before 146.16 an index of 0 is not stored, so a new record keeps 0xFFFF, the
        // value that lets TAlarmRecordEx look its group up. From 146.16 on 0 is stored like any
        // other index.
        if (const std::uint16_t index = GetU16(words + 6); index != 0 || groupIndexZero)
            record->Store(record->GroupIndex, index);
        record->Store(record->ParOffset, GetU16(words + 8));
        record->Store(record->Word7, GetU16(words + 10));
        record->Store(record->Time1, UniversalToLocalTime(GetF64(words + 12)));
        record->Store(record->Time2, UniversalToLocalTime(GetF64(words + 20)));
        record->Store(record->Time3, UniversalToLocalTime(GetF64(words + 28)));
        if (found != made.end()) {
            if (record->Changed)
                ItemChanged();
        } else {
            record->ID = id;
            Append(record);
            made.emplace(id, record);
        }
        // Cleared for each record, so that a repeat of the same ID is reported only if it brings
        // different values.
        record->Changed = false;
    }
    Total = headerB;
}

std::uint32_t TAlarmsList::LegacyCount(const TScadaReply* reply, std::uint32_t recordSize) const
{
    if (reply->PayloadLength < 12)
        return 0;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t count = GetU32(p + 8);
    // Computed in 64 bits because the count comes from the content: 97612894 records of 44 bytes
    // would wrap to 40 in 32 bits and pass for a short payload. Passing with at least one record
    // also guarantees that the read at offset 16 below stays inside.
    if (count == 0 || std::uint64_t(reply->PayloadLength) < 12 + std::uint64_t(recordSize) * count)
        return 0;
    if (FilterSelectionID != 0xFFFFFFFF && GetU16(p + 16) != FilterSelectionID)
        return 0;
    return count;
}

// A record already held is confirmed and reused, so its object lives on from one content to the
// next and Store can tell what changed.
TAlarmRecord* TAlarmsList::TakeLegacyRecord(std::int32_t id)
{
    if (TAlarmRecord* record = FindByID(id)) {
        Confirm(record);
        return record;
    }
    TAlarmRecord* record = CreateRecord();
    record->ID = id;
    Append(record);
    // Marked by hand, since a new record whose values all equal the defaults would otherwise not
    // count as changed.
    record->Changed = true;
    return record;
}

void TAlarmsList::LoadLegacy(TScadaConnection*, TScadaReply* reply)
{
    if (ProtocolVersion() < 137)
        LoadLegacy36(reply);
    else
        LoadLegacy44(reply);
}

void TAlarmsList::LoadLegacy44(TScadaReply* reply)
{
    const std::uint32_t count = LegacyCount(reply, Legacy44);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = reply->Payload.get() + 12 + std::size_t(i) * Legacy44;
        TAlarmRecord* record = TakeLegacyRecord(static_cast<std::int32_t>(GetU32(p)));
        record->TerminalID = GetU16(p + 4);
        record->Store(record->State, GetU16(p + 6));
        record->Store(record->Word2, GetU16(p + 8));
        record->Store(record->Word3, GetU16(p + 10));
        record->Store(record->Word4, GetU16(p + 12));
        record->Store(record->GroupIndex, GetU16(p + 14));
        record->Store(record->ParOffset, GetU16(p + 16));
        record->Store(record->Word7, GetU16(p + 18));
        record->Store(record->Time1, GetF64(p + 20));
        record->Store(record->Time2, GetF64(p + 28));
        record->Store(record->Time3, GetF64(p + 36));
    }
    FlushConfirmed();
    // One report covers the whole content, whereas LoadLegacy36 reports record by record.
    ItemChanged();
}

void TAlarmsList::LoadLegacy36(TScadaReply* reply)
{
    const std::uint32_t count = LegacyCount(reply, Legacy36);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = reply->Payload.get() + 12 + std::size_t(i) * Legacy36;
        TAlarmRecord* record = TakeLegacyRecord(static_cast<std::int32_t>(GetU32(p)));
        record->TerminalID = GetU16(p + 4);
        // This format has just two outcomes: 1 becomes state 5, anything else 6. It carries no
        // group index either, so a new record keeps 0xFFFF.
        record->Store(record->State, static_cast<std::uint16_t>(GetU16(p + 6) == 1 ? 5 : 6));
        record->Store(record->Word3, GetU16(p + 8));
        record->Store(record->Word4, GetU16(p + 10));
        record->Store(record->Time1, GetF64(p + 12));
        record->Store(record->Time2, GetF64(p + 20));
        record->Store(record->Time3, GetF64(p + 28));
        if (record->Changed)
            ItemChanged();
        record->Changed = false;
    }
    FlushConfirmed();
}
