// The definitions database as the source of the servers' copies of the definitions.

#include "localdb/SysDB.h"

#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/DefinitionViews.h"
#include "localdb/ListParameters.h"

namespace {

TDefSyncAppGroup SyncRow(const TDefAppGroup& group)
{
    TDefSyncAppGroup row;
    row.Created = group.Created;
    row.Modified = group.Modified;
    row.AppVersionStart = group.VersionBegin;
    row.AppVersionEnd = group.VersionEnd;
    row.Type = group.Type;
    row.FK_GroupID = static_cast<std::uint32_t>(group.FK_GroupID);
    row.GroupVersion = static_cast<std::uint32_t>(group.GroupVersion);
    row.ParCount = group.ParCount;
    row.Offset = group.Offset;
    row.SegmentFunction = group.SegmentOffset;
    return row;
}

TDefSyncParameter SyncParameter(const TDefParameter& parameter)
{
    TDefSyncParameter entry;
    entry.VersionBegin = parameter.VersionBegin;
    entry.VersionEnd = parameter.VersionEnd;
    entry.ParID = parameter.ParID;
    entry.PN = parameter.PN;
    entry.Mask = parameter.Mask;
    entry.Typedef = parameter.Typedef;
    entry.Class = parameter.Class;
    entry.Options = parameter.Options;
    entry.Factor = parameter.Factor;
    return entry;
}

} // namespace

TDefSyncApplication TSysDB::SyncApplication(std::uint16_t type) const
{
    TDefApplication* application = ::FindApplicationByType(static_cast<std::int32_t>(type));
    TDefSyncApplication result;
    if (!application)
        return result;
    result.AT = static_cast<std::uint16_t>(application->AT);
    const std::unique_ptr<TListAppGroups> view = ::CreateListAppGroups(AppGroups.get());
    view->SetAllVersions(true);
    view->SetApplication(application);
    view->Refresh();
    result.Groups.reserve(static_cast<std::size_t>(view->Count()));
    for (int i = 0; i < view->Count(); ++i)
        result.Groups.push_back(SyncRow(*view->GetItem(i)));
    return result;
}

std::optional<TDefSyncGroup> TSysDB::SyncGroup(std::uint32_t groupID) const
{
    auto* group = dynamic_cast<TDefGroup*>(Groups->FindByID(static_cast<std::int32_t>(groupID)));
    if (!group)
        return std::nullopt;
    TDefSyncGroup result;
    result.Stamp = GetLinkedRecordStamp(*group);
    if (const TListParameters* parameters = group->Parameters.get()) {
        result.Parameters.reserve(static_cast<std::size_t>(parameters->Count()));
        for (int i = 0; i < parameters->Count(); ++i)
            result.Parameters.push_back(SyncParameter(*static_cast<const TDefParameter*>(parameters->Get(i))));
    }
    return result;
}
