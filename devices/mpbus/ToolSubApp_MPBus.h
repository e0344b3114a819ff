#pragma once
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/TickTimer.h"
#include "platform/rtl/RtlObject.h"

#include <QStringList>

#include <cstdint>
#include <memory>

class TfrmToolTarn_MPBus;
class TTaskGroup;

// The work of a controller tool on one MP-Bus interface: finds the interface's driver, polls its
// state and counts once a second, starts and stops the bus's auto commissioning, refreshes the
// list of MP devices and replaces a device's serial number. The driver's status goes into the
// interface header.
class TToolSubApp_MPBus : public TBaseToolSubApp {
public:
    static constexpr std::uint32_t DriverIdProperty = 0x19000000;
    static constexpr std::uint32_t DeviceCountProperty = 0x19000004;
    static constexpr std::uint32_t ActiveCountProperty = 0x19000005;
    static constexpr std::uint32_t DriverStateProperty = 0x19000008;
    // The device search's switch, by the version of the controller's MP-Bus function.
    static constexpr std::uint32_t SearchBefore117 = 0x19000009;
    static constexpr std::uint32_t SearchFrom117 = 0x19000002;
    static constexpr std::uint32_t SearchFrom124 = 0x19000003;
    static constexpr std::uint16_t MPBusFunction = 6400;
    static constexpr std::uint16_t DriverTableFirmware = 420;
    static constexpr std::int32_t BusTaskGroupID = 2000;
    static constexpr std::int32_t DeviceTaskGroupID = 2002;
    static constexpr std::int32_t TaskCommissioning = 2;
    static constexpr std::int32_t TaskReplace = 3;
    static constexpr std::int32_t TaskRefresh = 5;
    static constexpr int PollFailed = 99;

    TToolSubApp_MPBus(TToolApp_Tarn* tool, TDeviceInterfaceItem* item);
    ~TToolSubApp_MPBus() override;

    void Step(bool& idle) override;
    void HeaderPaint(ui::TCanvas& canvas, const rtl::TRect& rect) override;

    void MPBusTaskClick(rtl::TObject* sender);
    void MPBusTaskState(rtl::TObject* sender);
    void MPDeviceTaskClick(rtl::TObject* sender);
    // The header's four status lines, the driver's internals: for the developer only, empty below
    // that level.
    QStringList HeaderLines() const;
    // The property that switches the device search on this controller.
    std::uint32_t SearchProperty() const;

    std::unique_ptr<TTickTimer> PollTimer;
    std::uint32_t SearchIndex = 0;
    std::uint32_t CurrentDrvIndex = 0;
    int InitDone = 0;
    int PollPhase = 0;
    std::uint16_t BusNo = 0;
    std::uint16_t DeviceCount = 0;
    std::uint16_t ActiveDeviceCount = 0;
    std::uint16_t DriverState = 0;
    std::uint16_t SearchDevices = 0;
    // The tool's send order of the commissioning write that set `SearchDevices`: a poll whose word
    // went out before it does not undo it.
    std::uint32_t SearchChangeOrder = 0;
    // The driver of this interface is known: the commissioning writes go to it and to no other.
    bool DriverFound = false;
    TTaskGroup* MPBusTaskGroup = nullptr;
    TTaskGroup* MPDeviceTaskGroup = nullptr;
    std::unique_ptr<TfrmToolTarn_MPBus> Frame;

private:
    void LocateDriver(bool& idle);
    void Poll(bool& idle);
    void ReplaceSerial();
};

// Enters the MP-Bus sub-application under its interface type.
void RegisterMPBusSubApp();
