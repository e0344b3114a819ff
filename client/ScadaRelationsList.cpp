#include "client/ScadaRelationsList.h"

namespace {
std::int32_t Diff32(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b);
}
} // namespace

TScadaRelationsList::TScadaRelationsList()
{
    ItemsAreObjects = false;
    AddIndex(TListCompareMethod(this, &TScadaRelationsList::CompareSources));
}

TScadaRelationsList::~TScadaRelationsList()
{
    Clear();
}

std::int32_t TScadaRelationsList::CompareTargets(void* a, void* b)
{
    return Diff32(static_cast<const TScadaRelation*>(a)->Target, static_cast<const TScadaRelation*>(b)->Target);
}

std::int32_t TScadaRelationsList::CompareSources(void* a, void* b)
{
    const auto* x = static_cast<const TScadaRelation*>(a);
    const auto* y = static_cast<const TScadaRelation*>(b);
    if (const std::int32_t r = Diff32(x->Group, y->Group))
        return r;
    return Diff32(x->ParID, y->ParID);
}

TScadaRelation* TScadaRelationsList::FindRelation(std::uint32_t group, std::uint32_t parId)
{
    key.Group = group;
    key.ParID = parId;
    return static_cast<TScadaRelation*>(Find(&key, 1));
}

TScadaRelation* TScadaRelationsList::FindByTarget(std::uint32_t target, std::int32_t& cursor)
{
    key.Target = target;
    return static_cast<TScadaRelation*>(FindNext(&key, 0, &cursor));
}

void TScadaRelationsList::SetRelation(std::uint32_t group, std::uint32_t parId, std::uint32_t target)
{
    if (TScadaRelation* entry = FindRelation(group, parId)) {
        if (entry->Target == target)
            return;
        if (target == 0) {
            Remove(entry);
            return;
        }
        entry->Target = target;
        Reposition(entry);
        ItemChanged();
        return;
    }
    if (target != 0)
        InsertSorted(new TScadaRelation{group, parId, target});
}

void TScadaRelationsList::Notify(void* item, rtl::TListNotification action)
{
    TOrderedNotifList::Notify(item, action);
    if (item && action == rtl::lnDeleted)
        delete static_cast<TScadaRelation*>(item);
}
