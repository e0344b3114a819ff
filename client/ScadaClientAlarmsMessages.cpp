// The server's alarm messages: the full list 'E'13 in its three forms, the action broadcast 'E'3
// and the terminal alarm flags 'E'9. Record counts are checked against the payload length before
// any record is read.
#include "client/ScadaClientAlarms.h"

#include "client/ServerVersion.h"
#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "platform/rtl/DateTime.h"
#include "protocol/PayloadBytes.h"

#include <QBuffer>
#include <cstring>

namespace {

// The last field of this record, the change time, starts at offset 16 and takes 8 bytes, which
// gives 24.
constexpr std::uint32_t FirstFormRecordSize = 24;
constexpr std::uint32_t OldRecordSize = 30;
// The old 30 bytes followed by a 32-bit ParListID at offset 30.
constexpr std::uint32_t RecordSize = 34;
constexpr std::uint32_t ListHeaderSize = 9;
// The change time at 36 ends this record at 44; the short one ends with a 32-bit alarm ID at 34,
// so at 38.
constexpr std::uint32_t TreeRecordSize = 44;
constexpr std::uint32_t ShortTreeRecordSize = 38;

// The level byte of the list forms and of older tree records.
std::uint8_t MapLevel(std::uint8_t level)
{
    // Several raw levels share a result: 3 and 5 give 6, while 4, 6 and 7 give 7. The mapping
    // cannot be undone, so a caller that depends on the raw level must test that byte itself.
    static constexpr std::uint8_t levels[8] = {0, 1, 5, 6, 7, 6, 7, 7};
    return level < 8 ? levels[level] : 2;
}

// The state byte of the second list form (old and new codes): the state it stands for, or -1 to
// leave the state as it is.
int MapListState(std::uint8_t state)
{
    // Old and new codes meet here: 1 and 250 both give 2, 3 and 252 both give 4. Code 251 gives 0,
    // which is a real state, so callers must test for a negative result and not for zero.
    switch (state) {
    case 1:
    case 250:
        return 2;
    case 251:
        return 0;
    case 2:
        return 3;
    case 3:
    case 252:
        return 4;
    default:
        return -1;
    }
}

// Ends a refresh without removing anything it had not confirmed yet: a list that could not be
// read whole keeps the alarms it had.
class RefreshGuard {
public:
    explicit RefreshGuard(TNotificationList& list) : list(list) { list.BeginRefresh(); }
    ~RefreshGuard()
    {
        // Reached with done unset when the scope is left before End(), for instance by an
        // exception in the middle of the records. Emptying RefreshList first leaves EndRefresh
        // nothing to drop.
        if (!done) {
            list.RefreshList.Clear();
            list.EndRefresh();
        }
    }
    void End()
    {
        // Set before the call so that the destructor does not end the same refresh a second time.
        done = true;
        list.EndRefresh();
    }

private:
    TNotificationList& list;
    bool done = false;
};

} // namespace

// Replaces the alarms of the one terminal named in the header. Records are not matched against
// existing items: the old ones go and new ones are created, so a count of 0 leaves the terminal
// without alarms.
void TScadaClientAlarms::OnAlarmListFirstForm(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength < 6)
        return;
    AlarmsReceived = true;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint16_t terminal = GetU16(p + 2);
    const std::uint32_t count = GetU16(p + 4);
    // The length must match exactly: 2 records need 2 * 24 + 6 = 54 bytes. A 16-bit count times 24
    // cannot overflow 32 bits.
    if (reply->PayloadLength != count * FirstFormRecordSize + 6)
        return;
    WithinUpdate([&] {
        RemoveTerminalAlarms(terminal);
        for (std::uint32_t n = 0; n < count; ++n) {
            const std::uint8_t* r = p + 6 + n * FirstFormRecordSize;
            TAlarmItem* item = CreateItem();
            item->TerminalID = terminal;
            item->PosID = GetU16(r);
            // This ID is the bare position, without the terminal number that ReadRecordList puts
            // in the upper half.
            item->ID = item->PosID;
            // Keeps the low 14 bits: 0xC005 becomes 0x0005.
            item->AlarmCode = GetU16(r + 2) & 0x3FFF;
            item->Info = GetU16(r + 4);
            // The record has no address field; 0xFFFF is also what ReadRecordList stores when the
            // address is 0.
            item->Address = 0xFFFF;
            // Bits 8 and 9 pick the state. When both are clear, the state and level stay as
            // CreateItem left them.
            switch (GetU16(r + 6) & 0x0300) {
            case 0x0100:
                item->State = TAlarmItem::StateOldReset;
                item->Level = 6;
                item->SetFlag(TAlarmItem::FlagFirstFormReset, false);
                break;
            case 0x0200:
                item->State = TAlarmItem::StateOldActive;
                item->Level = 6;
                item->SetFlag(TAlarmItem::FlagFirstFormReset, true);
                break;
            case 0x0300:
                item->State = TAlarmItem::StateOldAcknowledged;
                item->Level = 6;
                item->SetFlag(TAlarmItem::FlagFirstFormReset, true);
                break;
            default:
                break;
            }
            item->StartTime = GetF64(r + 8);
            // The record carries local time, so the UTC value is derived from it; tree records
            // work the other way round.
            item->StartTimeUTC = LocalToUniversalTime(item->StartTime);
            item->ChangeTime = GetF64(r + 16);
            InsertSorted(item);
            UpdateAlarmFlags(item);
        }
    });
}

// Rewrites a payload of 30-byte records as 34-byte ones, so that ReadRecordList needs one layout.
// On false the reply is unchanged.
bool TScadaClientAlarms::WidenAlarmRecords(TScadaReply* reply)
{
    if (reply->PayloadLength < ListHeaderSize)
        return false;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t count = GetU16(p + 7);
    // With 3 records the old form has 3 * 30 + 9 = 99 bytes and the widened one 111. Any other
    // length is left for the caller's own check.
    if (reply->PayloadLength != count * OldRecordSize + ListHeaderSize)
        return false;
    const std::uint32_t length = count * RecordSize + ListHeaderSize;
    auto wide = std::make_unique<std::uint8_t[]>(length);
    // The four bytes added to each record stay zero, so ParListID reads as 0.
    std::memset(wide.get(), 0, length);
    std::memcpy(wide.get(), p, 6);
    wide[6] = p[6] & 0x01;
    std::memcpy(wide.get() + 7, p + 7, 2);
    for (std::uint32_t n = 0; n < count; ++n)
        std::memcpy(wide.get() + ListHeaderSize + n * RecordSize, p + ListHeaderSize + n * OldRecordSize,
                    OldRecordSize);
    // Replaces the buffer that p points into, so all copying has to be finished by now.
    reply->Payload = std::move(wide);
    reply->PayloadLength = length;
    return true;
}

void TScadaClientAlarms::OnAlarmList(TScadaConnection*, TScadaReply* reply)
{
    if (Protocol() >= 140) {
        // From protocol 140 on the records travel in the reply's stream, and the payload is a bare
        // 6 bytes.
        if (reply->PayloadLength == 6)
            ReadTreeList(reply);
        return;
    }
    ReadRecordList(reply);
}

void TScadaClientAlarms::ReadRecordList(TScadaReply* reply)
{
    if (reply->PayloadLength < ListHeaderSize)
        return;
    // True for protocols up to and including 138.66. The result can be ignored, because a payload
    // that was not widened still has to pass the 34-byte length check below.
    if (!VersionLess(MakeServerVersion(138, 66), PackedProtocol()))
        WidenAlarmRecords(reply);
    AlarmsReceived = true;
    // Fetched after the widening, which may have replaced the buffer.
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t count = GetU16(p + 7);
    // Both tests come before the refresh begins, so a rejected list leaves the existing alarms
    // alone.
    if (reply->PayloadLength != count * RecordSize + ListHeaderSize || !(p[6] & 0x01))
        return;

    RefreshGuard refresh(*this);
    // Cleared on every item first, so that the flag marks just the alarms that this list brings as
    // new.
    for (int i = 0; i < Count(); ++i)
        AlarmAt(i)->SetFlag(TAlarmItem::FlagNew, false);
    const double now = rtl::Now();
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::uint8_t* r = p + ListHeaderSize + n * RecordSize;
        const std::uint16_t terminal = GetU16(r);
        const std::uint16_t posID = GetU16(r + 6);
        // Positions repeat between terminals, so the terminal goes in the upper half: terminal 5,
        // position 3 gives 0x00050003.
        const std::uint32_t alarmID = (std::uint32_t(terminal) << 16) | posID;
        bool created;
        TAlarmItem* item = RefreshedAlarm(alarmID, created);
        // The fields set here are written once, on creation. Level, state and change time below
        // are taken from every record.
        if (created) {
            item->PosID = posID;
            item->ParListID = GetU32(r + 30);
            item->ScadaGroupID = 0;
            item->TerminalID = terminal;
            item->SetCodeWord(GetU16(r + 2));
            item->Info = GetU16(r + 4);
            item->Extra = GetU16(r + 10);
            const std::uint16_t address = GetU16(r + 12);
            item->Address = address == 0 ? 0xFFFF : address;
            item->StartTime = GetF64(r + 14);
            item->StartTimeUTC = LocalToUniversalTime(item->StartTime);
            // Times count in days, so this is five minutes as a fraction of a day. An older alarm
            // is added without the flag, even if this list is the first to show it.
            if (rtl::ElapsedSince(item->StartTime, now) < 5.0 / rtl::MinsPerDay)
                item->SetFlag(TAlarmItem::FlagNew, true);
            InsertSorted(item);
        }
        const std::uint8_t level = r[9];
        item->Level = MapLevel(level);
        // Tests the raw byte, since raw levels 4 and 6 also map to 7.
        if (level == 7)
            item->SetFlag(TAlarmItem::FlagFirstFormReset, true);
        const int state = MapListState(r[8]);
        if (state >= 0)
            item->State = static_cast<std::uint8_t>(state);
        // Compares the raw state byte, not the mapped state, and must follow the mapping above
        // because it overrides that level.
        if (r[8] == TAlarmItem::StateOldReset)
            item->Level = 1;
        item->ChangeTime = GetF64(r + 22);
        item->Changed();
        UpdateAlarmFlags(item);
    }
    // What is still in RefreshList was not in the list. With HideCleared off these alarms stay
    // visible, marked as cleared; otherwise EndRefresh deals with them.
    if (!HideCleared) {
        for (int i = 0; i < RefreshList.Count(); ++i) {
            auto* dropped = static_cast<TAlarmItem*>(static_cast<rtl::TObject*>(RefreshList.Get(i)));
            // OnAlarmAction finds alarms by terminal and position, so giving up the old position
            // keeps later actions for it away from this item.
            dropped->PosID = TAlarmItem::DroppedPosID;
            dropped->SetFlag(TAlarmItem::FlagCleared, true);
        }
        // Emptied so that EndRefresh does not remove the alarms just marked.
        RefreshList.Clear();
    }
    refresh.End();
}

void TScadaClientAlarms::ReadTreeList(TScadaReply* reply)
{
    AlarmsReceived = true;
    // The tree is read whole before the list changes: one that cannot be read is ignored and
    // leaves the list as it was. No tree at all is an empty list.
    TKPTObject tree;
    if (reply->Stream) {
        try {
            tree.LoadFromStream(reply->Stream.get());
        } catch (const EKPTError&) {
            return;
        }
    }

    const TScadaServerInfo& info = Connection->GetServerInfo();
    // Two separate version fields are consulted: ServerVersion2 decides how codes are read,
    // ServerVersion how a zero address is read.
    const bool oldCodes = VersionLess(info.ServerVersion2, MakeServerVersion(147, 1));
    const bool recordAddress = VersionAtLeast(info.ServerVersion, MakeServerVersion(146, 16));

    RefreshGuard refresh(*this);
    for (int i = 0; i < Count(); ++i)
        AlarmAt(i)->SetFlag(TAlarmItem::FlagNew, false);
    for (const TKPTNode* node : tree.Children()) {
        if (node->ID != 1)
            continue;
        const std::uint8_t* r = node->Data();
        const bool full = node->Size() == TreeRecordSize;
        // A node of another size is skipped on its own; the rest of the tree is still read.
        if (!full && node->Size() != ShortTreeRecordSize)
            continue;

        std::uint32_t alarmID, terminal, parListID = 0, scadaGroupID;
        std::uint16_t codeWord, info16, posID, address;
        std::uint8_t state, level;
        double start, change;
        std::uint8_t local = 0;
        if (full) {
            alarmID = GetU32(r);
            terminal = GetU32(r + 4);
            parListID = GetU32(r + 8);
            scadaGroupID = GetU32(r + 12);
            codeWord = GetU16(r + 16);
            info16 = GetU16(r + 18);
            posID = GetU16(r + 20);
            state = r[22];
            level = r[23];
            address = GetU16(r + 24);
            start = GetF64(r + 28);
            change = GetF64(r + 36);
            if (oldCodes) {
                // Must look at the raw level, before MapLevel merges it with others.
                if (level == 6 || level == 7)
                    local |= TAlarmItem::Bit(TAlarmItem::FlagFirstFormReset);
                level = MapLevel(level);
                // Shifts old states to the stored numbering: 1 becomes 2 and 3 becomes 4, as in
                // MapListState, while 0 stays 0.
                if (state != 0)
                    ++state;
                // Level 5 here is the mapped value of raw level 2, so this step has to follow
                // MapLevel.
                if (level == 5 && (codeWord & 0x8000))
                    level = 3;
            }
        } else {
            // The short record follows the list record up to offset 30, then holds the group ID
            // and an explicit alarm ID. It has no ParListID, which stays 0.
            terminal = GetU16(r);
            codeWord = GetU16(r + 2);
            info16 = GetU16(r + 4);
            posID = GetU16(r + 6);
            state = r[8];
            level = MapLevel(r[9]);
            address = GetU16(r + 12);
            start = GetF64(r + 14);
            change = GetF64(r + 22);
            scadaGroupID = GetU32(r + 30);
            alarmID = GetU32(r + 34);
        }

        bool created;
        TAlarmItem* item = RefreshedAlarm(alarmID, created);
        if (created) {
            // All bits set stands for no ID and is stored as 0; ScadaGroupID below is treated
            // alike.
            item->ParListID = parListID == 0xFFFFFFFF ? 0 : parListID;
            item->PosID = posID;
            item->TerminalID = terminal;
            item->SetCodeWord(codeWord);
            item->Info = info16;
            // Before 146.16 a zero means no address was given, so the item keeps its initial one.
            // From that version on zero is stored as it is.
            if (recordAddress || address != 0)
                item->Address = address;
            item->StartTime = UniversalToLocalTime(start);
            item->StartTimeUTC = start;
            item->ScadaGroupID = scadaGroupID == 0xFFFFFFFF ? 0 : scadaGroupID;
            item->SetFlag(TAlarmItem::FlagNew, true);
            InsertSorted(item);
        }
        if (full)
            item->Flags |= local;
        if (item->State != state || item->Level != level || item->ChangeTimeUTC != change) {
            // In the full record the top bit is a flag and not part of the state: 0x82 gives state
            // 2 and sets FlagFirstFormReset. The short record's byte is stored whole.
            item->State = full ? state & 0x7F : state;
            if (full && (state & 0x80))
                item->SetFlag(TAlarmItem::FlagFirstFormReset, true);
            item->Level = level;
            item->ChangeTimeUTC = change;
            item->ChangeTime = UniversalToLocalTime(change);
            item->Changed();
        }
    }
    refresh.End();
}

void TScadaClientAlarms::OnAlarmAction(TScadaConnection*, TScadaReply* reply)
{
    // Brings the reply to one layout, with a 32-bit terminal at 6, the command at 10 and the
    // position at 11. The payload pointer is taken only afterwards.
    if (!TScadaConnection::WidenReplyTo19(reply))
        return;
    AlarmsReceived = true;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t terminal = GetU32(p + 6);
    const std::uint8_t command = p[10];
    const std::uint16_t posID = GetU16(p + 11);
    TAlarmItem* alarm = nullptr;
    // A position is matched together with its terminal, and the first match ends the search. An
    // action for an unknown alarm is ignored.
    for (int i = 0; i < Count() && !alarm; ++i)
        if (AlarmAt(i)->TerminalID == terminal && AlarmAt(i)->PosID == posID)
            alarm = AlarmAt(i);
    if (!alarm)
        return;
    switch (command) {
    case 12:
        // An active alarm stays in the list as reset; one in any other state is removed.
        if (alarm->State == TAlarmItem::StateOldActive) {
            alarm->State = TAlarmItem::StateOldReset;
            alarm->Changed();
        } else {
            Remove(alarm);
        }
        break;
    case 15:
        alarm->State = TAlarmItem::StateOldAcknowledged;
        alarm->Changed();
        break;
    case 17:
        // The same state that MapListState gives for codes 3 and 252.
        alarm->State = 4;
        alarm->Changed();
        break;
    case 18:
        Remove(alarm);
        break;
    default:
        break;
    }
}

void TScadaClientAlarms::OnTerminalAlarmFlags(TScadaConnection*, TScadaReply* reply)
{
    std::uint32_t terminal;
    std::uint8_t flags;
    const std::uint8_t* p = reply->Payload.get();
    if (reply->PayloadLength == 10) {
        terminal = GetU16(p + 6);
        // The 10-byte form keeps bit 0 alone, so HasAlarms and Overflow become false. In the
        // 11-byte form a value of 5 sets HasAlarms and AlarmIndicator but not Overflow.
        flags = p[8] & 0x01;
    } else if (reply->PayloadLength == 11) {
        terminal = GetU32(p + 6);
        flags = p[10];
    } else {
        return;
    }
    TTerminalAlarmDataItem* data = GetTerminalAlarms(terminal, true);
    const bool hasAlarms = flags & 0x04;
    const bool overflow = flags & 0x02;
    const bool indicator = flags & 0x01;
    // Repeated broadcasts with the same flags end here, without a change notification.
    if (data->HasAlarms == hasAlarms && data->Overflow == overflow && data->AlarmIndicator == indicator)
        return;
    data->HasAlarms = hasAlarms;
    data->Overflow = overflow;
    data->AlarmIndicator = indicator;
    TerminalAlarmDataChanged(data);
}
