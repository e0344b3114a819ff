#pragma once
#include "foundation/SortedList.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>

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
    // The last (highest) entry, or null.
    TVersionEntry* GetLast() const;
    // Whether an entry's memo is this id (not 0).
    bool NamesMemo(std::int32_t memoID) const;
    // Takes the entry into the list at its place.
    void AddEntry(TVersionEntry* entry) { InsertSorted(entry); }

protected:
    void Notify(void* item, rtl::TListNotification action) override;

private:
    TVersionEntry searchEntry;
};
