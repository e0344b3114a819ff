#include "devices/tools/ToolInterfacesModuleItems.h"

TTool_InterfacesModuleItems::~TTool_InterfacesModuleItems()
{
    DropObservers();
    Empty();
}

void TTool_InterfacesModuleItems::Empty()
{
    if (refreshing) {
        refreshing = false;
        RefreshList.Clear();
        EndUpdate();
    }
    Delivered.clear();
    Clear();
}

void TTool_InterfacesModuleItems::OpenPass()
{
    Delivered.clear();
    if (refreshing)
        return;
    refreshing = true;
    BeginRefresh();
}

void TTool_InterfacesModuleItems::ClosePass()
{
    if (!refreshing)
        return;
    refreshing = false;
    // Only the items this pass did not deliver leave.
    KeepUnconfirmed(Delivered);
    EndRefresh();
}

std::uint16_t TTool_InterfacesModuleItems::HardwareTypeOf(std::uint16_t value) const
{
    switch (value) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 10: return value;
    default: return 0;
    }
}
