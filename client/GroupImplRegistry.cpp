/*
 * Maps group definition IDs to implementation factories in a list sorted by ID. The first
 * registration makes the list and clearing drops it, so lookups find nothing until something is
 * registered again.
 */
#include "client/GroupImplRegistry.h"

#include "foundation/OrderedIDList.h"

#include <memory>

namespace {
// The function-local static is made at first use, so registrations running during static
// initialization find it ready.
std::unique_ptr<TOrderedIDList>& Registry()
{
    static std::unique_ptr<TOrderedIDList> registry;
    return registry;
}
} // namespace

void RegisterGroupImpl(std::uint32_t groupDefinitionId, std::uint32_t version, TGroupImplFactory factory)
{
    auto& registry = Registry();
    if (!registry)
        registry = std::make_unique<TOrderedIDList>();
    auto* entry = new TDefScadaGroupImplItem();
    // An ID above 0x7FFFFFFF turns negative here; `FindGroupImpl` casts the same way, so both
    // still match.
    entry->ID = static_cast<std::int32_t>(groupDefinitionId);
    entry->Version = version;
    entry->Factory = factory;
    registry->InsertSorted(static_cast<rtl::TObject*>(entry));
}

TDefScadaGroupImplItem* FindGroupImpl(std::uint32_t groupDefinitionId)
{
    auto& registry = Registry();
    if (!registry)
        return nullptr;
    return static_cast<TDefScadaGroupImplItem*>(registry->FindByID(static_cast<std::int32_t>(groupDefinitionId)));
}

void ClearGroupImplRegistry()
{
    Registry().reset();
}
