#pragma once
#include "foundation/OrderedIDList.h"

#include <cstdint>

// One renumbered record of an import: its id is the old id.
class TImportIDRecord : public TBaseListItem {
public:
    std::int32_t NewID = 0;
};

// The ids an import gave the records it copied, by old id.
class TImportIDList : public TOrderedIDList {
public:
    // A second mapping of the same old id is kept beside the first.
    void AddMapping(std::int32_t oldID, std::int32_t newID);
    // The new id of an old one; 0 when it was never mapped.
    std::int32_t MapID(std::int32_t oldID);
};
