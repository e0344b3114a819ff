/*
 * Keeps SCADA groups sorted by group id and then by creation key, and finds them by id,
 * definition, index word or parameter number. A group made by the client starts with id 0 and a
 * creation key; `CreatePendingGroups` hands such groups to the handler, and `GetOrAddServerGroup`
 * later swaps the key for the server's id. Lookups other than by id or key walk the list, because
 * its order does not help them. Groups refer to each other through borrowed `Children` pointers,
 * which `LinkChildren` fills and `Notify` removes.
 */
#include "client/ImplScadaGroupsList.h"

#include "client/ServerHandlerParameters.h"
#include "foundation/CompareOrdered.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "model/KPTObject.h"

#include <algorithm>

TImplScadaGroupsList::TImplScadaGroupsList(TServerHandlerParameters* handler)
    : AppGroups(CreateListAppGroups()), Handler(handler), searchKey(std::make_unique<TImplScadaGroupItem>(this))
{
}

TImplScadaGroupsList::~TImplScadaGroupsList()
{
    // Emptied here because virtual calls made from a base destructor would no longer reach this
    // class's overrides.
    Clear();
}

std::int32_t TImplScadaGroupsList::CompareItems(void* a, void* b)
{
    const auto* x = static_cast<const TImplScadaGroupItem*>(static_cast<rtl::TObject*>(a));
    const auto* y = static_cast<const TImplScadaGroupItem*>(static_cast<rtl::TObject*>(b));
    // Group numbers come from the server and span the whole unsigned range.
    if (const std::int32_t r = CompareOrdered(x->GroupID(), y->GroupID()))
        return r;
    // Groups without a server number all share id 0, and the creation key tells them apart.
    return CompareOrdered(x->CreationKey, y->CreationKey);
}

TImplScadaGroupItem* TImplScadaGroupsList::CreateItem()
{
    return new TImplScadaGroupItem(this);
}

// Fills the one shared probe item and searches with it, so each call overwrites the key of the one
// before. The probe itself is never put in the list.
TImplScadaGroupItem* TImplScadaGroupsList::FindGroupByKey(std::uint32_t id, std::uint32_t creationKey)
{
    searchKey->ID = static_cast<std::int32_t>(id);
    searchKey->CreationKey = creationKey;
    return static_cast<TImplScadaGroupItem*>(static_cast<rtl::TObject*>(Find(static_cast<rtl::TObject*>(searchKey.get()), 0)));
}

// Both `GetOrAdd` methods pass a group they found through here, so a group handed out again does
// not stay in `RefreshList`.
void TImplScadaGroupsList::TakeBack(TImplScadaGroupItem* group)
{
    RefreshList.Remove(static_cast<rtl::TObject*>(group));
}

TImplScadaGroupItem* TImplScadaGroupsList::GetOrAddGroup(std::uint32_t id)
{
    if (id != 0)
        if (TImplScadaGroupItem* group = FindGroup(id)) {
            TakeBack(group);
            return group;
        }
    TImplScadaGroupItem* group = CreateItem();
    if (!group)
        return nullptr;
    group->Terminal = Terminal;
    // Id or creation key must be set before the insertion, since `CompareItems` sorts by them. Id
    // 0 never matches an existing group: each such call makes a new one with its own key.
    if (id != 0)
        group->ID = static_cast<std::int32_t>(id);
    else
        group->CreationKey = CreationCounter++;
    InsertSorted(static_cast<rtl::TObject*>(group));
    return group;
}

TImplScadaGroupItem* TImplScadaGroupsList::GetOrAddServerGroup(std::uint32_t terminal, std::uint32_t id,
                                                               std::uint32_t creationKey)
{
    TImplScadaGroupItem* group = FindGroup(id);
    // Key 0 is not searched for, because groups that already have a server id carry it too and the
    // first of them would match.
    if (!group && creationKey != 0)
        for (int i = 0; i < Count(); ++i)
            if (GetGroup(i)->CreationKey == creationKey) {
                group = GetGroup(i);
                // A pending group with key 5 that the server numbered 300 changes from (0, 5) to
                // (300, 0). The key is cleared because it is part of the sort order, and a search
                // for (300, 0) would otherwise miss the group.
                group->ID = static_cast<std::int32_t>(id);
                group->CreationKey = 0;
                // The sort key changed while the group was in the list, so it has to move to its
                // new place before the next search.
                Reposition(static_cast<rtl::TObject*>(group));
                break;
            }
    if (group) {
        TakeBack(group);
        return group;
    }
    group = CreateItem();
    if (!group)
        return nullptr;
    group->Terminal = terminal;
    group->ID = static_cast<std::int32_t>(id);
    InsertSorted(static_cast<rtl::TObject*>(group));
    return group;
}

TImplScadaGroupItem* TImplScadaGroupsList::FindGroupByDefinition(std::uint32_t groupDefId, std::uint16_t instance) const
{
    // Instances count from 1, so 0 means no group.
    if (instance == 0)
        return nullptr;
    for (int i = 0; i < Count(); ++i) {
        TImplScadaGroupItem* g = GetGroup(i);
        if (g->Kind == 1 && g->GroupDefID == groupDefId && g->InstanceNumber == instance)
            return g;
    }
    return nullptr;
}

TScadaGroupImpl* TImplScadaGroupsList::FindGroupImpl(std::uint32_t groupDefId, std::uint16_t instance) const
{
    const TImplScadaGroupItem* g = FindGroupByDefinition(groupDefId, instance);
    return g ? g->Implementation : nullptr;
}

TImplScadaGroupItem* TImplScadaGroupsList::FindGroupByIndex(std::uint32_t indexWord) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetGroup(i)->Kind == 1 && GetGroup(i)->IndexWord == indexWord)
            return GetGroup(i);
    return nullptr;
}

TScadaGroupImpl* TImplScadaGroupsList::FindGroupImplBySegment(std::uint16_t segmentFunction,
                                                              std::uint16_t instance) const
{
    // Instance 0 would wrap to index 0xFFFF below. Otherwise instance 3 of segment function 5 is
    // looked up as index word 0x00050002.
    if (instance == 0)
        return nullptr;
    const TImplScadaGroupItem* g =
        FindGroupByIndex((std::uint32_t(segmentFunction) << 16) | std::uint16_t(instance - 1));
    return g ? g->Implementation : nullptr;
}

TImplScadaGroupItem* TImplScadaGroupsList::FindGroupByParNumber(std::uint16_t pn) const
{
    for (int i = 0; i < Count(); ++i) {
        TImplScadaGroupItem* g = GetGroup(i);
        if (g->SegmentFunction() != 0 || !g->AppGroup || !g->DefParameters)
            continue;
        // The range excludes its end: offset 100 with 10 parameters covers 100 to 109. The first
        // test keeps the difference from going negative.
        if (g->ParListOffset <= pn && pn - g->ParListOffset < AppGroupFields(*g->AppGroup).ParCount)
            return g;
    }
    return nullptr;
}

TImplScadaGroupItem* TImplScadaGroupsList::FindGroupByParOffset(std::uint16_t offset) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetGroup(i)->ParListOffset == offset)
            return GetGroup(i);
    return nullptr;
}

bool TImplScadaGroupsList::HasSegmentFunctionGroup(std::uint16_t number) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetGroup(i)->Kind == 1 && GetGroup(i)->SegmentFunction() == number)
            return true;
    return false;
}

std::uint16_t TImplScadaGroupsList::GetSegmentFunctionOfDefinition(std::uint32_t groupDefId) const
{
    if (!AppGroups)
        return 0;
    const TBaseListItem* appGroup = AppGroups->FindByGroupID(groupDefId);
    if (!appGroup)
        return 0;
    const TDefAppGroupFields fields = AppGroupFields(*appGroup);
    // Only for this type is the definition's offset read as a segment-function number; 0 means the
    // definition has none.
    return fields.Type == TDefAppGroupFields::SegmentFunctionType ? fields.Offset : 0;
}

// Flag 2 also admits groups whose `Kind` is not 1, and flag 1 sorts by instance number; 3 does
// both. The sort is stable, so equal instance numbers keep list order.
std::vector<TImplScadaGroupItem*> TImplScadaGroupsList::GetGroupsOfDefinition(std::uint32_t groupDefId,
                                                                                std::uint32_t flags) const
{
    std::vector<TImplScadaGroupItem*> groups;
    for (int i = 0; i < Count(); ++i) {
        TImplScadaGroupItem* g = GetGroup(i);
        if (g->GroupDefID == groupDefId && (g->Kind == 1 || (flags & 2)))
            groups.push_back(g);
    }
    if (flags & 1)
        std::stable_sort(groups.begin(), groups.end(), [](const TImplScadaGroupItem* a, const TImplScadaGroupItem* b) {
            return a->InstanceNumber < b->InstanceNumber;
        });
    return groups;
}

void TImplScadaGroupsList::LinkChildren()
{
    for (int i = 0; i < Count(); ++i) {
        TImplScadaGroupItem* g = GetGroup(i);
        if (g->ParentGroupID == 0)
            continue;
        TImplScadaGroupItem* parent = FindGroup(g->ParentGroupID);
        // The search keeps a child from being entered twice when linking runs again. A group whose
        // parent has not arrived stays unlinked until a later call.
        if (parent && std::find(parent->Children.begin(), parent->Children.end(), g) == parent->Children.end())
            parent->Children.push_back(g);
    }
}

void TImplScadaGroupsList::BindDefinitions()
{
    if (Handler)
        Handler->BindDefinitions(this);
}

bool TImplScadaGroupsList::CreatePendingGroups()
{
    if (!Handler)
        return false;
    int first = 0;
    // Looks for a pending group first, so with none the result is true and no pending tree is
    // created.
    while (first < Count() && GetGroup(first)->GroupID() != 0)
        ++first;
    if (first == Count())
        return true;
    if (!Handler->PendingGroups)
        Handler->PendingGroups = std::make_unique<TKPTObject>();
    for (int i = first; i < Count(); ++i)
        if (GetGroup(i)->GroupID() == 0)
            Handler->AddPendingGroup(GetGroup(i));
    // Stays false unless the handler reports the groups as stored.
    bool result = false;
    WithinUpdate([&] { result = Handler->SendPendingGroups() == TServerHandlerParameters::TGroupStore::Stored; });
    return result;
}

const TParMgr_SF& TImplScadaGroupsList::GetSegmentFunction(std::uint16_t number) const
{
    const TParMgr_SF* entry = SegmentFunctions.FindNumber(number);
    // An unknown number yields the default entry, so callers get a usable reference without a null
    // test.
    return entry ? *entry : DefaultSegmentFunction();
}

void TImplScadaGroupsList::Notify(void* item, rtl::TListNotification action)
{
    if (item && (action == rtl::lnDeleted || action == rtl::lnExtracted)) {
        auto* leaving = static_cast<TImplScadaGroupItem*>(static_cast<rtl::TObject*>(item));
        // The children are borrowed pointers, so a leaving group must be struck from every parent
        // still listed or they would keep a dangling one.
        for (int i = 0; i < Count(); ++i)
            std::erase(GetGroup(i)->Children, leaving);
        leaving->Children.clear();
    }
    // The base comes last because the code above still reads the leaving group, which may not
    // outlive the base's handling.
    TOrderedNotifList::Notify(item, action);
}
