#pragma once
#include "foundation/SortedList.h"

#include <cstdint>

// The head of every record in a handle list; the rest of the record belongs to the subclass.
struct THandleEntry {
    std::int32_t Handle = 0;
};

// A sorted list of records keyed by a unique handle that the list gives out itself. Records are
// `THandleEntry` objects (or derive from it) and are not owned by this class.
class THandlesList : public TSortedList {
public:
    std::int32_t HandleCounter = 0;

    // Gives the record the next handle that no record in the list holds, inserts it and returns
    // the handle. Handles start at 1 and stay positive.
    std::int32_t AddWithNewHandle(THandleEntry* record);
    THandleEntry* FindByHandle(std::int32_t handle);
    virtual THandleEntry* GetByHandle(std::int32_t handle) { return FindByHandle(handle); }

    std::int32_t CompareHandles(void* a, void* b);
    std::int32_t Compare(void* a, void* b) override { return CompareHandles(a, b); }

protected:
    THandleEntry KeyCell;
};
