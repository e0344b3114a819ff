#include "devices/tools/NodeInterfaceDevice.h"

#include "devices/tools/NodeDeviceInterface.h"

namespace {

TBaseToolApp* ToolOfInterface(TBaseNode* parent)
{
    const auto* node = dynamic_cast<const TNodeDeviceInterface*>(parent);
    return node ? node->InterfaceTool : nullptr;
}

} // namespace

TNodeInterfaceDevice::TNodeInterfaceDevice(TBaseNode* parent) : TBaseToolAppNode(parent, ToolOfInterface(parent))
{
    Kind = NodeKind;
}
