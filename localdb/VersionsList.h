#pragma once
#include "foundation/SortedList.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class TKPTNode;

// One version of an application or group definition.
struct TVersionEntry {
    std::uint32_t Version = 0;
    rtl::TDateTime Created = 0.0;
    rtl::TDateTime VersionStamp = 0.0;
    std::int32_t MemoID = 0;
    std::uint32_t MappedVersion = 0;
};

// The versions of one application or group definition, ordered by version word; owns its
// entries.
class TVersionsList : public TSortedList {
public:
    TVersionsList() = default;
    ~TVersionsList() override;
    TVersionsList(const TVersionsList&) = delete;
    TVersionsList& operator=(const TVersionsList&) = delete;

    std::int32_t Compare(void* a, void* b) override;

    TVersionEntry* Entry(int index) const { return static_cast<TVersionEntry*>(Get(index)); }
    // The entry of exactly this version, or null.
    TVersionEntry* Find(std::uint32_t version);
    // The last entry whose version is at most `version`, or null.
    TVersionEntry* FindAtMost(std::uint32_t version) const;
    // The version an entry of exactly this version maps to; 1.00 without one.
    std::uint32_t MapVersion(std::uint32_t version) const;
    // A new entry (mapped to itself, stamped now); null when the version is listed already.
    TVersionEntry* AddVersion(std::uint32_t version);

    // Copies every entry into another versions list (which loses its own); a null destination
    // raises rtl::Exception "Cannot assign to NULL!", another class rtl::EConvertError.
    void AssignTo(rtl::TObject* destination) const;
    // One line per entry: its version text with its version word.
    void AssignTo(std::vector<std::pair<QString, std::uint32_t>>& lines) const;
    // Takes a copy of another versions list; any other source changes nothing.
    void Assign(rtl::TObject* source) override;

    // Removes the entry, deleting its memo first (not on a read-only database).
    void DeleteVersion(TVersionEntry* entry);
    // Deletes the memo of every entry, then empties the list.
    void DeleteMemos();
    // Deletes the memo of every entry and keeps the entries: a deleted record's views may
    // still show one of its versions until they let go, and a rolled-back delete keeps them.
    void DeleteMemoRows();

    // The entries from the node-2 children of `tree` (the list is emptied first); with
    // `groupOrder`, node 4 replaces it.
    void LoadFromKPT(const TKPTNode& tree, std::vector<std::int32_t>* groupOrder = nullptr);
    // Node 1 (count) and one node 2 per entry; node 4 when the group order is not empty.
    void SaveToKPT(TKPTNode& tree, const std::vector<std::int32_t>& groupOrder = {}) const;
    // The last (highest) entry, or null.
    TVersionEntry* GetLast() const;
    // Whether an entry's memo is this id (not 0).
    bool NamesMemo(std::int32_t memoID) const;
    // Takes the entry into the list at its place.
    void AddEntry(TVersionEntry* entry) { InsertSorted(entry); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    static void DeleteMemoRow(const TVersionEntry& entry);

    TVersionEntry searchEntry;
};
