#include "client/DefinitionSyncPass.h"

#include "client/BaseDeviceData.h"
#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "client/TerminalsList.h"
#include "foundation/DefinitionsServices.h"

#include <algorithm>

namespace {

// The report's texts: a headline, and for user level 50 the counts.
constexpr std::int32_t UpdatedTextID = 3670;
constexpr std::int32_t CountUpdatedTextID = 3671;
constexpr std::int32_t CountAddedTextID = 3672;
constexpr std::int32_t CountDeletedTextID = 3673;

constexpr std::uint16_t GroupAtOffsetType = 0;

void FillAppGroup(TParDefAppGroupRecord& record, const TDefSyncAppGroup& row)
{
    const bool segment = row.Type == TDefAppGroupFields::SegmentFunctionType;
    record.AppVersionStart = row.AppVersionStart;
    record.AppVersionEnd = row.AppVersionEnd;
    record.Created = row.Created;
    record.Modified = row.Modified;
    record.SegmentFunction = segment ? row.SegmentFunction : 0;
    record.Offset = segment ? 0 : row.Offset;
    record.ParCount = segment ? 0 : row.ParCount;
    // Version 1 of a group is what servers know as version 0.
    record.GroupVersion = row.GroupVersion == 1 ? 0 : row.GroupVersion;
}

void FillGroupDefinition(TParDefGroupRecord& record, const TDefSyncGroup& group)
{
    record.DefStamp = group.Stamp;
    record.ClearItems();
    for (const TDefSyncParameter& p : group.Parameters) {
        const TVersionRange versions{p.VersionBegin, p.VersionEnd};
        // Strategy parameters carry no value type of their own.
        if ((p.Class & 2) != 0)
            record.AddItem(0, versions, p.ParID, p.PN, p.Mask, 0, 1.0, 0);
        else
            record.AddItem(0, versions, p.ParID, p.PN, p.Mask, p.Typedef, p.Factor, DefinitionEntryFlags(p));
    }
}

// The list takes a new record only when it accepts the add; a refused one is freed here.
bool AddNewRecord(TDBNotificationList& list, TDBRecord* record)
{
    record->AddRef();
    list.AddRecord(record);
    const bool taken = record->RefCount > 1;
    record->Release();
    return taken;
}

// The entry a list keeps for a record.
const void* EntryOf(const TDBRecord* record)
{
    return static_cast<const rtl::TObject*>(record);
}

// Counts a record the list already held: ID 0 still makes a new record on the server.
void CountPost(bool accepted, bool isNew, TDefinitionSyncCounts& counts)
{
    if (!accepted)
        return;
    if (isNew)
        ++counts.Added;
    else
        ++counts.Updated;
}

} // namespace

TDefinitionSyncCounts& TDefinitionSyncCounts::operator+=(const TDefinitionSyncCounts& other)
{
    Updated += other.Updated;
    Added += other.Added;
    Deleted += other.Deleted;
    return *this;
}

std::uint16_t DefinitionEntryFlags(const TDefSyncParameter& parameter)
{
    const auto options = static_cast<std::uint8_t>(parameter.Options);
    std::uint16_t flags = 0;
    if ((options & 4) != 0)
        flags |= 1;
    if ((options & 8) != 0)
        flags |= 2;
    if ((options & 2) != 0)
        flags |= 4;
    if ((parameter.Class & 1) == 0)
        flags |= 8;
    return flags;
}

QString DefinitionSyncReport(const TDefinitionSyncCounts& counts, std::int32_t userLevel)
{
    QString text = ClientText(UpdatedTextID);
    if (userLevel != 50)
        return text;
    const auto append = [&text](int count, std::int32_t textId) {
        if (count != 0)
            text += QLatin1Char(' ') + ClientText(textId).arg(count);
    };
    append(counts.Updated, CountUpdatedTextID);
    append(counts.Added, CountAddedTextID);
    append(counts.Deleted, CountDeletedTextID);
    return text;
}

TDefinitionSyncPass::TDefinitionSyncPass(const TDefinitionsServices& definitions, const TTerminalsList& terminals,
                                         TParDefAppGroupsList& appGroups, TParDefinitionList& groups, bool forced)
    : Definitions(definitions), Terminals(terminals), AppGroups(appGroups), Groups(groups), Forced(forced)
{
}

TDefinitionSyncCounts TDefinitionSyncPass::Run()
{
    CollectApplicationTypes();
    TDefinitionSyncCounts counts = SyncApplicationGroups();
    counts += SyncGroupDefinitions();
    return counts;
}

void TDefinitionSyncPass::CollectApplicationTypes()
{
    for (int i = 0; i < Terminals.Count(); ++i) {
        const TExTerminalDevice* entry = Terminals.EntryAt(i);
        const TBaseDeviceData* data = entry ? entry->GetData() : nullptr;
        if (data && std::find(ApplicationTypes.begin(), ApplicationTypes.end(), data->Word2) == ApplicationTypes.end())
            ApplicationTypes.push_back(data->Word2);
    }
}

void TDefinitionSyncPass::AddGroupID(std::uint32_t groupID)
{
    if (KnownGroupIDs.insert(groupID).second)
        GroupIDs.push_back(groupID);
}

// ---- application groups ----

TDefinitionSyncCounts TDefinitionSyncPass::SyncApplicationGroups()
{
    TDefinitionSyncCounts counts;
    AppGroups.BeginBatch();
    try {
        for (const std::uint16_t type : ApplicationTypes)
            SyncApplication(type, counts);
        if (Forced)
            DeleteUnmatched(counts);
        else
            AppGroups.RefreshList.Clear();
    } catch (...) {
        // What was collected still goes out; every record not deleted stays, as on the server.
        AppGroups.RefreshList.Clear();
        AppGroups.CommitBatch();
        throw;
    }
    return AppGroups.CommitBatch() ? counts : TDefinitionSyncCounts{};
}

void TDefinitionSyncPass::SyncApplication(std::uint16_t type, TDefinitionSyncCounts& counts)
{
    const TDefSyncApplication application = Definitions.SyncApplication(type);
    double serverNewest = 0;
    for (int i = 0; i < AppGroups.Count(); ++i) {
        const auto* record = static_cast<const TParDefAppGroupRecord*>(AppGroups.RecordAt(i));
        if (record->ApplicationID == application.AT)
            serverNewest = std::max(serverNewest, record->Modified);
    }
    for (const TDefSyncAppGroup& row : application.Groups) {
        if (row.Type != GroupAtOffsetType && row.Type != TDefAppGroupFields::SegmentFunctionType)
            continue;
        // Also for rows that turn out to be current: their group definitions may not be.
        AddGroupID(row.FK_GroupID);
        SyncApplicationGroup(application.AT, row, serverNewest, counts);
    }
}

void TDefinitionSyncPass::SyncApplicationGroup(std::uint16_t appType, const TDefSyncAppGroup& row,
                                               double serverNewest, TDefinitionSyncCounts& counts)
{
    TParDefAppGroupRecord* record = AppGroups.FindByKey(appType, row.FK_GroupID, row.AppVersionStart,
                                                        row.AppVersionEnd, row.Offset, row.SegmentFunction);
    if (record) {
        // A second local row with the key of a record this pass added: the first one stands.
        if (Created.contains(EntryOf(record)))
            return;
        Matched.insert(EntryOf(record));
        if (!Forced && record->Modified >= row.Modified)
            return;
        const bool isNew = record->ID == 0;
        FillAppGroup(*record, row);
        CountPost(AppGroups.UpdateRecord(record), isNew, counts);
        return;
    }
    if (!Forced && row.Modified < serverNewest)
        return;
    auto* fresh = new TParDefAppGroupRecord();
    fresh->ApplicationID = appType;
    fresh->GroupID = row.FK_GroupID;
    FillAppGroup(*fresh, row);
    if (AddNewRecord(AppGroups, fresh)) {
        Created.insert(EntryOf(fresh));
        ++counts.Added;
    }
}

void TDefinitionSyncPass::DeleteUnmatched(TDefinitionSyncCounts& counts)
{
    // The deferred-removal list keeps, in its order, the unmatched records of other application
    // types (they drop out of the local copy only); those of the terminals' types are deleted.
    rtl::TList& deferred = AppGroups.RefreshList;
    std::vector<TParDefAppGroupRecord*> doomed;
    int kept = 0;
    for (int i = 0; i < deferred.Count(); ++i) {
        void* entry = deferred.Get(i);
        if (Matched.contains(entry))
            continue;
        auto* record = static_cast<TParDefAppGroupRecord*>(static_cast<TDBRecord*>(static_cast<rtl::TObject*>(entry)));
        if (std::find(ApplicationTypes.begin(), ApplicationTypes.end(), record->ApplicationID) != ApplicationTypes.end())
            doomed.push_back(record);
        else
            deferred.Put(kept++, entry);
    }
    deferred.SetCount(kept);
    for (TParDefAppGroupRecord* record : doomed)
        if (AppGroups.DeleteRecord(record))
            ++counts.Deleted;
}

// ---- group definitions ----

TDefinitionSyncCounts TDefinitionSyncPass::SyncGroupDefinitions()
{
    TDefinitionSyncCounts counts;
    Groups.BeginBatch();
    try {
        for (const std::uint32_t groupID : GroupIDs)
            SyncGroupDefinition(groupID, counts);
    } catch (...) {
        Groups.RefreshList.Clear();
        Groups.CommitBatch();
        throw;
    }
    // This table is only ever added to: nothing drops out of the local copy either.
    Groups.RefreshList.Clear();
    return Groups.CommitBatch() ? counts : TDefinitionSyncCounts{};
}

void TDefinitionSyncPass::SyncGroupDefinition(std::uint32_t groupID, TDefinitionSyncCounts& counts)
{
    const std::optional<TDefSyncGroup> group = Definitions.SyncGroup(groupID);
    if (!group || group->Parameters.empty())
        return;
    TParDefGroupRecord* record = Groups.FindByID(static_cast<std::int32_t>(groupID));
    if (record) {
        if (!Forced && !(group->Stamp > record->DefStamp))
            return;
        const bool isNew = record->ID == 0;
        FillGroupDefinition(*record, *group);
        CountPost(Groups.UpdateRecord(record), isNew, counts);
        return;
    }
    auto* fresh = new TParDefGroupRecord();
    FillGroupDefinition(*fresh, *group);
    fresh->ID = static_cast<std::int32_t>(groupID);
    if (AddNewRecord(Groups, fresh))
        ++counts.Added;
}
