#pragma once
#include <QString>

#include <array>

class TExBaseDevice;

// The texts of a device's identity block: its title and the two columns of four lines.
struct TDeviceHeaderText {
    QString Title;
    std::array<QString, 4> Left;  // application, application version, kernel, boot loader
    std::array<QString, 4> Right; // device type, CAN address, revision, serial number
};

// The block of a device with data, as a user of that level sees it (level 50 adds the terminal).
TDeviceHeaderText DeviceHeaderText(const TExBaseDevice& device, int userLevel);
