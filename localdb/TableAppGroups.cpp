#include "localdb/DefAppGroup.h"

#include "localdb/AppGroupsByApplication.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/KPTBlob.h"
#include "localdb/RowFields.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "platform/db/Table.h"

#include <cstring>

using namespace rowfields;

namespace {

constexpr std::uint16_t EmbeddedApplicationType = 4;
constexpr std::uint16_t SegmentFunctionType = 5;
constexpr std::uint32_t FirstOwnedTextID = 50;
constexpr std::int32_t LabelOfSourceEntry = 2;

bool NamesGroupDefinition(std::uint16_t type)
{
    return type == 0 || type == EmbeddedApplicationType || type == SegmentFunctionType;
}

bool LinksGroupDefinition(std::uint16_t type)
{
    return type == 0 || type == SegmentFunctionType;
}

TDefApplication* ApplicationOfType(std::int32_t groupID)
{
    return SysDB->Applications->FindByAT(static_cast<std::uint16_t>(groupID));
}

} // namespace

void TParSelection::SaveToKPT(TKPTNode& tree) const
{
    if (Words.empty())
        return;
    TKPTNode* count = tree.AddInt32(20, Count());
    count->AddData(1, Words.data(), static_cast<std::uint32_t>(Words.size() * 4));
}

void TParSelection::LoadFromKPT(const TKPTNode& tree)
{
    const TKPTNode* count = tree.FindChild(20);
    if (!count)
        return;
    const std::int32_t n = count->Size() == 4 ? count->AsInt32() : 0;
    SetCount(n);
    const TKPTNode* words = count->FindChild(1);
    if (words && !Words.empty() && words->Size() == Words.size() * 4)
        std::memcpy(Words.data(), words->Data(), Words.size() * 4);
}

bool TParSelection::Save()
{
    auto* entry = dynamic_cast<TDefAppGroup*>(Owner);
    if (!entry || !SysDB)
        return false;
    if (!SysDB->KeepStamps)
        entry->Modified = rtl::Now();
    return SysDB->AppGroups->SaveItem(entry);
}

void LoadAppGroupFromDataSet(TDefAppGroup& entry, db::TDataSet& row)
{
    entry.ID = Int(row, "ID");
    entry.Created = Date(row, "Created");
    entry.Modified = Date(row, "Modified");
    ModifiedFallback(entry);
    entry.OriginalID = Int(row, "OriginalID");
    if (entry.OriginalID == 0)
        entry.OriginalID = entry.ID;
    entry.ParentID = Int(row, "ParentID");
    entry.Type = Word(row, "Type");
    const std::int32_t appID = Int(row, "FK_AppID");
    if (appID != entry.FK_AppID)
        entry.SetAppID(appID);
    entry.VersionBegin = static_cast<std::uint32_t>(Int(row, "AppVersionStart"));
    entry.VersionEnd = static_cast<std::uint32_t>(Int(row, "AppVersionEnd"));
    const bool namesGroup = NamesGroupDefinition(entry.Type);
    entry.FK_GroupID = namesGroup ? Int(row, "FK_GroupID") : 0;
    entry.GroupVersion = namesGroup ? Int(row, "GroupVersion") : 0;
    entry.Selected = true;
    ReadOptional(row, "Selected", entry.Selected);
    entry.FK_TextID = Int(row, "FK_TextID");
    const std::uint16_t offset = Word(row, "Offset");
    entry.SegmentOffset = entry.Type == SegmentFunctionType ? offset : 0;
    entry.Offset = entry.Type == SegmentFunctionType ? 0 : offset;
    entry.ParCount = Word(row, "ParCount");
    entry.MaxCount = Word(row, "MaxCount");
    entry.DefaultLabelTextID = Int(row, "DefaultLabelTextID");
    if (db::TField* kpt = OptionalColumn(row, "KPT")) {
        if (const std::optional<QByteArray> blob = kpt->AsBlob(); blob && !blob->isEmpty()) {
            TKPTObject tree;
            tree.LoadFromBytes(*blob);
            entry.Selection.LoadFromKPT(tree);
        }
    }
    entry.SetGroup(nullptr);
    if (LinksGroupDefinition(entry.Type) && SysDB)
        entry.SetGroup(static_cast<TDefGroup*>(SysDB->Groups->FindByID(entry.FK_GroupID)));
}

void TDefAppGroup::ResolveTexts()
{
    if (static_cast<std::uint32_t>(FK_TextID) < FirstOwnedTextID) {
        if (Group && !Group->Caption.isEmpty())
            Caption = Group->Caption;
    } else {
        Caption = SysDB->GetText(FK_TextID);
    }
    if (DefaultLabelTextID >= static_cast<std::int32_t>(FirstOwnedTextID))
        DefaultLabel = SysDB->GetText(DefaultLabelTextID);
    else if (DefaultLabelTextID == LabelOfSourceEntry && Source)
        DefaultLabel = Source->DefaultLabel;
}

void TDefAppGroup::LinkEmbeddedApplication(TOrderedIDList& entries)
{
    if (Type == EmbeddedApplicationType) {
        SetEmbeddedApplication(ApplicationOfType(FK_GroupID));
        Caption = EmbeddedApplication->Caption;
        return;
    }
    // A chain longer than the list has entries loops: it reaches no embedded application.
    std::int32_t parentID = ParentID;
    for (int step = 0; step < entries.Count() && parentID != 0; ++step) {
        const auto* parent = static_cast<const TDefAppGroup*>(entries.FindByID(parentID));
        if (!parent)
            break;
        if (parent->Type == EmbeddedApplicationType) {
            SetEmbeddedApplication(ApplicationOfType(parent->FK_GroupID));
            return;
        }
        parentID = parent->ParentID;
    }
    SetEmbeddedApplication(nullptr);
}

TTableAppGroups::~TTableAppGroups() = default;

TTableAppGroups::TIndexScope::TIndexScope(TTableAppGroups& table) : table(table)
{
    ++table.indexScopes;
}

TTableAppGroups::TIndexScope::~TIndexScope()
{
    if (--table.indexScopes == 0)
        table.index.reset();
}

std::shared_ptr<const TAppGroupsByApplication> TTableAppGroups::Index() const
{
    if (indexScopes == 0)
        return nullptr;
    if (!index)
        index = std::make_shared<const TAppGroupsByApplication>(*this);
    return index;
}

void TTableAppGroups::Notify(void* item, rtl::TListNotification action)
{
    index.reset();
    TBaseTableList::Notify(item, action);
}

void TTableAppGroups::AfterNotify()
{
    index.reset();
    const TIndexScope scope(*this);
    TBaseTableList::AfterNotify();
}

void TTableAppGroups::LinkAfterLoad()
{
    auto entry = [this](int i) { return static_cast<TDefAppGroup*>(Get(i)); };
    for (int i = 0; i < Count(); ++i) {
        TDefAppGroup* current = entry(i);
        if (!LinksGroupDefinition(current->Type) || current->GroupVersion == 0)
            continue;
        for (int k = 0; k < Count(); ++k) {
            TDefAppGroup* base = entry(k);
            if (base->FK_GroupID == current->FK_GroupID && base->GroupVersion == 0) {
                current->SetSource(base);
                break;
            }
        }
    }
    if (!SysDB->KeepStamps)
        for (int i = 0; i < Count(); ++i)
            entry(i)->LinkEmbeddedApplication(*this);
    for (int i = 0; i < Count(); ++i)
        entry(i)->ResolveTexts();
}

void TTableAppGroups::Load()
{
    Table->TableName = QStringLiteral("AppGroups");
    Table->IndexName = QStringLiteral("idxPrimaryKey");
    ReadRows([&] {
        Clear();
        for (; !Table->Eof(); Table->Next()) {
            auto entry = std::make_unique<TDefAppGroup>();
            LoadAppGroupFromDataSet(*entry, *Table);
            if (TDefApplication* application = entry->Application())
                application->UpdateLastUpdate(entry->Modified);
            InsertSorted(entry.release());
        }
        if (SysDB)
            LinkAfterLoad();
    });
}

bool TTableAppGroups::SaveRecord(TBaseListItem* record)
{
    auto* entry = static_cast<TDefAppGroup*>(record);
    const bool isNew = entry->ID == 0;
    const bool written = WriteRow([&] {
        const bool found = !isNew && Table->Locate(QStringLiteral("ID"), {entry->ID});
        if (found)
            Table->Edit();
        else
            Table->Insert();
        if (!SysDB || !SysDB->KeepStamps)
            (found ? entry->Modified : entry->Created) = rtl::Now();
        SetDate(*Table, "Created", entry->Created);
        SetDate(*Table, "Modified", entry->Modified);
        SetInt(*Table, "OriginalID", entry->OriginalID);
        SetInt(*Table, "ParentID", entry->ParentID);
        SetInt(*Table, "Type", entry->Type);
        SetInt(*Table, "FK_AppID", entry->FK_AppID);
        SetInt(*Table, "AppVersionStart", static_cast<std::int32_t>(entry->VersionBegin));
        SetInt(*Table, "AppVersionEnd", static_cast<std::int32_t>(entry->VersionEnd));
        SetInt(*Table, "FK_GroupID", entry->FK_GroupID);
        SetInt(*Table, "GroupVersion", entry->GroupVersion);
        WriteOptional(*Table, "Selected", entry->Selected);
        SetInt(*Table, "FK_TextID", entry->FK_TextID);
        SetInt(*Table, "Offset", entry->Type == SegmentFunctionType ? entry->SegmentOffset : entry->Offset);
        SetInt(*Table, "ParCount", entry->ParCount);
        SetInt(*Table, "MaxCount", entry->MaxCount);
        SetInt(*Table, "DefaultLabelTextID", entry->DefaultLabelTextID);
        WriteOptional(*Table, "Changed", true);
        if (db::TField* kpt = OptionalColumn(*Table, "KPT")) {
            TKPTObject tree;
            entry->Selection.SaveToKPT(tree);
            SaveKPTToBlob(tree, *Table, *kpt);
        }
        const std::int64_t id = Table->PostAndReleaseKey(QStringLiteral("ID"));
        if (isNew)
            entry->ID = static_cast<std::int32_t>(id);
    });
    if (!written) {
        if (isNew)
            entry->ID = 0;
        return false;
    }
    if (TDefApplication* application = entry->Application())
        application->UpdateLastUpdate(entry->Modified);
    if (isNew && entry->OriginalID == 0) {
        entry->OriginalID = entry->ID;
        SaveRecord(entry);
    }
    if (SysDB && !SysDB->KeepStamps)
        entry->LinkEmbeddedApplication(*this);
    return true;
}

bool TTableAppGroups::DeleteRecord(TBaseListItem* record)
{
    auto* entry = static_cast<TDefAppGroup*>(record);
    return DeleteRows([&] {
        if (!Table->Locate(QStringLiteral("ID"), {entry->ID}))
            return false;
        Table->Delete();
        // Ids below 50 are codes, not texts.
        if (static_cast<std::uint32_t>(entry->FK_TextID) >= FirstOwnedTextID)
            DeleteOwnedText(entry->FK_TextID, entry);
        if (static_cast<std::uint32_t>(entry->DefaultLabelTextID) >= FirstOwnedTextID)
            DeleteOwnedText(entry->DefaultLabelTextID, entry);
        return true;
    });
}
