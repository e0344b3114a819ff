#pragma once
#include <cstdint>
#include <functional>

struct TVersionEntry;
class TVersionsList;

// The entry of `word` in `versions`; when it is not listed, a new one (created now, in UTC) that
// `storeOwner` must store with the record owning the list. Null, with the list as it was, when
// the owner could not be stored.
TVersionEntry* FindOrAddVersionEntry(TVersionsList& versions, std::uint32_t word, const std::function<bool()>& storeOwner);
