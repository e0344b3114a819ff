#pragma once
#include <QByteArray>

#include <cstdint>

class TBaseNode;

// The user's arrangement of the explorer's top: one "TreeStructure" value below
// "\General\Explorer": a version word 1, then per node of the root's creatable kinds (depth first)
// 10 bytes: kind, flags (bit 0 expanded), parent ID, ID (little-endian).

std::int32_t CountStructureEntries(TBaseNode* root, TBaseNode* node, std::int32_t start);
// Writes the records of the nodes below `node` into `records` (which starts at the first record).
void CollectStructureEntries(TBaseNode* root, char* records, std::int32_t& count, TBaseNode* node);
void SetStructureEntry(char* records, std::int32_t index, std::int32_t kind, std::int32_t parentId, std::int32_t id);

// The whole value of the current arrangement.
QByteArray StructureValue(TBaseNode* root);
// Makes the nodes of a stored value that are not in the tree yet; false when the value is unusable.
bool RestoreStructure(TBaseNode* root, const QByteArray& value);
// The same for the older value without header, of 6-byte records with 16-bit IDs.
void RestoreOlderStructure(TBaseNode* root, const QByteArray& value);
