#pragma once
// The controller's fan and MP-Bus interfaces registered as the program registers them, for the
// walks through the device tools; unregistered again, and the language back to Dutch, afterwards.
#include "DeviceToolFixture.h"

#include "devices/fans/ToolSubApp_Fans.h"
#include "devices/mpbus/ToolSubApp_MPBus.h"

class ToolSubAppFixture : public DeviceToolFixture {
protected:
    void SetUp() override
    {
        DeviceToolFixture::SetUp();
        RegisterFanSubApp();
        RegisterMPBusSubApp();
    }
    void TearDown() override
    {
        for (std::uint16_t type : {2, 3, 8, 9})
            TBaseToolSubApp::Register(type, {});
        VuskCore->SetLanguage(1);
        DeviceToolFixture::TearDown();
    }
};
