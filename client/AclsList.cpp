/*
 * Keeps the client's copy of the access-control table and tops it up with a fixed set of built-in
 * entries. Content from the server is unpacked into entries, after which the session is told that
 * access changed; an entry going out is packed into the same 22-byte layout unless it is built in.
 * Before a notification the list looks for the built-in entries and adds them if they are gone,
 * except while it is being destroyed.
 */
#include "client/AclsList.h"

#include "client/VuskSessionServices.h"

namespace {

// (object, subject, allow) of the built-in entries, both IDs above the built-in base.
struct TBuiltInAcl {
    std::uint32_t object;
    std::uint32_t subject;
    std::uint32_t allow;
};

// Row {1, 21, 5} becomes allow mask 5 for subject 2000000021 on object 2000000001. The first row
// doubles as the marker BeforeNotify looks for, so its object and subject must stay 0.
constexpr TBuiltInAcl BuiltInAcls[TAclsList::BuiltInCount] = {
    {0, 0, 1}, {0, 21, 5}, {1, 0, 1}, {1, 2, 3}, {1, 20, 3}, {1, 21, 5}, {2, 0, 1}, {2, 2, 3}, {2, 20, 3},
    {2, 21, 5}, {3, 0, 1}, {3, 2, 3}, {3, 21, 5}, {4, 0, 1}, {4, 2, 3}, {4, 20, 3}, {4, 21, 5},
};

// Leaves out the ID and the built-in mark: only a difference in what the entry says about rights
// counts as a change.
bool SameRights(const TAclRecord& a, const TAclRecord& b)
{
    return a.Object == b.Object && a.SubjectKind == b.SubjectKind && a.ApplyTo == b.ApplyTo &&
           a.Subject == b.Subject && a.AllowMask == b.AllowMask && a.DenyMask == b.DenyMask;
}

} // namespace

void TAclRecord::AssignTo(TAclRecord& target) const
{
    target.ID = ID;
    target.Object = Object;
    target.ApplyTo = ApplyTo;
    target.SubjectKind = SubjectKind;
    target.Subject = Subject;
    target.AllowMask = AllowMask;
    target.DenyMask = DenyMask;
}

TAclsList::TAclsList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = AclsTableID;
    AttachToConnection();
}

TAclsList::~TAclsList()
{
    // The last notification, while the entries go, must not bring the built-in ones back.
    Destroying = true;
    Clear();
}

void TAclsList::Subscribe()
{
    if (ProtocolVersion() >= 146)
        SendSubscription();
}

bool TAclsList::HasEntry(std::uint32_t object, char subjectKind, std::uint32_t subject) const
{
    for (int i = 0; i < Count(); ++i) {
        const TAclRecord* entry = EntryAt(i);
        if (entry && entry->Object == object && entry->SubjectKind == subjectKind && entry->Subject == subject)
            return true;
    }
    return false;
}

template <typename Match>
void TAclsList::DeleteEntries(Match&& match)
{
    // Back to front, so that a deletion shifts only entries already visited and an entry that
    // stays does not stall the loop.
    for (int i = Count() - 1; i >= 0; --i)
        if (TAclRecord* entry = EntryAt(i); entry && match(*entry))
            DeleteRecord(entry);
}

void TAclsList::DeleteObjectEntries(std::uint32_t object)
{
    DeleteEntries([object](const TAclRecord& entry) { return entry.Object == object; });
}

void TAclsList::DeleteSubjectEntries(char subjectKind, std::uint32_t subject)
{
    DeleteEntries([=](const TAclRecord& entry) { return entry.SubjectKind == subjectKind && entry.Subject == subject; });
}

bool TAclsList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* entry = static_cast<const TAclRecord*>(record);
    if (entry->BuiltIn)
        return false;
    // The offsets must match those LoadFromKPT reads: 4 + 4 + 1 + 1 + 4 + 4 + 4 = 22 bytes.
    std::uint8_t bytes[RecordSize];
    PutU32(bytes, entry->RecordID());
    PutU32(bytes + 4, entry->Object);
    bytes[8] = static_cast<std::uint8_t>(entry->SubjectKind);
    bytes[9] = entry->ApplyTo;
    PutU32(bytes + 10, entry->Subject);
    PutU32(bytes + 14, entry->AllowMask);
    PutU32(bytes + 18, entry->DenyMask);
    return node.AddData(1, bytes, RecordSize) != nullptr;
}

void TAclsList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    LoadRecords<TAclRecord>(tree, headerB, RecordSize, false, [] { return new TAclRecord(); },
                            [](TAclRecord& entry, TKPTNode& node, bool) {
                                const std::uint8_t* p = node.Data();
                                TAclRecord read;
                                read.Object = GetU32(p + 4);
                                read.SubjectKind = static_cast<char>(p[8]);
                                read.ApplyTo = p[9];
                                read.Subject = GetU32(p + 10);
                                read.AllowMask = GetU32(p + 14);
                                read.DenyMask = GetU32(p + 18);
                                // Compared before the copy, since afterwards both are equal; the
                                // OR keeps a mark that was already set.
                                entry.Changed = entry.Changed || !SameRights(entry, read);
                                // AssignTo copies the ID as well, so without this line the entry
                                // would lose its own.
                                read.ID = entry.ID;
                                read.AssignTo(entry);
                            });
    // Told once, after all records are in, and even when none of them differed.
    if (IVuskSessionServices* session = SessionServicesOf(Connection))
        session->NotifyAccessChanged();
}

void TAclsList::OnPosted(TDBRecord* record, std::int32_t, std::int32_t second)
{
    auto* entry = static_cast<TAclRecord*>(record);
    // Only an entry without an object takes the number handed in; one that names its object keeps
    // it.
    if (entry->Object == 0)
        entry->Object = static_cast<std::uint32_t>(second);
}

void TAclsList::BeforeNotify()
{
    // One lookup stands for the whole set, because the built-in entries are added together;
    // without it each notification would append another seventeen.
    if (Destroying || HasEntry(BuiltInBase, 'L', BuiltInBase))
        return;
    for (const TBuiltInAcl& acl : BuiltInAcls) {
        auto* entry = new TAclRecord();
        entry->Object = BuiltInBase + acl.object;
        entry->SubjectKind = 'L';
        entry->ApplyTo = 1;
        entry->BuiltIn = 1;
        entry->Subject = BuiltInBase + acl.subject;
        entry->AllowMask = acl.allow;
        Append(entry);
    }
}
