#pragma once
#include <QString>

#include <cstdint>

class TDeviceInterfaceItem;

// The texts a controller's interfaces are shown with.

// The protocol of an interface type code; "Onbekend" (text 5000) beyond the known codes.
QString InterfaceTypeName(int code);
// How many interface type codes have a name (0 up to this, less one).
int InterfaceTypeCount();
// The hardware kind and, when it has one, the label number: "RS-485-1", "MP-Bus".
QString GetInterfaceCaption(const TDeviceInterfaceItem& item);
