#pragma once
#include <cstdint>

class TBaseDeviceData;

// The fields of a terminal's or device's data record by what they mean to the set-up window; the
// replica keeps them under the names of its wire records.
class TDeviceDataView {
public:
    static constexpr std::uint8_t NoSubAddress = 255;
    // The address byte of a record that has no address on the bus: a terminal's.
    static constexpr std::uint8_t NoAddress = 255;

    explicit TDeviceDataView(const TBaseDeviceData& data) : data(data) {}

    std::uint8_t Address() const;
    // 255 for a device reached without one.
    std::uint8_t SubAddress() const;
    std::uint16_t TerminalNumber() const;
    std::uint32_t SiteNumber() const;
    std::uint16_t ApplicationType() const;
    // Version words: the version x 100 in the high half, the build in the low half.
    std::uint32_t ApplicationVersion() const;
    std::uint32_t KernelVersion() const;
    // The version x 100; 0 when the device reported none.
    std::uint16_t BootLoaderVersion() const;
    std::uint16_t HardwareRevision() const;
    std::uint16_t DeviceType() const;
    std::int32_t SerialNumber() const;
    // The highest parameter number the device answers to; 0 for a device that is not a terminal.
    std::uint16_t ParNumberRange() const;
    // Non-zero while the device's configuration must be made valid.
    std::uint8_t ConfigurationFlag() const;

private:
    const TBaseDeviceData& data;
};
