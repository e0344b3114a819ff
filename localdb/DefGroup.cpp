#include "localdb/DefGroup.h"

#include "localdb/DefApplication.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"

TDefGroup::TDefGroup() = default;

TDefGroup::~TDefGroup()
{
    Parameters.reset();
    AssignListItem(Application, static_cast<TDefApplication*>(nullptr));
}


TDefIncludeGroup::TDefIncludeGroup() = default;
TDefIncludeGroup::~TDefIncludeGroup() = default;

TListParameters* TDefIncludeGroup::ParameterList()
{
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
        entry->VersionBegin = 0x00710000;
        entry->VersionEnd = 0xFFFFFFFF;
        entry->IncludingGroupID = 270;
        entry->IncludedGroupID = 269;
        entry->IncludedVersion = 0x00640000;
        InsertSorted(entry);
    });
}
