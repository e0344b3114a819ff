/*
 * Turns each id mapping into a heap record inserted in sorted order, which MapID later finds by
 * old id.
 */
#include "defeditor/model/ImportIDList.h"

void TImportIDList::AddMapping(std::int32_t oldID, std::int32_t newID)
{
    auto* record = new TImportIDRecord;
    record->ID = oldID;
    record->NewID = newID;
    InsertSorted(record);
}

std::int32_t TImportIDList::MapID(std::int32_t oldID)
{
    const auto* record = static_cast<TImportIDRecord*>(FindByID(oldID));
    return record ? record->NewID : 0;
}
