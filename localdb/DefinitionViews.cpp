/*
 * Keeps filtered, sorted views over the loaded tables: alarms by application and group, versions
 * by device, and entries by application and version. The alarm and version views are emptied and
 * refilled by Refresh. The entries view instead marks what it holds, unmarks what still belongs
 * and leaves the rest to EndRefresh, so that its own copies of embedded groups can be reused. The
 * Find methods walk what the view holds at that moment, so a changed filter field shows only after
 * a Refresh.
 */
#include "localdb/DefinitionViews.h"

#include "localdb/AppGroupsByApplication.h"
#include "localdb/BaseTableList.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "localdb/VersionsList.h"

#include <functional>
#include <memory>

namespace {

// The cast from the list's untyped pointer is unchecked, so the list must hold nothing but Record.
// The first match in list order wins; null when there is none.
template <typename Record>
Record* FirstOf(const rtl::TList& list, const std::function<bool(const Record&)>& match)
{
    for (int i = 0; i < list.Count(); ++i) {
        auto* record = static_cast<Record*>(list.Get(i));
        if (match(*record))
            return record;
    }
    return nullptr;
}

// Visits the rows of `appID` in `source`, in list order: through the list's index while a scope
// holds one, else by a scan.
template <typename Visit>
void ForEachRowOf(TBaseTableList* source, std::int32_t appID, Visit&& visit)
{
    if (!source)
        return;
    const auto* table = dynamic_cast<const TTableAppGroups*>(source);
    // The shared pointer keeps the index alive for the whole walk, even if the scope that made it
    // ends meanwhile.
    if (const std::shared_ptr<const TAppGroupsByApplication> index = table ? table->Index() : nullptr) {
        for (TDefAppGroup* group : index->Of(appID))
            visit(group);
        return;
    }
    for (int i = 0; i < source->Count(); ++i) {
        auto* group = static_cast<TDefAppGroup*>(source->Get(i));
        if (group->FK_AppID == appID)
            visit(group);
    }
}

} // namespace

TListAlarms::TListAlarms(TBaseTableList* source, std::int32_t appID, std::int32_t groupID)
    : TBaseDataSetList(source), AppID(appID), GroupID(groupID)
{
    // Needs AppID and GroupID set, which the initializer list has done. A later change to either
    // field takes effect with the next Refresh.
    Refresh();
}

void TListAlarms::Refresh()
{
    WithinUpdate([&] {
        Clear();
        for (int i = 0; Source && i < Source->Count(); ++i) {
            auto* alarm = static_cast<TDefAlarm*>(Source->Get(i));
            if (alarm->FK_AppID == AppID && alarm->FK_GroupID == GroupID)
                InsertSorted(alarm);
        }
    });
}

TDefAlarm* TListAlarms::FindByAlarmCode(std::uint16_t code) const
{
    if (TDefAlarm* alarm = FirstOf<TDefAlarm>(*this, [code](const TDefAlarm& a) { return a.AlarmCode == code; }))
        return alarm;
    // Callers that must tell a miss from a hit compare with this record, not with null.
    return SysDB->UnknownAlarm;
}

TListDeviceVersions::TListDeviceVersions(TBaseTableList* source, TDeviceRecord* device)
    : TBaseDataSetList(source), Device(device)
{
}

void TListDeviceVersions::Refresh()
{
    WithinUpdate([&] {
        Clear();
        if (!Device)
            return;
        // A refresh writes to the device record as well as to the view: it passes 0.0 first, then
        // the Modified value of the versions taken.
        Device->SetLatestVersionChange(0.0);
        // The device's ID serves as its type, compared in 16 bits, so it has to lie below 65536.
        const auto deviceType = static_cast<std::uint16_t>(Device->ID);
        const auto take = [&](TDeviceVersionRecord* version) {
            InsertSorted(version);
            Device->SetLatestVersionChange(version->Modified);
        };
        const auto* table = dynamic_cast<const TTableDeviceVersions*>(Source);
        // A null result means there is no index to use and leads to the scan; an empty one is a
        // full answer and ends the refresh.
        if (const std::vector<TDeviceVersionRecord*>* indexed = table ? table->IndexedVersionsOf(deviceType) : nullptr) {
            for (TDeviceVersionRecord* version : *indexed)
                take(version);
            return;
        }
        for (int i = 0; Source && i < Source->Count(); ++i) {
            auto* version = static_cast<TDeviceVersionRecord*>(Source->Get(i));
            if (version->DeviceType == deviceType)
                take(version);
        }
    });
}

TListAppGroups::TListAppGroups(TBaseTableList* source) : TBaseDataSetList(source)
{
    // Without SysDB both filters stay null and Refresh takes in nothing. Version is a borrowed
    // pointer, so the entry it points to must outlive its use here.
    if (SysDB) {
        SetApplication(SysDB->InvalidApplication);
        Version = SysDB->FallbackVersionEntry.get();
    }
}

TListAppGroups::~TListAppGroups()
{
    Clear();
    // Gives back the counted reference that SetApplication took.
    AssignListItem(Application, static_cast<TDefApplication*>(nullptr));
}

std::int32_t TListAppGroups::Compare(void* a, void* b)
{
    const auto* first = static_cast<const TDefAppGroup*>(a);
    const auto* second = static_cast<const TDefAppGroup*>(b);
    if (first->ID != second->ID)
        return static_cast<std::int32_t>(static_cast<std::int64_t>(first->ID) - second->ID);
    // The unsigned difference turns into a signed one: begins 100 and 200 give 4294967196, which
    // becomes -100 and sorts the first one earlier. This holds while begins are less than 2^31
    // apart.
    return static_cast<std::int32_t>(first->VersionBegin - second->VersionBegin);
}

TDefAppGroup* TListAppGroups::FindKey(std::int32_t id, std::uint32_t versionBegin) const
{
    return FirstOf<TDefAppGroup>(*this, [&](const TDefAppGroup& g) {
        return g.ID == id && g.VersionBegin == versionBegin;
    });
}

bool TListAppGroups::Marked(TDefAppGroup* item) const
{
    return RefreshList.IndexOf(item) >= 0;
}

void TListAppGroups::Unmark(TDefAppGroup* item)
{
    RefreshList.Remove(item);
}

void TListAppGroups::Refresh()
{
    // The order of the three passes matters: own rows come first because the embedded pass looks
    // for embedding entries and overriding rows among them, and the selection filter comes last.
    BeginRefresh();
    try {
        if (Version && Application) {
            const std::uint32_t version = Version->Version;
            // Direct groups of the application.
            ForEachRowOf(Source, Application->ID, [&](TDefAppGroup* group) {
                // AllVersions widens the own rows only; embedded groups follow the rule of their
                // embedding entry.
                if (!AllVersions && !group->IsForVersion(version))
                    return;
                if (FindKey(group->ID, group->VersionBegin))
                    Unmark(group); // a copy under the same key stays marked
                else
                    InsertSorted(group);
            });
            // Groups that embedded applications pull in; items inserted meanwhile are visited too.
            for (int k = 0; k < Count(); ++k) {
                // A copy that sorts before this entry pushes it one place on, so it can be met
                // twice. That does no harm, as the second visit finds its copies by key. Copies
                // are never type 4, so embedding goes one level deep.
                auto* embedding = static_cast<TDefAppGroup*>(Get(k));
                if (embedding->Type != 4 || Marked(embedding) || !embedding->EmbeddedApplication)
                    continue;
                // Rule 2 keeps the group's own range. Rule 1 uses the embedding's range and leaves
                // out type 0. Another value is a version the group must be valid for: with rule 7
                // and an embedding for 100 to 200, a group valid from 5 to 9 is taken and shown as
                // 100 to 200.
                const std::int32_t rule = embedding->GroupVersion;
                ForEachRowOf(Source, embedding->EmbeddedApplication->ID, [&](TDefAppGroup* group) {
                    const std::uint32_t rangeBegin = rule == 2 ? group->VersionBegin : embedding->VersionBegin;
                    const std::uint32_t rangeEnd = rule == 2 ? group->VersionEnd : embedding->VersionEnd;
                    if (!(group->Type == 0 || group->Type == 1 || group->Type == 5) || (rule == 1 && group->Type == 0))
                        return;
                    if (rule != 1 && rule != 2 && !group->IsForVersion(static_cast<std::uint32_t>(rule)))
                        return;
                    // An entry of the application itself overrides the embedded group of the same
                    // OriginalID, provided that one entry is valid at both ends of the range. For
                    // 150 to 200, an own entry from 100 to 300 does so, one from 100 to 170 does
                    // not.
                    const bool already = FirstOf<TDefAppGroup>(*this, [&](const TDefAppGroup& p) {
                        return p.FK_AppID == Application->ID && p.OriginalID == group->OriginalID &&
                               p.IsForVersion(rangeBegin) && p.IsForVersion(rangeEnd);
                    }) != nullptr;
                    if (already)
                        return;
                    TDefAppGroup* copy = FindKey(group->ID, rangeBegin);
                    if (copy) {
                        Unmark(copy);
                    } else {
                        copy = new TDefAppGroup;
                        // The sort key, ID and VersionBegin, must be in place before InsertSorted,
                        // which orders by it.
                        copy->ID = group->ID;
                        copy->VersionBegin = rangeBegin;
                        copy->VersionEnd = rangeEnd;
                        InsertSorted(copy);
                    }
                    copy->Assign(*group);
                    copy->SetEmbeddedApplication(embedding->EmbeddedApplication);
                    copy->SetSource(group);
                    // Set after Assign so that the source's range and group version do not stand.
                    // VersionBegin ends as the value the copy was sorted by, which keeps the list
                    // in order.
                    copy->VersionBegin = rangeBegin;
                    copy->VersionEnd = rangeEnd;
                    copy->GroupVersion = rule;
                    // Top-level groups of the embedded application hang under the embedding entry;
                    // deeper ones keep their own parent.
                    if (copy->ParentID == 0)
                        copy->ParentID = embedding->OriginalID;
                });
            }
            // Marking unselected entries earlier would make the embedded pass skip them, whereas
            // now an unselected embedding entry still pulls in its groups. The Marked test avoids
            // adding an item twice.
            if (!IncludeUnselected)
                for (int i = 0; i < Count(); ++i)
                    if (!static_cast<TDefAppGroup*>(Get(i))->Selected && !Marked(static_cast<TDefAppGroup*>(Get(i))))
                        RefreshList.Add(Get(i));
        }
    } catch (...) {
        // BeginRefresh needs its EndRefresh on failure too, before the exception goes on to the
        // caller.
        EndRefresh();
        throw;
    }
    EndRefresh();
}

void TListAppGroups::SourceItemChanged(TBaseListItem* record, bool deleted)
{
    // Handles the changed row alone; copies made from it are brought up to date by the next
    // Refresh.
    auto* group = static_cast<TDefAppGroup*>(record);
    const bool belongs = !deleted && Application && group->FK_AppID == Application->ID &&
                         (!Version || group->IsForVersion(Version->Version));
    const bool held = IndexOf(group) >= 0;
    if (belongs && !held)
        InsertSorted(group);
    else if (!belongs && held)
        Remove(group);
}

void TListAppGroups::SetApplication(TDefApplication* application)
{
    // Does not refresh, unlike the two filter setters below, so the caller has to.
    AssignListItem(Application, application);
}

void TListAppGroups::SetAllVersions(bool value)
{
    if (value == AllVersions)
        return;
    AllVersions = value;
    Refresh();
}

void TListAppGroups::SetIncludeUnselected(bool value)
{
    if (value == IncludeUnselected)
        return;
    IncludeUnselected = value;
    Refresh();
}

TDefAppGroup* TListAppGroups::GetItem(int index) const
{
    return static_cast<TDefAppGroup*>(Get(index));
}

TDefAppGroup* TListAppGroups::FindSegmentFunction(std::uint16_t number) const
{
    return FirstOf<TDefAppGroup>(*this, [number](const TDefAppGroup& g) {
        return g.Type == 5 && g.SegmentOffset == number;
    });
}

TDefAppGroup* TListAppGroups::FindByGroupID(std::int32_t groupID) const
{
    // A group can have several entries, for instance with AllVersions; this gives the one with the
    // lowest ID, then the earliest begin.
    return FirstOf<TDefAppGroup>(*this, [groupID](const TDefAppGroup& g) { return g.FK_GroupID == groupID; });
}

TDefAppGroup* TListAppGroups::FindByGroupIDAndVersion(std::int32_t groupID, const std::uint32_t* version) const
{
    if (!version)
        return nullptr;
    return FirstOf<TDefAppGroup>(*this, [&](const TDefAppGroup& g) {
        return g.FK_GroupID == groupID && g.IsForVersion(*version);
    });
}

TDefAppGroup* TListAppGroups::FindByGroupAndSegment(std::int32_t groupID, std::uint16_t number) const
{
    // Group 0 with a number asks for a segment function, whatever group its entry links: (0, 12)
    // finds function 12, while (40, 12) needs both values to match.
    if (groupID == 0 && number != 0)
        return FindSegmentFunction(number);
    return FirstOf<TDefAppGroup>(*this, [&](const TDefAppGroup& g) {
        return g.FK_GroupID == groupID && g.SegmentOffset == number;
    });
}

std::uint16_t TListAppGroups::GetSegmentFunction(std::int32_t groupID) const
{
    const TDefAppGroup* group = FindByGroupID(groupID);
    // 0 stands for none. Only the group's first entry is looked at.
    return group && group->Type == 5 ? group->SegmentOffset : 0;
}

std::unique_ptr<TListAppGroups> CreateListAppGroups(TBaseTableList* appGroups)
{
    return std::make_unique<TListAppGroups>(appGroups);
}
