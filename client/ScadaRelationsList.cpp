#include "client/ScadaRelationsList.h"

#include "client/SourceKey.h"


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
    return CompareSourceKeys<TScadaRelation>(a, b);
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
