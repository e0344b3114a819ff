#include "localdb/DefParameter.h"

#include "localdb/DefGroup.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/ListParameters.h"
#include "localdb/SysDB.h"

TDefParameter::~TDefParameter()
{
    SetGroup(nullptr);
    SetSystemUnit(nullptr);
    SetViewUnit(nullptr);
    SetQuantity(nullptr);
}

void TDefParameter::SetGroup(TDefGroup* group)
{
    AssignListItem(Group, group);
}

void TDefParameter::SetSystemUnit(TDefUnit* unit)
{
    AssignListItem(SystemUnit, unit);
}

void TDefParameter::SetViewUnit(TDefUnit* unit)
{
    AssignListItem(ViewUnit, unit);
}

void TDefParameter::SetQuantity(TDefQuantity* quantity)
{
    AssignListItem(Quantity, quantity);
}

TDefParameter* FindDefParameter(std::int32_t groupID, std::uint32_t parID, std::int32_t* count)
{
    auto* group = static_cast<TDefGroup*>(SysDB->Groups->FindByID(groupID));
    if (!group || !group->Parameters)
        return SysDB->UnknownParameter;
    return group->Parameters->FindByParID(parID, count);
}
