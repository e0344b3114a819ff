/*
 * Stores device versions, translating between each row's Config blob and the areas, pages,
 * selections and capability bits of the record. ReadConfig and ConfigBytes are the two directions
 * and have to agree on node ids, value sizes and, for selections, node order. The list can also
 * carry a temporary index by device type: WithIndex builds it around a piece of work,
 * IndexedVersionsOf reads it, and Notify drops it when the list reports a change.
 */
#include "localdb/DeviceRecords.h"

#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <unordered_map>

using namespace rowfields;

namespace {

// These ids are part of the stored blobs, so changing one makes existing Config data read
// differently. An id has meaning only in its place: 1 is a capability at the top of the tree, a
// page below PagesNode, and a selection after SelectionsMark.
constexpr std::uint16_t CapabilityNode = 1;
constexpr std::uint16_t AreaCountNode = 2;
constexpr std::uint16_t AreaNode = 3;
constexpr std::uint16_t Capability3Node = 4;
constexpr std::uint16_t PagesNode = 5;
constexpr std::uint16_t PageNode = 1;
constexpr std::uint16_t SelectionsMark = 20;
constexpr std::uint16_t SelectionNode = 1;
constexpr int MaxAreas = 8;
// Nodes 6..11 carry the capabilities 2, 4, 5, 6, 7 and 8.
constexpr std::array<std::pair<std::uint16_t, int>, 6> FlagNodes{{{6, 2}, {7, 4}, {8, 5}, {9, 6}, {10, 7}, {11, 8}}};

void ReadAreas(TDeviceVersionRecord& version, const TKPTObject& tree)
{
    std::int16_t count = 0;
    if (!tree.GetChildInt16(AreaCountNode, count))
        return;
    // The record holds at most eight areas, whatever the tree claims.
    version.MemoryAreaCount = static_cast<std::int16_t>(std::clamp<int>(count, 0, MaxAreas));
    for (const TKPTNode* node : tree.Children()) {
        // Each area names its own slot in child 1, so the order of the area nodes does not matter.
        // An area whose index is missing, not four bytes long or out of range is skipped, and the
        // others are still read.
        const TKPTNode* index = node->ID == AreaNode ? node->FindChild(1) : nullptr;
        if (!index || index->Size() != 4)
            continue;
        const std::int32_t i = index->AsInt32();
        if (i < 0 || i >= version.MemoryAreaCount)
            continue;
        node->GetChildInt32(2, version.AreaStart[static_cast<std::size_t>(i)]);
        node->GetChildInt32(3, version.AreaEnd[static_cast<std::size_t>(i)]);
    }
}

void ReadPages(TDeviceVersionRecord& version, const TKPTObject& tree)
{
    const TKPTNode* pages = tree.FindChild(PagesNode);
    if (!pages || pages->Size() != 4)
        return;
    // Only as many pages as the tree has nodes for: the stated count alone allocates nothing.
    const std::int32_t stated = pages->AsInt32();
    for (const TKPTNode* node : pages->Children()) {
        if (node->ID != PageNode)
            continue;
        // The stated count is an upper limit as well: 5 stated with 2 nodes gives 2 pages, 1
        // stated with 3 nodes gives 1, and a negative count gives none.
        if (static_cast<std::int32_t>(version.Pages.size()) >= stated)
            break;
        TDevicePage page;
        page.PageID = static_cast<std::int32_t>(node->AsPointer());
        node->GetChildInt32(1, page.ImageID);
        node->GetChildInt32(2, page.LabelTextID);
        // LabelText is only looked up for the record in memory. ConfigBytes stores the LabelTextID
        // and not the text.
        if (SysDB)
            page.LabelText = SysDB->GetText(page.LabelTextID);
        version.Pages.push_back(page);
    }
}

// The selections follow node 20, each an id-1 node with the selection's identifier.
void ReadSelections(TDeviceVersionRecord& version, const TKPTObject& tree)
{
    // Selection nodes share id 1 with the capability node, so only their position after the mark
    // identifies them. The children must therefore be walked in stored order.
    bool afterMark = false;
    for (const TKPTNode* node : tree.Children()) {
        if (node->ID == SelectionsMark) {
            afterMark = true;
        } else if (afterMark && node->ID == SelectionNode && node->Size() == 4) {
            auto selection = std::make_unique<TParSelection>();
            // Owner is a plain pointer to the record, which must stay at the same address as long
            // as its selections are in use.
            selection->Owner = &version;
            selection->Identifier = node->AsInt32();
            selection->LoadFromKPT(*node);
            version.Selections.push_back(std::move(selection));
        }
    }
}

void ReadConfig(TDeviceVersionRecord& version, const QByteArray& blob)
{
    TKPTObject tree;
    tree.LoadFromBytes(blob);
    // The size check separates the one-byte capability node from a selection, which also has id 1
    // but holds four bytes. Without it, a configuration with selections but no capability 0 could
    // be read as having that capability. The byte's value is not examined.
    if (const TKPTNode* first = tree.FindChild(CapabilityNode); first && first->Size() == 1)
        version.Capabilities.set(0);
    ReadAreas(version, tree);
    if (tree.HasChild(Capability3Node))
        version.Capabilities.set(3);
    ReadPages(version, tree);
    for (const auto& [node, capability] : FlagNodes)
        if (tree.HasChild(node))
            version.Capabilities.set(static_cast<std::size_t>(capability));
    ReadSelections(version, tree);
}

// Builds the tree that ReadConfig takes apart. Area data is written only when capability 0 is set,
// so without that bit the areas held by the record are not stored. Flags are stored by the
// presence of a node, and a cleared one adds nothing.
QByteArray ConfigBytes(const TDeviceVersionRecord& version)
{
    TKPTObject tree;
    if (version.Capabilities.test(0)) {
        tree.AddByte(CapabilityNode, 1);
        tree.AddInt16(AreaCountNode, version.MemoryAreaCount);
        for (int i = 0; i < std::min<int>(version.MemoryAreaCount, MaxAreas); ++i) {
            TKPTNode* area = tree.AddChild(AreaNode);
            area->AddInt32(1, i);
            area->AddInt32(2, version.AreaStart[static_cast<std::size_t>(i)]);
            area->AddInt32(3, version.AreaEnd[static_cast<std::size_t>(i)]);
        }
    }
    if (version.Capabilities.test(3))
        tree.AddByte(Capability3Node, 1);
    if (!version.Pages.empty()) {
        TKPTNode* pages = tree.AddInt32(PagesNode, static_cast<std::int32_t>(version.Pages.size()));
        for (const TDevicePage& page : version.Pages) {
            TKPTNode* node = pages->AddInt32(PageNode, page.PageID);
            node->AddInt32(1, page.ImageID);
            node->AddInt32(2, page.LabelTextID);
        }
    }
    for (const auto& [node, capability] : FlagNodes)
        if (version.Capabilities.test(static_cast<std::size_t>(capability)))
            tree.AddByte(node, 1);
    if (!version.Selections.empty()) {
        // The mark and the selections come last, since ReadSelections takes every four-byte node
        // with id 1 after the mark for a selection.
        tree.AddChild(SelectionsMark);
        for (const auto& selection : version.Selections)
            selection->SaveToKPT(*tree.AddInt32(SelectionNode, selection->Identifier));
    }
    return tree.SaveToBytes();
}

} // namespace

// Expects a newly created record: capability bits are only ever set here, and pages and selections
// are appended to what is already there.
void LoadDeviceVersionFromDataSet(TDeviceVersionRecord& version, db::TDataSet& row)
{
    version.ID = Int(row, "ID");
    version.Created = Date(row, "Created");
    version.Modified = Date(row, "Modified");
    version.DeviceType = Word(row, "DeviceType");
    // The column holds the upper 16 bits of Version: a stored 5 becomes 0x00050000, and SaveRecord
    // shifts it back to 5. Anything in the lower 16 bits is not saved.
    version.Version = static_cast<std::uint32_t>(Word(row, "Version")) << 16;
    version.KernelVersion = Int(row, "KernelVersion");
    version.FK_MemoID = Int(row, "FK_MemoID");
    if (const std::optional<QByteArray> blob = Column(row, "Config").AsBlob(); blob && !blob->isEmpty())
        ReadConfig(version, *blob);
}

void TTableDeviceVersions::Load()
{
    Table->TableName = QStringLiteral("DeviceVersions");
    Table->IndexName = QStringLiteral("idxPrimary");
    ReadRows([&] {
        Clear();
        for (; !Table->Eof(); Table->Next()) {
            auto version = std::make_unique<TDeviceVersionRecord>();
            LoadDeviceVersionFromDataSet(*version, *Table);
            InsertSorted(version.release());
        }
    });
}

bool TTableDeviceVersions::SaveRecord(TBaseListItem* record)
{
    auto* version = static_cast<TDeviceVersionRecord*>(record);
    const std::int32_t givenID = version->ID;
    const bool written = WriteRow([&] {
        if (Table->Locate(QStringLiteral("ID"), {version->ID})) {
            Table->Edit();
            version->Modified = rtl::Now();
        } else {
            Table->Insert();
            version->Created = rtl::Now();
            SetDate(*Table, "Created", version->Created);
        }
        SetDate(*Table, "Modified", version->Modified);
        SetInt(*Table, "DeviceType", version->DeviceType);
        SetInt(*Table, "Version", version->Version >> 16);
        SetInt(*Table, "KernelVersion", version->KernelVersion);
        SetInt(*Table, "FK_MemoID", version->FK_MemoID);
        Column(*Table, "Config").SetAsBlob(ConfigBytes(*version));
        Table->Post();
        // The ID is read back from the posted row, and the value from before the save is restored
        // below if the write fails.
        version->ID = Int(*Table, "ID");
    });
    if (!written)
        version->ID = givenID;
    return written;
}

bool TTableDeviceVersions::DeleteRecord(TBaseListItem* record)
{
    auto* version = static_cast<TDeviceVersionRecord*>(record);
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("ID"), {version->ID}))
            return false;
        Table->Delete();
        DeleteOwnedMemo(version->FK_MemoID, version);
        return true;
    });
}

// Holds plain pointers to records owned elsewhere, grouped by the DeviceType they had when the
// index was built.
struct TTableDeviceVersions::TByDeviceType {
    std::unordered_map<std::uint16_t, std::vector<TDeviceVersionRecord*>> versions;
};

TTableDeviceVersions::TTableDeviceVersions(db::TDatabase* database) : TBaseTableList(database) {}

// Defined here, where TByDeviceType is complete, because destroying the owned index needs the full
// type.
TTableDeviceVersions::~TTableDeviceVersions() = default;

// Runs `work` with the index available and drops the index afterwards, also when an exception
// passes through. A nested call uses the index that exists and leaves its removal to the outer
// call.
void TTableDeviceVersions::WithIndex(const std::function<void()>& work)
{
    if (index) {
        work();
        return;
    }
    index = std::make_unique<TByDeviceType>();
    for (int i = 0; i < Count(); ++i) {
        auto* version = static_cast<TDeviceVersionRecord*>(Get(i));
        index->versions[version->DeviceType].push_back(version);
    }
    try {
        work();
    } catch (...) {
        index.reset();
        throw;
    }
    index.reset();
}

// Null means that there is no index at the moment, while an empty vector means that the index has
// no version of that type. A returned vector from the index is valid only until the index is
// dropped.
const std::vector<TDeviceVersionRecord*>* TTableDeviceVersions::IndexedVersionsOf(std::uint16_t deviceType) const
{
    static const std::vector<TDeviceVersionRecord*> none;
    if (!index)
        return nullptr;
    const auto found = index->versions.find(deviceType);
    return found == index->versions.end() ? &none : &found->second;
}

void TTableDeviceVersions::Notify(void* item, rtl::TListNotification action)
{
    // An added or removed item would leave the index incomplete or pointing to a record that is
    // gone. Work inside WithIndex that changes the list thus finds IndexedVersionsOf returning
    // null from then on.
    index.reset();
    TBaseTableList::Notify(item, action);
}

void TTableDeviceVersions::AfterNotify()
{
    // The index is built once for the whole base call, so lookups by device type made during it
    // need not scan the list each time.
    WithIndex([this] { TBaseTableList::AfterNotify(); });
}
