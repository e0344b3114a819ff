#include "client/ScadaGroupsList.h"

#include "client/ClientCore.h"
#include "client/ServerHandlerParameters.h"
#include "client/VuskSessionServices.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"

TScadaGroupItem::TScadaGroupItem(TScadaGroupsList* owner) : TImplScadaGroupItem(owner) {}

TScadaGroupsList* TScadaGroupItem::GetGroupsList() const
{
    return static_cast<TScadaGroupsList*>(GetOwnerList());
}

TScadaGroupItem* TScadaGroupsList::CreateItem()
{
    return new TScadaGroupItem(this);
}

void TScadaGroupsList::Changed()
{
    TImplScadaGroupsList::Changed();
    IVuskSessionServices* session = Handler ? SessionServicesOf(Handler->Connection) : nullptr;
    NotifyClientEvent(session ? session->GetConnectionID() : 0, IClientCore::ServerChannel,
                      IClientCore::GroupsChangedCode, static_cast<std::intptr_t>(Terminal));
}

TScadaGroupItem* TScadaGroupsList::AddGroupFromDefinition(std::uint32_t groupId, std::uint32_t groupDefId)
{
    TBaseListItem* appGroup = AppGroups ? AppGroups->FindByGroupID(groupDefId) : nullptr;
    if (!appGroup)
        return nullptr;
    TScadaGroupItem* group = Typed(GetOrAddGroup(groupId));
    if (!group)
        return nullptr;
    group->GroupDefID = groupDefId;
    group->SetAppGroup(appGroup);
    const TDefAppGroupFields fields = AppGroupFields(*appGroup);
    const std::uint16_t segment = fields.Type == TDefAppGroupFields::SegmentFunctionType ? fields.Offset : 0;
    group->IndexWord = (std::uint32_t(segment) << 16) | (group->IndexWord & 0xFFFF);
    if (segment != 0)
        group->SFVersion = GetSegmentFunction(segment).DefinitionVersion;
    return group;
}
