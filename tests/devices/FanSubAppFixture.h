#pragma once
// The fan interface of the demo installation's controllers, stepped by the test as the controller
// tool steps it; dialogs stay open (their runner returns 0) unless a test answers them.
#include "ControllerToolFixture.h"
#include "tests/support/HandClock.h"

#include "app/core/VuskCore.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/ToolSubApp_Fans.h"
#include "platform/rtl/DateTime.h"

#include <QInputDialog>

#include <chrono>

class FanSubAppFixture : public ControllerToolFixture {
protected:
    using Fans = TToolSubApp_Fans;
    static constexpr std::uint32_t Version109 = 0x006D0000;
    static constexpr std::uint32_t Version110 = 0x006E0000;
    static constexpr std::uint32_t Version111 = 0x006F0000;

    void TearDown() override
    {
        apps.clear();
        rtl::SetClock({});
        for (std::uint8_t address : {Bus::ControllerA, Bus::ControllerB})
            Controller(address).SetFanClock({});
        ControllerToolFixture::TearDown();
    }
    // Controller A's tool with the version word, its interfaces known, its view in sight as the
    // set-up window would tell it.
    TToolApp_Tarn& ToolA(std::uint32_t version = Version111)
    {
        TToolApp_Tarn& tool = TarnA();
        tool.InSight = true;
        tool.Device->Version = version;
        EXPECT_TRUE(Enumerate(tool));
        return tool;
    }
    Fans& App(TToolApp_Tarn& tool, TDeviceInterfaceItem* item)
    {
        apps.push_back(std::make_unique<Fans>(&tool, item));
        return *apps.back();
    }
    Fans& App(TToolApp_Tarn& tool, std::int32_t busNo)
    {
        return App(tool, static_cast<TDeviceInterfaceItem*>(tool.Interfaces->FindByID(busNo)));
    }
    // Steps the sub-application (and the core's idle tasks, which open its dialogs) until done.
    static bool Run(Fans& app, const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            bool idle = true;
            app.Step(idle);
            for (int i = 0; i <= VuskCore->MainTasks->Count(); ++i) {
                bool flag = true;
                VuskCore->MainTasks->ApplicationIdle(flag);
            }
            return done();
        });
    }
    static bool Located(Fans& app)
    {
        return Run(app, [&] { return app.FTaskData.InitState == 4; });
    }
    // Message boxes answered with `answer` (their texts kept), input queries with `typed`; every
    // other dialog stays open.
    void KeepDialogsOpen(int answer = mrNo)
    {
        AnswerDialogs(answer, [this](QDialog& dialog) {
            if (auto* query = dynamic_cast<QInputDialog*>(&dialog)) {
                query->setTextValue(typed);
                return static_cast<int>(QDialog::Accepted);
            }
            return 0;
        });
    }
    // The writes of a property the controller received, their values in order.
    std::vector<std::uint16_t> Written(std::uint8_t address, std::uint32_t property)
    {
        std::vector<std::uint16_t> values;
        for (const auto& r : Controller(address).Requests())
            if (r.write && r.property == property)
                values.push_back(r.value);
        return values;
    }
    // The fan buses' clock, moved by hand.
    void HoldFanClock(std::uint8_t address)
    {
        Controller(address).SetFanClock([this] { return busClock.Now(); });
    }

    std::vector<std::unique_ptr<Fans>> apps;
    QString typed;
    HandClock busClock;
};
