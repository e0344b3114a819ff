/*
 * Keeps version entries in ascending order, ties them to memo rows and converts the list to and
 * from a KPT tree. Find, FindAtMost and GetLast rely on that order, so an entry's Version must not
 * change while it is listed. Notify frees entries as they leave the list. Memo rows have a
 * separate life: only DeleteVersion, DeleteMemos and DeleteMemoRows remove them, while a plain
 * Clear leaves them in the table.
 */
#include "localdb/VersionsList.h"

#include "foundation/VersionText.h"
#include "localdb/SysDB.h"
#include "localdb/TableMemos.h"
#include "model/KPTNode.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/rtl/Exceptions.h"

#include <cstring>

TVersionsList::~TVersionsList()
{
    // Has to happen here: once the base destructor runs, virtual calls no longer reach this
    // class's Notify and the entries would not be freed.
    Clear();
}

std::int32_t TVersionsList::Compare(void* a, void* b)
{
    // The unsigned difference is read as signed: 0x00640000 against 0x00650000 gives -0x10000, so
    // the first sorts ahead. The sign is right as long as two versions lie less than 0x80000000
    // apart.
    return static_cast<std::int32_t>(static_cast<TVersionEntry*>(a)->Version -
                                     static_cast<TVersionEntry*>(b)->Version);
}

TVersionEntry* TVersionsList::Find(std::uint32_t version)
{
    // A member serves as the search key, since Compare looks only at Version. Writing to it is why
    // this method is not const.
    searchEntry.Version = version;
    return static_cast<TVersionEntry*>(TSortedList::Find(&searchEntry, 0));
}

TVersionEntry* TVersionsList::GetLast() const
{
    return Count() > 0 ? Entry(Count() - 1) : nullptr;
}

void TVersionsList::Notify(void* item, rtl::TListNotification action)
{
    // The base sees the notification while the entry still exists; afterwards it is freed.
    TSortedList::Notify(item, action);
    if (item && action == rtl::lnDeleted)
        delete static_cast<TVersionEntry*>(item);
}

bool TVersionsList::NamesMemo(std::int32_t memoID) const
{
    for (int i = 0; i < Count(); ++i)
        if (memoID != 0 && Entry(i)->MemoID == memoID)
            return true;
    return false;
}

std::uint32_t TVersionsList::MapVersion(std::uint32_t version) const
{
    for (int i = 0; i < Count(); ++i)
        if (Entry(i)->Version == version)
            return Entry(i)->MappedVersion;
    // The high word is 100 (0x64), the low word 0.
    return 0x00640000;
}

TVersionEntry* TVersionsList::FindAtMost(std::uint32_t version) const
{
    TVersionEntry* found = nullptr;
    // Stops at the first higher version, which works only on a sorted list. With versions 10, 20
    // and 30, a search for 25 gives 20 and one for 5 gives null.
    for (int i = 0; i < Count() && Entry(i)->Version <= version; ++i)
        found = Entry(i);
    return found;
}

TVersionEntry* TVersionsList::AddVersion(std::uint32_t version)
{
    if (Find(version))
        return nullptr;
    auto* entry = new TVersionEntry;
    entry->Version = version;
    // An entry mapped to itself is the normal case, and SaveToKPT writes no mapping for it.
    entry->MappedVersion = version;
    entry->Created = entry->VersionStamp = rtl::Now();
    InsertSorted(entry);
    return entry;
}

void TVersionsList::AssignTo(rtl::TObject* destination) const
{
    if (!destination)
        throw rtl::Exception("Cannot assign to NULL!");
    auto* target = dynamic_cast<TVersionsList*>(destination);
    if (!target)
        throw rtl::EConvertError("Cannot assign " + ClassName() + " to " + destination->ClassName());
    // Clearing the target would otherwise destroy the very entries to be copied.
    if (target == this)
        return;
    target->Clear();
    // Each list owns its own entries, but the copied MemoID still names the same memo row, so
    // deleting memos through one list affects the other.
    for (int i = 0; i < Count(); ++i)
        target->InsertSorted(new TVersionEntry(*Entry(i)));
}

void TVersionsList::AssignTo(std::vector<std::pair<QString, std::uint32_t>>& lines) const
{
    lines.clear();
    for (int i = 0; i < Count(); ++i)
        lines.emplace_back(FormatVersionText(Entry(i)->Version), Entry(i)->Version);
}

void TVersionsList::Assign(rtl::TObject* source)
{
    if (auto* list = dynamic_cast<TVersionsList*>(source))
        list->AssignTo(this);
}

void TVersionsList::DeleteMemoRow(const TVersionEntry& entry)
{
    if (entry.MemoID != 0 && SysDB && SysDB->Memos->FindByID(entry.MemoID)) {
        TTableMemos& memos = *SysDB->Memos;
        // The memo table takes over the database's read-only state on each call, and a read-only
        // one keeps its memo.
        memos.Table->ReadOnly = SysDB->Database->ReadOnly;
        if (!memos.Table->ReadOnly)
            memos.DeleteByID(entry.MemoID);
    }
}

void TVersionsList::DeleteVersion(TVersionEntry* entry)
{
    // The memo must go first: Remove frees the entry, and the pointer is dead afterwards.
    DeleteMemoRow(*entry);
    Remove(entry);
}

void TVersionsList::DeleteMemos()
{
    // Takes the first entry each time, because every pass shortens the list.
    while (Count() > 0)
        DeleteVersion(Entry(0));
}

void TVersionsList::DeleteMemoRows()
{
    for (int i = 0; i < Count(); ++i)
        DeleteMemoRow(*Entry(i));
}

void TVersionsList::LoadFromKPT(const TKPTNode& tree, std::vector<std::int32_t>* groupOrder)
{
    Clear();
    for (const TKPTNode* node : tree.Children()) {
        if (node->ID != 2)
            continue;
        // A node value that is not exactly 4 bytes long counts as version 0.
        const auto version = static_cast<std::uint32_t>(node->Size() == 4 ? node->AsInt32() : 0);
        // Two nodes with the same version share one entry, and AddVersion cannot return null here
        // because Find has just come up empty.
        TVersionEntry* entry = Find(version);
        if (!entry)
            entry = AddVersion(version);
        node->GetChildDouble(1, entry->Created);
        node->GetChildInt32(2, entry->MemoID);
        node->GetChildDouble(5, entry->VersionStamp);
        // Without child 6 the entry keeps the mapping to itself that AddVersion gave it.
        std::int32_t mapped = 0;
        if (node->GetChildInt32(6, mapped))
            entry->MappedVersion = static_cast<std::uint32_t>(mapped);
    }
    const TKPTNode* order = groupOrder ? tree.FindChild(4) : nullptr;
    if (order) {
        // Only whole 4-byte values count: 10 bytes give two entries. Without node 4 the caller's
        // vector stays as it was.
        groupOrder->assign(order->Size() / 4, 0);
        for (std::size_t i = 0; i < groupOrder->size(); ++i)
            std::memcpy(&(*groupOrder)[i], order->Data() + 4 * i, 4);
    }
}

void TVersionsList::SaveToKPT(TKPTNode& tree, const std::vector<std::int32_t>& groupOrder) const
{
    tree.AddInt32(1, Count());
    for (int i = 0; i < Count(); ++i) {
        const TVersionEntry* entry = Entry(i);
        // The child numbers 1, 2, 5 and 6 are the ones LoadFromKPT reads, so both methods must
        // change together. The count in node 1 is not read back there.
        TKPTNode* node = tree.AddData(2, &entry->Version, 4);
        node->AddDouble(1, entry->Created);
        node->AddInt32(2, entry->MemoID);
        node->AddDouble(5, entry->VersionStamp);
        if (entry->MappedVersion != entry->Version)
            node->AddInt32(6, static_cast<std::int32_t>(entry->MappedVersion));
    }
    if (!groupOrder.empty())
        tree.AddData(4, groupOrder.data(), static_cast<std::uint32_t>(groupOrder.size() * 4));
}
