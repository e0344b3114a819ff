/*
 * Turns a parameter value into its raw integer through a process-wide provider held in one atomic
 * pointer, or through the value's own integer form while none is registered.
 */
#include "model/DefinitionValues.h"

#include <atomic>

namespace {
std::atomic<const TDefinitionValueServices*> registered{nullptr};
}

void SetDefinitionValueServices(const TDefinitionValueServices* services)
{
    registered.store(services, std::memory_order_release);
}

const TDefinitionValueServices* DefinitionValueServices()
{
    return registered.load(std::memory_order_acquire);
}

std::int64_t ValueToRaw(const TDefParameter& def, const bkv::parvalue::TParValue3& value)
{
    // The pointer is loaded once, so the null test and the call see the same provider.
    if (const TDefinitionValueServices* s = DefinitionValueServices())
        return s->ValueToRaw(def, value);
    return bkv::parvalue::TParValue3::as_int64(&value);
}
