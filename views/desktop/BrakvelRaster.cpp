#include "views/desktop/BrakvelRaster.h"

namespace {

TRasterFactory& Factory()
{
    static TRasterFactory factory;
    return factory;
}

} // namespace

void InstallRasterFactory(TRasterFactory factory)
{
    Factory() = std::move(factory);
}

TBrakvelRaster* NewBrakvelRaster(TBox* owner)
{
    return Factory() ? Factory()(owner) : nullptr;
}
