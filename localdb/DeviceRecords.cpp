#include "localdb/DeviceRecords.h"

bool TDeviceVersionRecord::NamesText(std::int32_t id) const
{
    if (id == 0)
        return false;
    for (const TDevicePage& page : Pages)
        if (page.LabelTextID == id)
            return true;
    return false;
}
