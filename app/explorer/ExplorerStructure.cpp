/*
 * Turns the tree below a root into one flat byte value and back. Saving walks the tree twice,
 * first to count and then to write; both walks use the same test and order, so the buffer sized by
 * the first fits the second. Restoring reads records front to back, and since a saved parent is
 * written before its descendants, its node can be found when a child's record asks for it. Both
 * restore functions share the same check and the same node maker, and they only add: nodes already
 * in the tree are neither moved nor replaced.
 */
#include "app/explorer/ExplorerStructure.h"

#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "platform/rtl/Exceptions.h"

#include <QtEndian>

namespace {

constexpr int RecordSize = 10;
constexpr int OlderRecordSize = 6;
constexpr std::uint16_t StructureVersion = 1;

// The root's creatable kinds decide, whatever the node's depth or direct parent.
bool InSavedSet(TBaseNode* root, const TBaseNode* node)
{
    TKindSet kinds;
    root->GetCreatableKinds(kinds);
    return kinds.test(static_cast<std::size_t>(node->Kind));
}

// Each node passes the class test for the base class, so the ID alone decides. The search leaves
// out the root itself, so callers have to deal with the root's own ID separately.
TBaseNode* FindNodeWithID(TBaseNode* root, std::int32_t id)
{
    return FindNodeByData<TBaseNode>(root, id);
}

// Makes, numbers and places one stored node; a class that refuses its ID drops only this node.
void MakeStoredNode(TBaseNode* root, TBaseNode* parent, std::int32_t kind, std::int32_t id, bool expanded)
{
    const TNodeTypeEntry& entry = NodeTypeEntry(kind);
    TBaseNode* node = CreateNodeOfClass(entry.NodeClass, parent);
    if (!node)
        return;
    node->Kind = kind;
    try {
        // Runs before the node is handed to the tree, so a refused ID needs no more cleanup than
        // the delete.
        node->SetID(id);
    } catch (const rtl::EAbort&) {
        delete node;
        return;
    }
    node->Expanded = expanded;
    root->Tree->AddNode(parent->Children.get(), node);
    // Applies only while nothing is selected, so a restore does not take an existing selection
    // away.
    if (!GetSelectedNode(root->Tree) && kind == 1) {
        node->Select();
        node->Notify(TBaseNode::ncSelected, node, 0, TBaseNode::ndUp);
    }
}

// Also guards against duplicates within one value: the second record with the same ID finds the
// node made from the first and is skipped.
bool Restorable(TBaseNode* root, std::int32_t kind, std::int32_t id)
{
    return !FindNodeWithID(root, id) && NodeTypeEntry(kind).NodeClass;
}

} // namespace

std::int32_t CountStructureEntries(TBaseNode* root, TBaseNode* node, std::int32_t start)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (InSavedSet(root, child))
            ++start;
        // Descends into children that are not saved themselves, because a node of a saved kind may
        // lie below one.
        start = CountStructureEntries(root, child, start);
    }
    return start;
}

void SetStructureEntry(char* records, std::int32_t index, std::int32_t kind, std::int32_t parentId, std::int32_t id)
{
    // Record 3 starts at byte 30: kind at 30, flags at 31, parent ID at 32 to 35, ID at 36 to 39.
    char* record = records + RecordSize * index;
    record[0] = static_cast<char>(kind & 0xFF);
    record[1] = 0;
    qToLittleEndian(static_cast<std::uint32_t>(parentId), record + 2);
    qToLittleEndian(static_cast<std::uint32_t>(id), record + 6);
}

void CollectStructureEntries(TBaseNode* root, char* records, std::int32_t& count, TBaseNode* node)
{
    for (int i = 0; i < node->Children->Count(); ++i) {
        TBaseNode* child = node->Children->GetNode(i);
        if (InSavedSet(root, child)) {
            SetStructureEntry(records, count, child->Kind, child->Parent->ID, child->ID);
            // Has to follow SetStructureEntry, which clears the flags byte.
            records[RecordSize * count + 1] = child->Expanded ? 1 : 0;
            ++count;
        }
        CollectStructureEntries(root, records, count, child);
    }
}

QByteArray StructureValue(TBaseNode* root)
{
    const std::int32_t n = CountStructureEntries(root, root, 0);
    // Three saved nodes give 32 bytes. With none, the value is the bare 2-byte version word, which
    // RestoreStructure rejects.
    QByteArray value(2 + RecordSize * n, '\0');
    qToLittleEndian(StructureVersion, value.data());
    std::int32_t count = 0;
    CollectStructureEntries(root, value.data() + 2, count, root);
    return value;
}

bool RestoreStructure(TBaseNode* root, const QByteArray& value)
{
    const qsizetype size = value.size();
    // The size test comes first, so the version word is read only when its bytes exist. Sizes 12,
    // 22 and 32 pass.
    if (size <= 2 || (size - 2) % RecordSize != 0 || qFromLittleEndian<std::uint16_t>(value.constData()) != 1)
        return false;
    for (qsizetype at = 2; at < size; at += RecordSize) {
        const char* record = value.constData() + at;
        const std::int32_t kind = static_cast<std::uint8_t>(record[0]);
        const auto parentId = static_cast<std::int32_t>(qFromLittleEndian<std::uint32_t>(record + 2));
        const auto id = static_cast<std::int32_t>(qFromLittleEndian<std::uint32_t>(record + 6));
        if (!Restorable(root, kind, id))
            continue;
        TBaseNode* parent = FindNodeWithID(root, parentId);
        // Top-level records land here too, since the search does not find the root by its own ID.
        if (!parent || parent->Kind != 2)
            parent = root;
        MakeStoredNode(root, parent, kind, id, record[1] & 1);
    }
    return true;
}

void RestoreOlderStructure(TBaseNode* root, const QByteArray& value)
{
    // An incomplete tail is ignored: 15 bytes yield two records.
    for (qsizetype at = 0; at + OlderRecordSize <= value.size(); at += OlderRecordSize) {
        const char* record = value.constData() + at;
        const std::int32_t kind = static_cast<std::uint8_t>(record[0]);
        const std::int32_t parentId = qFromLittleEndian<std::uint16_t>(record + 2);
        const std::int32_t id = qFromLittleEndian<std::uint16_t>(record + 4);
        if (!Restorable(root, kind, id))
            continue;
        TBaseNode* parent = parentId == root->ID ? root : FindNodeWithID(root, parentId);
        if (!parent) {
            // The record holds only 16 bits of the parent's ID, so a miss is tried again one step
            // of 65536 higher: 5 becomes 65541. That match counts only for kind 2; without a
            // parent the record is dropped, not moved to the root.
            parent = FindNodeWithID(root, parentId + 65536);
            if (parent && parent->Kind != 2)
                parent = nullptr;
        }
        if (parent)
            MakeStoredNode(root, parent, kind, id, record[1] & 1);
    }
}
