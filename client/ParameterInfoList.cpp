#include "client/ParameterInfoList.h"

#include "platform/rtl/Exceptions.h"

#include <string>

TParameterInfo& TParameterInfoList::Add(TImplScadaGroupItem* group, const TDefParameter* definition,
                                        std::int32_t position)
{
    entries.push_back(std::make_unique<TParameterInfo>(TParameterInfo{group, definition, position}));
    return *entries.back();
}

TParameterInfo& TParameterInfoList::GetItem(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *entries[static_cast<std::size_t>(index)];
}
