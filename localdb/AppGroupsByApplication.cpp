/*
 * Groups the rows of a list by FK_AppID once, so that later lookups need no scan. It keeps plain
 * pointers: the rows must outlive it, and later changes to the list do not show.
 */
#include "localdb/AppGroupsByApplication.h"

#include "localdb/DefAppGroup.h"
#include "platform/rtl/List.h"

TAppGroupsByApplication::TAppGroupsByApplication(const rtl::TList& rows)
{
    for (int i = 0; i < rows.Count(); ++i) {
        auto* row = static_cast<TDefAppGroup*>(rows.Get(i));
        byApplication[row->FK_AppID].push_back(row);
    }
}

const std::vector<TDefAppGroup*>& TAppGroupsByApplication::Of(std::int32_t appID) const
{
    // One shared empty vector lets a miss return a reference too.
    static const std::vector<TDefAppGroup*> none;
    const auto found = byApplication.find(appID);
    return found == byApplication.end() ? none : found->second;
}
