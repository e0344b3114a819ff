/*
 * Returns a group's application only when it differs from both the one in the grid's Source and
 * SysDB's InvalidApplication.
 */
#include "defeditor/form/AppGroupOwner.h"

#include "defeditor/model/AppGroupsInfoList.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "localdb/DefinitionViews.h"
#include "localdb/SysDB.h"

const TDefApplication* OwnerApplication(const TDefAppGroup& group, const TAppGroupsInfoList& model)
{
    const TDefApplication* owner = group.Application();
    // Without a Source nothing counts as shown.
    const TDefApplication* shown = model.Source ? model.Source->Application : nullptr;
    return owner && owner != shown && owner != SysDB->InvalidApplication ? owner : nullptr;
}
