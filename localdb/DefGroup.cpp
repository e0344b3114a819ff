/*
 * Keeps a group definition in step with its parameters and its application. A group built while
 * SysDB holds parameters owns a view on them and listens to it; when the view changes and the
 * group has no versions yet, it derives them from the parameters, then saves itself or, during
 * loading, notes a stamp instead. Update times travel upwards from group to application. An
 * include entry makes its own kind of view, fixed to one version of another group.
 */
#include "localdb/DefGroup.h"

#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "model/KPTObject.h"

#include <algorithm>

TDefGroup::TDefGroup()
{
    if (SysDB && SysDB->Parameters) {
        Parameters = std::make_unique<TListParameters>(SysDB->Parameters.get());
        WatchParameters(true);
    }
}

TDefGroup::~TDefGroup()
{
    // Left to member destruction, the view would outlive Versions, which the group's notification
    // handler uses.
    Parameters.reset();
    AssignListItem(Application, static_cast<TDefApplication*>(nullptr));
}

void TDefGroup::WatchParameters(bool watch)
{
    if (!Parameters)
        return;
    // Unregistering first keeps a repeated call from registering the group twice.
    Parameters->UnregisterOwner(this);
    if (watch)
        Parameters->RegisterNotify(TListNotifyMethod(this, &TDefGroup::ParametersChanged));
}

void TDefGroup::SetGroupID(std::int32_t id)
{
    ID = id;
    if (Parameters) {
        Parameters->GroupID = static_cast<std::uint32_t>(id);
        Parameters->Refresh();
    }
}

void TDefGroup::SetAppID(std::int32_t id)
{
    // The same id is looked up again as long as no application is linked.
    if (id == FK_AppID && Application)
        return;
    FK_AppID = id;
    AssignListItem(Application, static_cast<TDefApplication*>(SysDB->Applications->FindByID(id)));
}

void TDefGroup::UpdateLastUpdate(rtl::TDateTime time)
{
    if (time <= LastUpdate)
        return;
    LastUpdate = time;
    // A group that is not in the list of groups raises its own time only.
    if (Application && SysDB && SysDB->Groups->IndexOf(this) >= 0)
        Application->UpdateLastUpdate(time);
}

std::uint32_t TDefGroup::GetMappedVersion(std::uint32_t version)
{
    return Versions.MapVersion(version);
}

void TDefGroup::RebuildVersions()
{
    if (!Parameters)
        return;
    for (int i = 0; i < Parameters->Count(); ++i) {
        const auto* parameter = static_cast<const TDefParameter*>(Parameters->Get(i));
        if (TVersionEntry* entry = Versions.AddVersion(parameter->VersionBegin))
            entry->Created = parameter->Created;
    }
}

void TDefGroup::ParametersChanged(TNotificationList*)
{
    if (Versions.Count() != 0 || !Parameters || Parameters->Count() == 0)
        return;
    RebuildVersions();
    if (SysDB && SysDB->LoadingLists()) {
        // Opening the definitions writes nothing: the versions stay in memory until the group is
        // saved, and an export writes the group as this save would have.
        UnsavedVersionsStamp = SysDB->KeepStamps ? Modified : rtl::Now();
        return;
    }
    // Only a group whose owner is a table saves itself; elsewhere the rebuilt versions stay in
    // memory.
    if (dynamic_cast<TBaseTableList*>(static_cast<TNotificationList*>(Owner)))
        Save();
}

QByteArray TDefGroup::StoredVersions() const
{
    TKPTObject tree;
    Versions.SaveToKPT(tree);
    return tree.SaveToBytes();
}

rtl::TDateTime GetLatestChangeStamp(const TDefGroup& group)
{
    return std::max(group.Modified, group.LastUpdate);
}

rtl::TDateTime GetLinkedRecordStamp(const TDefGroup& group)
{
    return group.Parameters ? group.Parameters->NewestDefStamp : 0.0;
}


TDefIncludeGroup::TDefIncludeGroup() = default;
TDefIncludeGroup::~TDefIncludeGroup() = default;

TListParameters* TDefIncludeGroup::GetParameterList()
{
    // Group and version are set before the refresh that applies them; later changes to the entry
    // do not reach a view already made.
    if (!view && SysDB && SysDB->Parameters) {
        view = std::make_unique<TListParameters>(SysDB->Parameters.get());
        view->GroupID = static_cast<std::uint32_t>(IncludedGroupID);
        view->Version = IncludedVersion;
        view->Refresh();
    }
    return view.get();
}

void TTableIncludeGroups::Load()
{
    WithinUpdate([&] {
        Clear();
        auto* entry = new TDefIncludeGroup;
        entry->ID = 1;
        // The high word is the version times 100: 0x0071 is 113, so 1.13. The end is the largest
        // 32-bit value, which leaves the range open.
        entry->VersionBegin = 0x00710000;
        entry->VersionEnd = 0xFFFFFFFF;
        entry->IncludingGroupID = 270;
        entry->IncludedGroupID = 269;
        entry->IncludedVersion = 0x00640000;
        InsertSorted(entry);
    });
}
