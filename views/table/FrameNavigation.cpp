// Opening related tables from a cell: the parent group, the child groups, the groups a generic
// group is related to (all, or those of one segment function) and the group behind a strategy,
// each in a new table view that the host makes from a group drag object.
#include "views/table/FrameViewTable2.h"

#include "client/GroupsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "views/editor/StrategyImplFinder.h"
#include "views/table/TableDefinitions.h"

#include <QAction>

namespace {

constexpr unsigned WM_OPEN_CONTENT = sys::WM_APP + 536;
constexpr sys::LParam TableViewID = 202;

} // namespace

void TFrameViewTable2::OpenNewView(sys::TDragObject* content, sys::LParam viewId)
{
    if (FUIHost)
        FUIHost->SetCaptureControl(nullptr);
    SendToParent(WM_OPEN_CONTENT, reinterpret_cast<sys::WParam>(content), viewId);
}

TScadaGroupDragObject& TFrameViewTable2::NewGroupDragObject()
{
    FGroupDragObject = std::make_unique<TScadaGroupDragObject>(FUIHost);
    FGroupDragObject->Session = Session();
    return *FGroupDragObject;
}

TImplScadaGroupItem* TFrameViewTable2::ClickedGroup()
{
    if (!FActiveGrid)
        return nullptr;
    TCellInfo cell;
    GetCellInfo(FActiveGrid, FActiveGrid->PopupCell.X, FActiveGrid->PopupCell.Y, cell);
    return cell.GroupRecord ? cell.GroupRecord->GetGroup() : nullptr;
}

void TFrameViewTable2::ShowNewTableWithScadaGroup(TImplScadaGroupItem* group)
{
    TScadaGroupDragObject& object = NewGroupDragObject();
    if (!group)
        return;
    object.Groups.emplace_back(static_cast<TScadaGroupItem*>(group));
    OpenNewView(&object, TableViewID);
}

void TFrameViewTable2::mnuToParentSG1Click()
{
    TImplScadaGroupItem* group = ClickedGroup();
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    if (list)
        ShowNewTableWithScadaGroup(list->FindGroup(group->ParentGroupID));
}

void TFrameViewTable2::ShowNewTableChildSG(TImplScadaGroupItem* group)
{
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    if (!list)
        return;
    TScadaGroupDragObject& object = NewGroupDragObject();
    for (int i = 0; i < list->Count(); ++i)
        if (TImplScadaGroupItem* child = list->GetGroup(i); child && child->ParentGroupID == group->GroupID())
            object.Groups.emplace_back(static_cast<TScadaGroupItem*>(child));
    OpenNewView(&object, TableViewID);
}

void TFrameViewTable2::ShowNewTableSGWithThisSG(TImplScadaGroupItem* group, std::uint16_t segmentFunction)
{
    if (!group)
        return;
    TScadaGroupDragObject& object = NewGroupDragObject();
    std::int32_t cursor = -1;
    TImplScadaGroupItem* related = nullptr;
    const TDefParameter* def = nullptr;
    while (group->FindRelatedParameter(related, def, cursor))
        if (segmentFunction == 0 || related->SegmentFunction() == segmentFunction)
            object.Groups.emplace_back(static_cast<TScadaGroupItem*>(related));
    OpenNewView(&object, TableViewID);
}

void TFrameViewTable2::mnuOpenPerSFClick(QAction* sender)
{
    ShowNewTableSGWithThisSG(ClickedGroup(), sender ? static_cast<std::uint16_t>(sender->property("Tag").toUInt()) : 0);
}

void TFrameViewTable2::mnuToZuzudEdirDetails1Click()
{
    if (!FActiveGrid)
        return;
    TCellInfo cell;
    GetCellInfo(FActiveGrid, FActiveGrid->PopupCell.X, FActiveGrid->PopupCell.Y, cell);
    if (!cell.HasButton || !(cell.LinkFlags & lfStrategy) || !cell.LinkImpl)
        return;
    TScadaGroupDragObject& object = NewGroupDragObject();
    // The strategy group: that of the strategy a strategy-user belongs to, or the strategy's own.
    const TScadaGroupImpl* strategy = nullptr;
    if (table::IsStrategyUserImpl(cell.LinkImpl))
        strategy = FindStrategyImpl(cell.LinkImpl);
    else if (table::IsStrategyImpl(cell.LinkImpl))
        strategy = cell.LinkImpl;
    const TImplScadaGroupItem* strategyGroup = strategy ? strategy->GetGroup() : nullptr;
    TVuskClient* session = Session();
    if (strategyGroup && session && session->ParametersClient)
        if (TScadaGroupItem* found =
                session->ParametersClient->FindGroupByIndex(strategyGroup->Terminal, strategyGroup->IndexWord))
            object.Groups.emplace_back(found);
    OpenNewView(&object, TableViewID);
}
