#pragma once
#include <cstdint>

class TVersionsList;
namespace rtl {
class TStringList;
}

// The drop-down entries of the editor's version-range cells, each with its version word as the
// entry's object.

// Every version of the list, in list order.
void AddVersionStartItems(rtl::TStringList& items, const TVersionsList& versions);
// A range ends with the last build before a later version: for every version after the first
// that lies above `begin`, the word just below it; then the open end, whose object is 0.
void AddVersionEndItems(rtl::TStringList& items, const TVersionsList& versions, std::uint32_t begin);
