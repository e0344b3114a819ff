#include "devices/tools/BaseToolSubApp.h"

#include "devices/tools/DeviceInterfaceItem.h"

#include <map>

namespace {

std::map<std::uint16_t, TBaseToolSubApp::TFactory>& Factories()
{
    static std::map<std::uint16_t, TBaseToolSubApp::TFactory> factories;
    return factories;
}

} // namespace

void TBaseToolSubApp::Register(std::uint16_t interfaceType, TFactory factory)
{
    Factories()[interfaceType] = std::move(factory);
}

std::unique_ptr<TBaseToolSubApp> TBaseToolSubApp::Create(TToolApp_Tarn* tool, TDeviceInterfaceItem* item)
{
    if (!item)
        return nullptr;
    const auto found = Factories().find(item->InterfaceType);
    return found == Factories().end() || !found->second ? nullptr : found->second(tool, item);
}
