/*
 * Looks a version up and otherwise adds it first and stores the owner second, so that the owner is
 * stored with the entry in its list; a refusal takes the entry out again.
 */
#include "defeditor/form/VersionEntryAdding.h"

#include "foundation/TimeUtils.h"
#include "localdb/VersionsList.h"

TVersionEntry* FindOrAddVersionEntry(TVersionsList& versions, std::uint32_t word, const std::function<bool()>& storeOwner)
{
    if (TVersionEntry* listed = versions.Find(word))
        return listed;
    TVersionEntry* entry = versions.AddVersion(word);
    if (!entry)
        return nullptr;
    entry->Created = NowUniversal();
    if (storeOwner())
        return entry;
    versions.Remove(entry);
    return nullptr;
}
