#pragma once
#include "foundation/OrderedIDList.h"

// The devices found on a controller's MP-Bus (`TTool_MPDeviceItem`), ordered by ID. Nothing fills
// it yet: the MP-Bus scan comes with the MP-Bus tool.
class TTool_MPDevicesList : public TOrderedIDList {};
