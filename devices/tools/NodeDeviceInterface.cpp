#include "devices/tools/NodeDeviceInterface.h"

#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/InterfaceTexts.h"
#include "gfx/ResourceImages.h"

namespace {


int StateOfKind(int kind)
{
    switch (kind) {
    case TDeviceInterfaceItem::HardwareRS485: return 20;
    case TDeviceInterfaceItem::HardwareCAN: return 60;
    case TDeviceInterfaceItem::HardwareMPBus: return 40;
    default: return 0;
    }
}

} // namespace

const char* InterfaceGlyphName(int hardwareType)
{
    switch (hardwareType) {
    case TDeviceInterfaceItem::HardwareRS485: return "INTERFACENODE_485";
    case TDeviceInterfaceItem::HardwareCAN: return "INTERFACENODE_CAN";
    case TDeviceInterfaceItem::HardwareMPBus: return "INTERFACENODE_MP";
    default: return "INTERFACENODE";
    }
}

TNodeDeviceInterface::TNodeDeviceInterface(TBaseNode* parent, TDeviceInterfaceItem* item, TBaseToolApp* toolApp)
    : TBaseToolAppNode(parent, toolApp)
{
    Kind = NodeKind;
    AssignListItem(InterfaceItem, item);
    UpdateImage();
    if (item)
        SetCaption(GetInterfaceCaption(*item));
}

TNodeDeviceInterface::~TNodeDeviceInterface()
{
    AssignListItem(InterfaceItem, static_cast<TDeviceInterfaceItem*>(nullptr));
}

void TNodeDeviceInterface::UpdateImage()
{
    SetState(StateOfKind(InterfaceKind));
    Image = GetResourceImage(QLatin1String(InterfaceGlyphName(InterfaceKind)), ToolGlyphSize, ToolGlyphSize);
}

void TNodeDeviceInterface::SetInterfaceKind(int kind)
{
    if (kind == InterfaceKind)
        return;
    InterfaceKind = kind;
    UpdateImage();
    Repaint();
}

void TNodeDeviceInterface::SetInterfaceItem(TDeviceInterfaceItem* item)
{
    AssignListItem(InterfaceItem, item);
    if (item)
        SetCaption(GetInterfaceCaption(*item));
}
