#include "localdb/EnumRecords.h"

bool TEnumRecord::NamesText(std::int32_t id) const
{
    for (int i = 0; i < Items.Count(); ++i)
        if (static_cast<const TEnumItemRecord*>(Items.Get(i))->NamesText(id))
            return true;
    return false;
}
