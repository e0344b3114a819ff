#include "app/core/IOListSource.h"

namespace {

IOListFactory& Factory()
{
    static IOListFactory factory;
    return factory;
}

} // namespace

void InstallIOListFactory(IOListFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<IIOList> CreateIOList(const TImplScadaGroupsList& groups, const IOListDevices& devices)
{
    return Factory() ? Factory()(groups, devices) : nullptr;
}
