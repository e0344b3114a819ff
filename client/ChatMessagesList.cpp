/*
 * Keeps a window of chat messages in step with the server. Open() encodes the request as a filter,
 * LoadFromKPT() merges the records that come back into those held, matched by ID, and
 * WriteRecordToKPT() encodes a message in nearly the same 36-byte layout. The next-start offsets
 * and LastID are shared state: Open() advances an offset for each window asked for, and
 * LoadFromKPT() lowers all three when a higher ID arrives. New messages are appended and the list
 * is sorted afterwards.
 */
#include "client/ChatMessagesList.h"

#include "client/UserGroupsList.h"
#include "client/VuskSessionServices.h"
#include "foundation/TimeUtils.h"

// ID and Changed are copied too, so a caller assigning from a scratch record must fill them first,
// as LoadFromKPT() does, or the target loses its own.
void TChatMessageRecord::AssignTo(TChatMessageRecord& target) const
{
    target.ID = ID;
    target.Changed = Changed;
    target.SenderUserID = SenderUserID;
    target.SenderSessionID = SenderSessionID;
    target.RecipientKind = RecipientKind;
    target.RecipientID = RecipientID;
    target.PictureID = PictureID;
    target.Time = Time;
    target.Replaced = Replaced;
    target.Replaces = Replaces;
    target.Text = Text;
    target.UserGroups = UserGroups;
}

TChatMessagesList::TChatMessagesList(TScadaConnection* connection, TUserGroupsList* userGroups)
    : TDBNotificationList(connection), UserGroups(userGroups)
{
    TableID = ChatTableID;
    AttachToConnection();
}

void TChatMessagesList::Open(std::uint32_t kind)
{
    Kind = kind;
    std::uint32_t* nextStart = nullptr;
    switch (kind) {
    case 0:
        WindowStart = 0;
        break;
    case 1:
        nextStart = &NextStart1;
        break;
    case 2:
        nextStart = &NextStart2;
        break;
    case 3:
        nextStart = &NextStart3;
        break;
    default:
        return;
    }
    // The current offset is used before it is advanced: with a window of 7, the first two requests
    // for kind 1 start at 0 and 7. Kind 0 leaves the pointer null and has no offset to advance.
    if (nextStart) {
        WindowStart = *nextStart;
        *nextStart += WindowSize;
    }
    // Three 32-bit words: size, start and kind. The second request for kind 2 holds 7, 7, 2. The
    // filter must be stored before the base Open() is called.
    QByteArray filter(12, 0);
    auto* bytes = reinterpret_cast<std::uint8_t*>(filter.data());
    PutU32(bytes, WindowSize);
    PutU32(bytes + 4, WindowStart);
    PutU32(bytes + 8, Kind);
    Filter = filter;
    TDBNotificationList::Open();
}

bool TChatMessagesList::IsVisibleTo(const TChatMessageRecord& message, std::uint32_t userID,
                                    std::uint32_t sessionID) const
{
    if (message.RecipientID == 0)
        return true;
    // A known sender user decides alone; the session is compared only for a message without one.
    // Another user on the same session therefore does not pass as the sender.
    if (message.SenderUserID != 0 ? message.SenderUserID == userID : message.SenderSessionID == sessionID)
        return true;
    switch (message.RecipientKind) {
    case 'G':
        // Without a group list membership cannot be told, so the message stays hidden from
        // everyone but its sender.
        return message.UserGroups && message.UserGroups->IsUserInGroup(userID, message.RecipientID, 0);
    case 'U':
        return message.RecipientID == userID;
    case 'S':
        return message.RecipientID == sessionID;
    default:
        return false;
    }
}

TChatMessageRecord* TChatMessagesList::FindFirstVisible(std::uint32_t userID, std::uint32_t sessionID) const
{
    for (int i = 0; i < Count(); ++i)
        if (TChatMessageRecord* message = MessageAt(i); message && IsVisibleTo(*message, userID, sessionID))
            return message;
    return nullptr;
}

bool TChatMessagesList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* message = static_cast<const TChatMessageRecord*>(record);
    // Offset 12, where a load reads the sender's session, is never filled and goes out as zero.
    // Offset 4 carries the replaced message's ID, which a load does not read.
    std::uint8_t bytes[RecordSize] = {};
    PutU32(bytes, message->RecordID());
    PutU32(bytes + 4, message->Replaces);
    PutU32(bytes + 8, message->SenderUserID);
    PutU32(bytes + 16, message->RecipientKind);
    PutU32(bytes + 20, message->RecipientID);
    // Times travel as universal time and are held as local time; LoadFromKPT() makes the opposite
    // conversion.
    PutF64(bytes + 24, LocalToUniversalTime(message->Time));
    PutU32(bytes + 32, message->PictureID);
    TKPTNode* data = node.AddData(1, bytes, RecordSize);
    if (!data)
        return false;
    data->AddString(1, message->Text);
    return true;
}

// Recipient kind and ID come from the raw record, at offsets 16 and 20, so this also works for a
// removed message that is not held here. An ID of 0 stands for no new or no removed message.
void TChatMessagesList::TellUnreadCounters(std::uint32_t newID, std::uint32_t removedID,
                                           const std::uint8_t* record) const
{
    if (IVuskSessionServices* session = SessionServicesOf(Connection))
        session->UpdateUnreadCounters(newID, removedID, GetU32(record + 20),
                                      static_cast<std::uint16_t>(GetU32(record + 16) & 0xFFFF));
}

// The first ID seen only sets LastID. After that the offsets drop by the ID difference, clamped at
// 0: going from 100 to 102 turns 14 into 12 and 1 into 0. newID must be above LastID, as the
// caller checks, or the unsigned step would wrap.
void TChatMessagesList::LowerNextStarts(std::uint32_t newID)
{
    if (LastID != 0) {
        const std::uint32_t step = newID - LastID;
        for (std::uint32_t* start : {&NextStart1, &NextStart2, &NextStart3})
            *start = *start > step ? *start - step : 0;
    }
    LastID = newID;
}

void TChatMessagesList::LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB)
{
    // Word A names a message the server replaced or removed. Such content is never the whole
    // window, whatever word B says, so the messages held stay.
    const bool complete = headerB == 0 && headerA == 0;
    if (complete) {
        BeginRefresh();
    } else if (headerA > 0) {
        // The message stays in the list and is only marked. One already marked is passed over, so
        // a repeated notice reports no further change.
        if (TChatMessageRecord* replaced = FindByID(static_cast<std::int32_t>(headerA)); replaced && !replaced->Replaced) {
            replaced->Replaced = true;
            ItemChanged();
        }
    }
    TIDIndex index(*this);
    for (TKPTNode* node : tree.Children()) {
        // The exact size check keeps the fixed-offset reads below within the record: the last one
        // takes bytes 32 to 35.
        if (node->ID != 1 || node->Size() != RecordSize || !node->Data())
            continue;
        const std::uint8_t* p = node->Data();
        // With word A set, the first valid record serves only to update the counters; nothing is
        // merged or appended.
        if (headerA > 0) {
            TellUnreadCounters(0, headerA, p);
            break;
        }
        const std::uint32_t id = GetU32(p);
        if (id == 0)
            continue;
        if (id > LastID)
            LowerNextStarts(id);
        TDBRecord* found = index.Find(static_cast<std::int32_t>(id));
        auto* message = found ? static_cast<TChatMessageRecord*>(found) : new TChatMessageRecord(UserGroups);
        if (found && complete)
            Confirm(found);
        // Values are read into a scratch record so that they can be compared with the held ones
        // before overwriting them. Replaced and ID are not taken from the record's bytes and are
        // carried over from the held message.
        TChatMessageRecord read(UserGroups);
        read.SenderUserID = GetU32(p + 8);
        read.SenderSessionID = GetU32(p + 12);
        read.RecipientKind = GetU32(p + 16);
        read.RecipientID = GetU32(p + 20);
        read.PictureID = GetU32(p + 32);
        read.Time = UniversalToLocalTime(GetF64(p + 24));
        read.Text = message->Text;
        node->GetChildString(1, read.Text);
        read.Replaced = message->Replaced;
        read.ID = message->ID;
        read.Changed = message->Changed || read.SenderUserID != message->SenderUserID ||
                       read.SenderSessionID != message->SenderSessionID ||
                       read.RecipientKind != message->RecipientKind || read.RecipientID != message->RecipientID ||
                       read.PictureID != message->PictureID || read.Time != message->Time ||
                       read.Text != message->Text;
        read.AssignTo(*message);
        if (found) {
            if (message->Changed)
                ItemChanged();
        } else {
            // The ID is set after AssignTo(), which has just copied the scratch record's ID over
            // it. Adding the message to the index makes a second record with the same ID update
            // this one instead of appending a duplicate.
            message->ID = static_cast<std::int32_t>(id);
            Append(message);
            index.Add(message);
            TellUnreadCounters(id, headerA, p);
        }
        // Left set, the flag would be carried into the next load's comparison and report a change
        // where there is none.
        message->Changed = false;
    }
    if (complete) {
        FlushConfirmed();
        EndRefresh();
    }
}

std::int32_t TChatMessagesList::CompareNewestFirst(void* a, void* b)
{
    // Comparing instead of subtracting keeps IDs that lie far apart from overflowing the result.
    // IDs 12 and 9 give -1, so 12 comes first.
    const auto idA = static_cast<TChatMessageRecord*>(static_cast<rtl::TObject*>(a))->RecordID();
    const auto idB = static_cast<TChatMessageRecord*>(static_cast<rtl::TObject*>(b))->RecordID();
    return idA > idB ? -1 : (idA < idB ? 1 : 0);
}

void TChatMessagesList::BeforeNotify()
{
    Sort(TListCompareMethod(this, &TChatMessagesList::CompareNewestFirst));
}
