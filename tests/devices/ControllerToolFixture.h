#pragma once
// Controller tools on the demo installation's terminal 5 with a device record of their own, so a
// test can give the controller another model or firmware than the plant reports.
#include "DeviceToolFixture.h"

#include "client/BaseDeviceData.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/FrameToolTarn.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFansList.h"
#include "devices/tools/ToolInterfacesList.h"
#include "platform/sys/TestClock.h"

#include <algorithm>

class ControllerToolFixture : public DeviceToolFixture {
protected:
    void TearDown() override
    {
        tarns.clear();
        DeviceToolFixture::TearDown();
    }
    TToolApp_Tarn& Tarn(std::uint8_t address, std::uint16_t model, std::uint16_t firmware,
                        std::vector<std::uint16_t> functions = {})
    {
        auto record = std::make_unique<TDeviceData>();
        record->Address = static_cast<std::uint16_t>(0xFF00 | address);
        record->TerminalID = Bus::ControllerTerminal;
        record->Model = model;
        record->FirmwareVersion = std::uint32_t(firmware) << 16;
        record->Online = true;
        auto tool = std::make_unique<TToolApp_Tarn>(nullptr);
        tool->SetConnection(session);
        tool->Device = record.get();
        for (std::uint16_t id : functions)
            tool->Functions.push_back({id, 0, 0, 0, 100});
        tool->FunctionCount = static_cast<int>(tool->Functions.size());
        records.push_back(std::move(record));
        tarns.push_back(std::move(tool));
        return *tarns.back();
    }
    // Controller A as the plant reports it: firmware 4.23 with the interface table and MP-Bus nodes.
    TToolApp_Tarn& TarnA() { return Tarn(Bus::ControllerA, 100, 423, {282, 6401}); }
    // Controller B: firmware 4.19, two legacy interfaces, grouped fans.
    TToolApp_Tarn& TarnB() { return Tarn(Bus::ControllerB, 23, 419); }

    static bool Enumerate(TToolApp_Tarn& tool)
    {
        return PumpUntil([&] { return tool.Interfaces->Step(); });
    }
    static bool EnumerateFans(TToolApp_Tarn& tool)
    {
        return PumpUntil([&] {
            bool idle = true;
            tool.Fans->Step(idle);
            return tool.Fans->Enumerated;
        });
    }
    // One polling round of the fans, from the forced end of the wait to its end.
    // On a test clock, time moves on by the pacing interval whenever no word is in flight: the
    // round's reads go out one per interval, and a slow answer is not given up on the way.
    static bool PollRound(TToolApp_Tarn& tool, sys::TestClock* clock = nullptr)
    {
        tool.Fans->PollTimer.Force();
        bool started = false;
        return PumpUntil([&] {
            if (clock && std::none_of(tool.Requests.begin(), tool.Requests.end(), [](const TToolRequest& r) { return r.Busy; }))
                clock->Advance(TBaseToolApp::PacedRequestMs);
            bool idle = true;
            tool.Fans->Step(idle);
            started = started || tool.Fans->State == TTool_FansList::StateStatus;
            return started && tool.Fans->State == TTool_FansList::StateIdle;
        });
    }
    // The requests of one property the controller received, by index.
    std::vector<std::uint16_t> IndexesAsked(std::uint8_t address, std::uint32_t property)
    {
        std::vector<std::uint16_t> indexes;
        for (const auto& r : Controller(address).Requests())
            if (r.property == property && !r.write)
                indexes.push_back(r.index);
        return indexes;
    }

    std::vector<std::unique_ptr<TDeviceData>> records;
    std::vector<std::unique_ptr<TToolApp_Tarn>> tarns;
};
