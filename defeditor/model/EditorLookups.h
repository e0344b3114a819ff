#pragma once
#include <QString>

#include <bitset>
#include <cstdint>

class TDefAppGroup;
class TVersionsList;
struct TVersionEntry;

// Small lookups the editor's grids, nodes and imports share.

// The entry a version falls in: the last entry whose version word is at most `version`; the
// database object's fallback entry when there is none.
TVersionEntry* FindVersionEntry(const TVersionsList& versions, std::uint32_t version);
// The last version of the range that `version` falls in: the first entry above it, minus 1;
// 0xFFFFFFFF when no entry lies above.
std::uint32_t NextVersionEnd(const TVersionsList& versions, std::uint32_t version);

// Whether capability bit `n` of a device version is set; false for bits it does not have.
bool TestCapabilityBit(const std::bitset<9>& bits, std::int32_t n);

// "<group id> - <sub-application name>.<group caption>", without the sub-application part when
// the group links none.
QString AppGroupCaption(const TDefAppGroup& group);
