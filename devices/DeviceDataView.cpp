#include "devices/DeviceDataView.h"

#include "client/BaseDeviceData.h"
#include "client/TerminalDeviceData.h"

std::uint8_t TDeviceDataView::Address() const
{
    return static_cast<std::uint8_t>(data.Address & 0xFF);
}

std::uint8_t TDeviceDataView::SubAddress() const
{
    return static_cast<std::uint8_t>(data.Address >> 8);
}

std::uint16_t TDeviceDataView::TerminalNumber() const
{
    return data.TerminalID;
}

std::uint32_t TDeviceDataView::SiteNumber() const
{
    return data.Tag8Value;
}

std::uint16_t TDeviceDataView::ApplicationType() const
{
    return data.Word2;
}

std::uint32_t TDeviceDataView::ApplicationVersion() const
{
    return data.Version;
}

std::uint32_t TDeviceDataView::KernelVersion() const
{
    return data.FirmwareVersion;
}

std::uint16_t TDeviceDataView::BootLoaderVersion() const
{
    return static_cast<std::uint16_t>(data.Version2 >> 16);
}

std::uint16_t TDeviceDataView::HardwareRevision() const
{
    return data.Model;
}

std::uint16_t TDeviceDataView::DeviceType() const
{
    return data.DeviceType;
}

std::int32_t TDeviceDataView::SerialNumber() const
{
    return static_cast<std::int32_t>(data.Word4);
}

std::uint8_t TDeviceDataView::ConfigurationFlag() const
{
    return data.FlagBit2 ? 1 : 0;
}

std::uint16_t TDeviceDataView::ParNumberRange() const
{
    const auto* terminal = dynamic_cast<const TTerminalDeviceData*>(&data);
    return terminal ? terminal->Limit : 0;
}
