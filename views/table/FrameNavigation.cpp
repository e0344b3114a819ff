// Opening related tables from a cell: the parent group, the child groups, the groups a generic
// group is related to (all, or those of one segment function) and the group behind a strategy,
// each in a new table view that the host makes from a group drag object.
#include "views/table/FrameViewTable2.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/GroupsPerFormExList.h"
#include "client/ImplScadaGroupsList.h"
#include "client/LinkByValueList.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/editor/StrategyImplFinder.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"

#include <QAction>

#include <tuple>

using bkv::controls::grids::TBrakvelCustomGrid;
using bkv::parvalue::TParValue3;

namespace {

constexpr unsigned WM_OPEN_CONTENT = sys::WM_APP + 536;
constexpr sys::LParam TableViewID = 202;
constexpr std::int32_t ParameterNotFoundTextID = 2436;
// The parameter of a strategy group that refers to the parameter the strategy drives.
constexpr std::uint16_t StrategyTargetPN = 90;

} // namespace

// The parent gets the drag object as a bare pointer. Ownership stays with this frame, in
// FGroupDragObject or FParameterDragObject, so the object lives on after the message until the
// next one of its kind takes its place.
void TFrameViewTable2::OpenNewView(sys::TDragObject* content, sys::LParam viewId)
{
    // The capture is given up before the message goes out, so that no control of this window still
    // holds it while the host makes the new view.
    if (FUIHost)
        FUIHost->SetCaptureControl(nullptr);
    SendToParent(WM_OPEN_CONTENT, reinterpret_cast<sys::WParam>(content), viewId);
}

// Destroys the group drag object of the previous call, so a reference kept from an earlier call is
// dead after this one. The session is set here because the callers fill in just the groups.
TScadaGroupDragObject& TFrameViewTable2::NewGroupDragObject()
{
    FGroupDragObject = std::make_unique<TScadaGroupDragObject>(FUIHost);
    FGroupDragObject->Session = Session();
    return *FGroupDragObject;
}

// Works from the active grid's PopupCell and not from its selection. The result is null when no
// grid is active or the cell has no group record, and the menu handlers pass that null on to
// methods that check for it.
TImplScadaGroupItem* TFrameViewTable2::ClickedGroup()
{
    if (!FActiveGrid)
        return nullptr;
    TCellInfo cell;
    GetCellInfo(FActiveGrid, FActiveGrid->PopupCell.X, FActiveGrid->PopupCell.Y, cell);
    return cell.GroupRecord ? cell.GroupRecord->GetGroup() : nullptr;
}

// A null group, as when the parent's ID is not found, ends here without a message to the host.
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

// Takes direct children only: a child's own children stay out. A group without children still
// opens a view, with no groups in the object.
void TFrameViewTable2::ShowNewTableChildSG(TImplScadaGroupItem* group)
{
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    if (!list)
        return;
    TScadaGroupDragObject& object = NewGroupDragObject();
    // Children are known by their ParentGroupID alone, so the whole list is walked. With groups 7
    // (parent 3), 8 (parent 7) and 9 (parent 3), a click on group 3 collects 7 and 9.
    for (int i = 0; i < list->Count(); ++i)
        if (TImplScadaGroupItem* child = list->GetGroup(i); child && child->ParentGroupID == group->GroupID())
            object.Groups.emplace_back(static_cast<TScadaGroupItem*>(child));
    OpenNewView(&object, TableViewID);
}

// A segmentFunction of 0 means no filter, so the related groups of function 0 cannot be asked for
// on their own.
void TFrameViewTable2::ShowNewTableSGWithThisSG(TImplScadaGroupItem* group, std::uint16_t segmentFunction)
{
    if (!group)
        return;
    TScadaGroupDragObject& object = NewGroupDragObject();
    // FindRelatedParameter keeps its place in this cursor from one call to the next, so it is set
    // once, before the loop, and must not be touched inside it.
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
    // The menu action carries the segment function in its "Tag" property. An action without that
    // property converts to 0, which lists all related groups, as a null sender does.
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
    // The implementation's group serves just as a key here: the group put into the object is the
    // one the session's parameters client finds for the same terminal and index word. If it finds
    // none, the view opens with no group.
    if (strategyGroup && session && session->ParametersClient)
        if (TScadaGroupItem* found =
                session->ParametersClient->FindGroupByIndex(strategyGroup->Terminal, strategyGroup->IndexWord))
            object.Groups.emplace_back(found);
    OpenNewView(&object, TableViewID);
}

namespace {

// A parameter's absolute number in a group: offset by the group's parameter-number offset for
// ordinary groups only.
std::uint16_t AbsoluteNumber(const TImplScadaGroupItem* group, const TDefParameter* def)
{
    // PN 5 in a group with an offset of 2000 gives 2005 when the segment function is 0, and stays
    // 5 for any other function. The cast keeps the low 16 bits of the sum.
    return static_cast<std::uint16_t>(def->PN + (group->SegmentFunction() == 0 ? group->ParListOffset : 0));
}

bool HasParameterNumbered(const TImplScadaGroupItem* group, std::uint16_t pn)
{
    const IParameterList* list = group->DefParameters;
    for (int i = 0; list && i < list->Count(); ++i)
        if (const TDefParameter* def = list->Item(i); !table::IsUnknown(def) && AbsoluteNumber(group, def) == pn)
            return true;
    return false;
}

} // namespace

// Opens the group a cell refers to. If this table already shows the top group of that reference,
// the new view gets the directly referenced group, otherwise the top group with the direct one as
// StartGroup.
void TFrameViewTable2::ShowNewTableWithSegment(const TCellInfo& cell, int column)
{
    TScadaGroupDragObject& object = NewGroupDragObject();
    TImplScadaGroupItem* top = GetReferencedGroup(cell, true);
    bool shown = false;
    // Group columns follow the fixed ones: with 2 fixed columns, grid column 5 is group 3.
    const int index = column - FGrid->FixedCols();
    if (TGroupPerFormRecordEx* record = GroupRecord(index)) {
        TImplScadaGroupItem* group = record->GetGroup();
        // Climbs from the column's group towards its root and stops at the top group, at a group
        // without a parent, or with null when the list does not hold the parent.
        while (group && group != top && group->ParentGroupID != 0) {
            TImplScadaGroupsList* list = group->GetOwnerList();
            group = list ? list->FindGroup(group->ParentGroupID) : nullptr;
        }
        shown = group && group == top;
    }
    // The climb covers the column's own group and its ancestors. Groups that the rows bring into
    // this column are compared here, and the search ends at the first hit.
    for (int r = 0; !shown && r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        shown = row->Kind != rkPPF && GetRowGroup(row, index) == top;
    }
    TImplScadaGroupItem* direct = GetReferencedGroup(cell, false);
    TImplScadaGroupItem* target = shown ? direct : top;
    if (!target)
        return;
    object.Groups.emplace_back(static_cast<TScadaGroupItem*>(target));
    object.StartGroup = static_cast<TScadaGroupItem*>(direct);
    OpenNewView(&object, TableViewID);
}

// Lists the groups that have a link to the clicked parameter, the opposite direction of
// ShowNewTableWithDestinations. A null grid stands for the main grid. Unlike the child and related
// groups, an empty result opens no view.
void TFrameViewTable2::ShowNewTableWithSources(int column, int row, const void* grid)
{
    TCellInfo cell;
    GetCellInfo(grid ? grid : FGrid, column, row, cell);
    TScadaGroupDragObject& object = NewGroupDragObject();
    TImplScadaGroupItem* group = CellGroup(cell);
    if (!group || !cell.DefParameter)
        return;
    std::uint16_t number = AbsoluteNumber(group, cell.DefParameter);
    TImplScadaGroupsList* list = group->GetOwnerList();
    FCurrentGroupsList = list;
    if (!list)
        return;
    std::uint32_t address = group->IndexWord;
    // Changes address and number in place to the form in which the links store their target. It
    // must come before FindByTarget and the comparison in the loop, which both work on that form.
    PackLocalLinkAddress(address, number);
    std::int32_t position = 0;
    if (!list->Links.FindByTarget(address, number, position))
        return;
    // Walks forward and stops at the first link with another target, so it relies on links with
    // the same target lying side by side and on position being the first of them.
    for (std::int32_t p = position; p < list->Links.Count(); ++p) {
        const TLinkByValue* link = list->Links.GetItem(p);
        if (!link || link->TargetAddress != address || link->TargetParNumber != number)
            break;
        if (TImplScadaGroupItem* source = list->FindGroup(link->Group))
            object.Groups.emplace_back(static_cast<TScadaGroupItem*>(source));
    }
    if (!object.Groups.empty())
        OpenNewView(&object, TableViewID);
}

// Follows the one link found for the clicked parameter and opens its target group as a list of
// parameters, the linked one in front. Without a link nothing is opened.
void TFrameViewTable2::ShowNewTableWithDestinations(int column, int row, const void* grid)
{
    TCellInfo cell;
    GetCellInfo(grid ? grid : FGrid, column, row, cell);
    FParameterDragObject = std::make_unique<TParameterDragObject>(FUIHost);
    TImplScadaGroupItem* group = CellGroup(cell);
    if (!group || !cell.DefParameter)
        return;
    TImplScadaGroupsList* list = group->GetOwnerList();
    FCurrentGroupsList = list;
    const TLinkByValue* link = list ? list->Links.FindLink(group->GroupID(), cell.DefParameter->ParID) : nullptr;
    if (!link)
        return;
    std::uint32_t address = link->TargetAddress;
    std::uint16_t number = link->TargetParNumber;
    UnpackLocalLinkAddress(address, number);
    // Once unpacked, the address holds the segment function in its upper 16 bits and the index in
    // its lower 16: 0x00030002 asks for function 3, index 2.
    TImplScadaGroupItem* target =
        FindGroupByPN(static_cast<std::uint16_t>(address >> 16), static_cast<std::uint16_t>(address), number);
    if (!target) {
        ShowPopupMessage(CoreText(ParameterNotFoundTextID)
                             .replace(QStringLiteral("%s1"), QString::number(link->TargetParNumber)),
                         ErrorPopup, QString());
        return;
    }
    // A target inside another group is shown through its parent, unless the parent is the very
    // group that was clicked. From here on the definitions are those of the group chosen.
    if (target->ParentGroupID != 0)
        if (TImplScadaGroupItem* parent = list->FindGroup(target->ParentGroupID); parent && parent != group)
            target = parent;
    const IParameterList* defs = target->DefParameters;
    if (!defs)
        return;
    // Stays -1 if the chosen group has no parameter of that number. Nothing then gets order 0, and
    // the loop below leaves no definition out on its account.
    int first = -1;
    for (int i = 0; i < defs->Count(); ++i)
        if (const TDefParameter* def = defs->Item(i); !table::IsUnknown(def) && AbsoluteNumber(target, def) == number)
            first = i;
    TParameterInfoList& parameters = FParameterDragObject->Parameters;
    if (first >= 0)
        parameters.Add(target, defs->Item(first), 0);
    // A row without a form record lists the others too, as one naming the group's definition.
    const std::int32_t formGroupDef =
        cell.ParRecord && cell.ParRecord->Definition ? cell.ParRecord->Definition->FK : -1;
    // A missing form record and a definition whose FK is -1 both arrive here as -1 and are treated
    // alike. The other value is compared with the clicked group, not with the target.
    if (formGroupDef == -1 || static_cast<std::uint32_t>(formGroupDef) == group->GroupDefID) {
        // Order 0 belongs to the linked parameter, so the others count from 1, in list order and
        // without gaps for unknown definitions.
        std::int32_t order = 1;
        for (int i = 0; i < defs->Count(); ++i)
            if (const TDefParameter* def = defs->Item(i); i != first && !table::IsUnknown(def))
                parameters.Add(target, def, order++);
    }
    FParameterDragObject->Client = Session();
    if (parameters.Count() > 0)
        OpenNewView(FParameterDragObject.get(), TableViewID);
}

// Searches FCurrentGroupsList, which the caller must set first; with no list the answer is null.
// The first group that fits wins.
TImplScadaGroupItem* TFrameViewTable2::FindGroupByPN(std::uint16_t segmentFunction, std::uint16_t index,
                                                     std::uint16_t pn) const
{
    if (!FCurrentGroupsList)
        return nullptr;
    TImplScadaGroupsList* list = FCurrentGroupsList;
    for (int i = 0; i < list->Count(); ++i) {
        TImplScadaGroupItem* group = list->GetGroup(i);
        if (!group || group->SegmentFunction() != segmentFunction)
            continue;
        // For function 0 the index is ignored and the number decides: 2005 fits a group with
        // offset 2000 that has PN 5. For other functions the index must match, and the group must
        // still hold the number.
        const bool placed = segmentFunction == 0 ? group->ParListOffset <= pn : group->Index() == index;
        if (placed && HasParameterNumbered(group, pn))
            return group;
    }
    return nullptr;
}

// The way back from a strategy to the parameter that uses it: the first strategy-user parameter in
// FCurrentGroupsList whose value equals the number. Strategy and strategy-user groups are passed
// over. Both halves of the pair are null if there is none.
std::pair<TImplScadaGroupItem*, const TDefParameter*> TFrameViewTable2::FindStrategyUserParameter(std::int64_t number) const
{
    if (!FCurrentGroupsList)
        return {};
    TImplScadaGroupsList* list = FCurrentGroupsList;
    for (int i = 0; i < list->Count(); ++i) {
        TImplScadaGroupItem* group = list->GetGroup(i);
        if (!group || group->IsStrategyOrUserGroup() || !group->DefParameters)
            continue;
        for (int p = 0; p < group->DefParameters->Count(); ++p) {
            const TDefParameter* def = group->DefParameters->Item(p);
            if (!def || !def->IsStrategyUserGroupParameter())
                continue;
            const TParValue3 value = group->GetParValue(def->ParID);
            // Validity and the lowest flag bit are tested before the number is read, so a value
            // failing either test cannot match.
            if (TParValue3::is_valid(&value) && (value.flags & 0x01) && TParValue3::as_int64(&value) == number)
                return {group, def};
        }
    }
    return {};
}

// Settles three things before it edits: the group and definition of the driven parameter, and the
// implementation to edit. If one of them is missing, it ends without opening an editor. The sender
// may be the grid itself; any other sender leads to the active grid.
void TFrameViewTable2::mnuEditStrategyClick(rtl::TObject* sender)
{
    if (!sender)
        return;
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(sender);
    if (!grid)
        grid = FActiveGrid;
    if (!grid)
        return;
    TCellInfo cell;
    GetCellInfo(grid, grid->PopupCell.X, grid->PopupCell.Y, cell);
    TImplScadaGroupItem* group = CellGroup(cell);
    TImplScadaGroupItem* target = nullptr;
    const TDefParameter* definition = nullptr;
    if (group && group->IsStrategyOrUserGroup()) {
        // FindGroupByPN and FindStrategyUserParameter both search this list, so it has to be set
        // before either is called.
        FCurrentGroupsList = group->GetOwnerList();
        if (group->IsStrategyGroup()) {
            const TDefParameter* number90 =
                group->DefParameters ? group->DefParameters->FindByPN(StrategyTargetPN) : nullptr;
            const TParValue3 v = table::IsUnknown(number90) ? TParValue3{} : group->GetParValue(number90->ParID);
            if (TParValue3::is_reference(&v) || TParValue3::is_link(&v)) {
                target = FindGroupByPN(TParValue3::ref_word4(&v), TParValue3::ref_number(&v), TParValue3::ref_id(&v));
                const TDefParameter* def =
                    target && target->DefParameters ? target->DefParameters->FindByPN(TParValue3::ref_id(&v)) : nullptr;
                definition = table::IsUnknown(def) ? nullptr : def;
            }
        }
        // Reached without a result when the group is a strategy-user group, when the parameter
        // holds no reference, or when the reference does not resolve. The group's instance number
        // is then looked for among the strategy-user parameters.
        if (!target || !definition)
            std::tie(target, definition) = FindStrategyUserParameter(group->InstanceNumber);
    } else {
        target = group;
        definition = cell.DefParameter;
    }
    TScadaGroupImpl* impl = cell.LinkImpl;
    if (!impl) {
        if (!group)
            return;
        impl = group->Implementation;
    }
    if (!definition || !impl || !target)
        return;
    FParameterList = std::make_unique<TParameterInfoList>();
    FParameterList->Add(target, definition, 0);
    // An implementation taken from the cell itself goes to the value editor. One taken from the
    // group goes on to the strategy's own EditParameters.
    if (cell.LinkImpl) {
        ShowParsValueEditor(Session(), *FParameterList);
        return;
    }
    // A strategy user is exchanged for its strategy, a search that may give null, hence the second
    // test of impl below.
    if (table::IsStrategyUserImpl(impl))
        impl = FindStrategyImpl(impl);
    if (impl && impl->GetGroup() && impl->GetGroup()->IsStrategyGroup())
        impl->EditParameters(*FParameterList);
}
