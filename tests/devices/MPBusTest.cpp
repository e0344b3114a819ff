// The MP-Bus interface on the demo controller: the scan of the five device tables, the driver's
// search and poll, auto commissioning, the header and the replacement of a serial number.
#include "ControllerToolFixture.h"
#include "tests/support/HandClock.h"

#include "app/core/VuskCore.h"
#include "controls/TaskItems.h"
#include "devices/mpbus/FrameToolTarn_MPBus.h"
#include "devices/mpbus/ToolSubApp_MPBus.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "devices/tools/ToolMPDevicesList.h"

#include <QLineEdit>

#include <gtest/gtest.h>
#include <algorithm>

namespace {

using C = fake::DemoController;
using MPBus = TToolSubApp_MPBus;

// Each test builds its own set-up from these helpers: ToolA gives an enumerated tool, App puts an
// MP-Bus sub-application on it, and Run or Scan steps the sub-application or the device list until
// a state is reached. Nothing advances between these calls unless a test pumps it.
class MPBusTool : public ControllerToolFixture {
protected:
    void TearDown() override
    {
        // The sub-applications were built with pointers to the tool and to item, so they go before
        // the base class takes its part down. The fan clock may still hold a reference to a
        // HandClock local to the test body, which has ended by now, so it is emptied before the
        // controller is used again.
        apps.clear();
        Controller(Bus::ControllerA).SetFanClock({});
        ControllerToolFixture::TearDown();
    }
    // Controller A with its MP-Bus function at `version` (none: without it).
    TToolApp_Tarn& ToolA(std::optional<std::uint16_t> version = 124)
    {
        TToolApp_Tarn& tool = TarnA();
        if (version)
            tool.Functions.push_back({MPBus::MPBusFunction, 0, 0, 0, *version});
        // The count is kept equal to the vector's size before Enumerate runs. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        tool.FunctionCount = static_cast<int>(tool.Functions.size());
        EXPECT_TRUE(Enumerate(tool));
        return tool;
    }
    MPBus& App(TToolApp_Tarn& tool, std::uint32_t busNo = C::MPBusNumber)
    {
        // Each call replaces item, so a test works with the app returned last.
        item = std::make_unique<TDeviceInterfaceItem>();
        item->SetBusNo(busNo);
        item->InterfaceType = 9;
        apps.push_back(std::make_unique<MPBus>(&tool, item.get()));
        return *apps.back();
    }
    // Steps the app first and tests the condition afterwards, in every round. The idle flag is
    // only there because Step wants one; its result is not used.
    static bool Run(MPBus& app, const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            bool idle = true;
            app.Step(idle);
            return done();
        });
    }
    static bool Scan(TToolApp_Tarn& tool)
    {
        // Step comes before the look at ScanState, so a list that is still idle at the start is
        // not taken for a finished scan before it was stepped once.
        return PumpUntil([&] {
            bool idle = true;
            tool.MPDevices->Step(idle);
            return tool.MPDevices->ScanState == TTool_MPDevicesList::StateIdle;
        });
    }
    // Gives nullptr when no task has the id. The tests use the result directly, so the id must be
    // in the group passed.
    static TTaskItem* Task(TTaskGroup* group, std::int32_t id)
    {
        for (int i = 0; i < group->Tasks().Count(); ++i)
            if (group->Tasks()[i]->ID() == id)
                return group->Tasks()[i];
        return nullptr;
    }
    // The four serial words of a device as the controller holds them.
    std::vector<std::uint16_t> SerialOf(std::uint32_t family, std::uint16_t index)
    {
        std::vector<std::uint16_t> words;
        // The word number is added to the property and the device is chosen by index: the third
        // word of device 1 in family 0x19010000 is property 0x19010002, index 1. A value the
        // controller lacks reads as 0, just like a stored 0.
        for (std::uint32_t n = 0; n < 4; ++n)
            words.push_back(Controller(Bus::ControllerA).Value(family + n, index).value_or(0));
        return words;
    }
    // The serial-number dialog answered with the four texts and `result`.
    void AnswerSerial(std::vector<QString> texts, int result = mrOk)
    {
        // The texts and the result are captured by value because the handler runs later, when a
        // dialog opens and this call has returned. Texts are assigned in the order findChildren
        // lists the edits; surplus edits or texts are left alone.
        AnswerDialogs(mrOk, [texts, result](QDialog& dialog) {
            const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
            for (int k = 0; k < edits.size() && k < static_cast<int>(texts.size()); ++k)
                edits[k]->setText(texts[static_cast<std::size_t>(k)]);
            return result;
        });
    }

    // Declared before apps, so that the apps are destroyed first even without TearDown.
    std::unique_ptr<TDeviceInterfaceItem> item;
    std::vector<std::unique_ptr<MPBus>> apps;
};

TEST_F(MPBusTool, TheScanReadsEachFamilyUntilItsFirstMissingDevice)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    // Drops the requests made by the enumeration, so that the index checks below see the scan's
    // reads alone.
    Controller(Bus::ControllerA).ClearRequests();
    ASSERT_TRUE(Scan(a));
    TTool_MPDevicesList& list = *a.MPDevices;
    ASSERT_EQ(list.Count(), 4);
    // An ID is the family plus the device's index: 0x19010002 is the third device of the first
    // family, 0x19020000 the first of the second.
    const std::int32_t ids[] = {0x19010000, 0x19010001, 0x19010002, 0x19020000};
    const char* types[] = {"VAV", "EPIV", "MP", "MPL"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Item(i)->ID, ids[i]);
        EXPECT_EQ(list.Item(i)->InterfaceNr, C::MPBusNumber);
        EXPECT_EQ(MPDeviceTypeName(list.Item(i)->DeviceType), QLatin1String(types[i]));
    }
    EXPECT_EQ(list.Item(0)->Serial2, 30293);
    EXPECT_EQ(list.Item(2)->Value16, 4200);
    // Family 2 keeps no value 16: its device shows none, not the one read before.
    EXPECT_EQ(list.Item(3)->Value16, 0);
    EXPECT_TRUE(IndexesAsked(Bus::ControllerA, 0x19020010).empty());
    // Each family ends with a failed read of value 4.
    EXPECT_EQ(IndexesAsked(Bus::ControllerA, 0x19010004), (std::vector<std::uint16_t>{0, 1, 2, 3}));
    // An empty family costs one read, at index 0, and does not stop the scan from trying the next
    // family.
    for (const std::uint32_t family : {0x19030004u, 0x19040004u, 0x19050004u})
        EXPECT_EQ(IndexesAsked(Bus::ControllerA, family), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(MPDeviceTypeName(6), QStringLiteral("Unknown"));
}

TEST_F(MPBusTool, TheSearchSwitchFollowsTheMPBusFunctionsVersion)
{
    ASSERT_TRUE(Start());
    struct Case {
        std::optional<std::uint16_t> version;
        std::uint32_t property;
    };
    // 116/117 and 123/124 are the two sides of each change of property. A tool without the
    // function gets the same property as version 124.
    const Case cases[] = {
        {std::nullopt, 0x19000003}, {116, 0x19000009}, {117, 0x19000002}, {123, 0x19000002}, {124, 0x19000003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or(0));
        EXPECT_EQ(App(ToolA(c.version)).SearchProperty(), c.property);
    }
}

TEST_F(MPBusTool, FindsItsDriverPollsItAndSwitchesTheCommissioning)
{
    ASSERT_TRUE(Start());
    // This clock moves only when the test adds to it, so the controller's 5 s scan cannot finish
    // early.
    HandClock busClock;
    C& controller = Controller(Bus::ControllerA);
    controller.SetFanClock([&] { return busClock.Now(); });
    TToolApp_Tarn& a = ToolA();
    MPBus& app = App(a);
    app.PollTimer->Force();
    ASSERT_TRUE(Run(app, [&] { return app.InitDone == 1 && app.PollPhase == 4; }));
    EXPECT_TRUE(app.DriverFound);
    EXPECT_EQ(app.BusNo, C::MPBusNumber);
    EXPECT_EQ(app.DriverState, 1);
    EXPECT_EQ(app.DeviceCount, 4);
    EXPECT_EQ(app.ActiveDeviceCount, 4);
    // The group stands second from the end: with six groups its index would be 4.
    EXPECT_EQ(a.TaskGroups.IndexOf(static_cast<rtl::TObject*>(app.MPBusTaskGroup)), a.TaskGroups.Count() - 2);

    TTaskItem* start = Task(app.MPBusTaskGroup, MPBus::TaskCommissioning);
    // The same task toggles the switch: this click writes 1, the next one 0, the third 1 again.
    // The caption is compared only after MPBusTaskState has brought it up to date.
    start->Execute();
    EXPECT_EQ(controller.Value(0x19000003, 0), 1);
    app.MPBusTaskState(start);
    EXPECT_EQ(start->Caption(), Text(5406));
    // The controller scans and finds one more actuator 5 s later.
    busClock += std::chrono::seconds(5);
    app.PollTimer->Force();
    ASSERT_TRUE(Run(app, [&] { return app.DeviceCount == 5; }));
    EXPECT_EQ(app.DriverState, 2);
    // The poll has raised DeviceCount to 5, but the device list is separate and needs its own scan
    // to show the new device.
    Task(app.MPBusTaskGroup, MPBus::TaskRefresh)->Execute();
    ASSERT_TRUE(Scan(a));
    EXPECT_EQ(a.MPDevices->Count(), 5);
    start->Execute();
    EXPECT_EQ(controller.Value(0x19000003, 0), 0);
    app.MPBusTaskState(start);
    EXPECT_EQ(start->Caption(), Text(5402));

    // A poll of the switch that went out before the next commissioning write does not take it
    // back; the poll after it confirms it.
    app.PollPhase = 1;
    app.PollTimer->Force();
    // Stops while the request is still in flight, so that the click below falls between the poll's
    // sending and its answer.
    ASSERT_TRUE(Run(app, [&] {
        return std::any_of(a.Requests.begin(), a.Requests.end(), [](const TToolRequest& r) {
            return r.Busy && r.SendState == 1 && r.Property == 0x19000003;
        });
    })) << "the switch's poll on its way";
    start->Execute();
    EXPECT_EQ(controller.Value(0x19000003, 0), 1);
    ASSERT_TRUE(Run(app, [&] { return app.PollPhase != 1; }));
    EXPECT_EQ(app.SearchDevices, 1) << "the older poll's answer";
    app.PollPhase = 1;
    app.PollTimer->Force();
    // Set on the controller directly, past the app, so a 0 in SearchDevices can only have come
    // from the new poll.
    controller.Set(0x19000003, 0, 0);
    ASSERT_TRUE(Run(app, [&] { return app.PollPhase != 1; }));
    EXPECT_EQ(app.SearchDevices, 0) << "a poll sent after the write";
}

TEST_F(MPBusTool, WithoutItsDriverTheCommissioningIsOffAndTheHeaderShowsTheState)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    MPBus& app = App(a, 7); // no driver serves bus 7
    ASSERT_TRUE(Run(app, [&] { return app.InitDone == 1; }));
    EXPECT_FALSE(app.DriverFound);
    TTaskItem* start = Task(app.MPBusTaskGroup, MPBus::TaskCommissioning);
    app.MPBusTaskState(start);
    EXPECT_FALSE(start->Enabled());
    Controller(Bus::ControllerA).ClearRequests();
    // The handler is called directly although the task is disabled, so it has to refuse by itself.
    app.MPBusTaskClick(start);
    EXPECT_TRUE(Asked(Bus::ControllerA, true).empty());

    // The driver's internals are the developer's, in the developer's language.
    EXPECT_TRUE(app.HeaderLines().isEmpty()) << "not the service engineer's";
    session->Session->Level = session->Session->MaxLevel = TVuskClient::DeveloperLevel;
    app.DriverState = 2;
    // State 2 has a name to show, while state 7 below appears as a bare number. value(1) gives an
    // empty string if the line is absent, so the check fails without crashing.
    EXPECT_EQ(app.HeaderLines().value(1), Text(139441).arg(QStringLiteral("2 - MPBUS_DVR_STATE_SCAN")));
    VuskCore->SetLanguage(2);
    app.DriverState = 7;
    EXPECT_EQ(app.HeaderLines(), (QStringList{QStringLiteral("Driver index 0"), QStringLiteral("State 7"),
                                              QStringLiteral("Devices 0, active 0"), QStringLiteral("Search 0")}));
    // The language is set on VuskCore and not on the fixture, so it is put back here. The check
    // above is an EXPECT, so this line runs even when it fails.
    VuskCore->SetLanguage(1);
}

TEST_F(MPBusTool, ReplacingWritesTheConfirmedSerialAndReadsBackWhatFailed)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    ASSERT_TRUE(Scan(a));
    MPBus& app = App(a);
    C& controller = Controller(Bus::ControllerA);
    TTaskItem* replace = Task(app.MPDeviceTaskGroup, MPBus::TaskReplace);
    // Without a device chosen nothing asks.
    app.MPDeviceTaskClick(replace);
    EXPECT_TRUE(messages.isEmpty());
    // The same device object is checked after each replacement, since its serial fields are
    // updated in place.
    auto* device = a.MPDevices->Item(1);
    app.Peripheral = device;

    // A zero in the third part leaves the entry unconfirmed, so the good parts 5, 6 and 8 are not
    // written either.
    AnswerSerial({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("0"), QStringLiteral("8")});
    app.MPDeviceTaskClick(replace);
    EXPECT_TRUE(Asked(Bus::ControllerA, true).empty());

    AnswerSerial({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    app.MPDeviceTaskClick(replace);
    EXPECT_EQ(SerialOf(0x19010000, 1), (std::vector<std::uint16_t>{5, 6, 7, 8}));
    EXPECT_EQ(device->Serial3, 7);
    EXPECT_TRUE(messages.isEmpty());

    // The third word refused: said, and the list shows what the device holds.
    controller.RefuseWrites(0x19010002, true);
    AnswerSerial({QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18")});
    app.MPDeviceTaskClick(replace);
    controller.RefuseWrites(0x19010002, false);
    // The message counts words from one, the property from zero: word 3 is 0x19010002. The refusal
    // does not stop the fourth word, so the device ends with 15, 16, 7, 18, a mix of new and old.
    EXPECT_EQ(messages, QStringList{Text(98546).arg(3)});
    EXPECT_EQ(SerialOf(0x19010000, 1), (std::vector<std::uint16_t>{15, 16, 7, 18}));
    EXPECT_EQ(device->Serial1, 15);
    EXPECT_EQ(device->Serial3, 7);
}

TEST_F(MPBusTool, TheSerialDialogShowsTheProposalAndKeepsWhatCameBeforeAZero)
{
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        std::vector<QString> typed;
        int result;
        bool confirmed;
        TMPSerialNumber after;
    };
    const TMPSerialNumber proposal{12, 0, 7, 3};
    // In the first case 5 is taken, the zero ends the reading, and 7 and 3 remain from the
    // proposal. Cancel changes nothing. Parts are 16 bits wide, so 70000 becomes 70000 - 65536 =
    // 4464 and still counts as confirmed.
    const Case cases[] = {
        {"a zero part", {"5", "0", "9", "9"}, mrOk, false, {5, 0, 7, 3}},
        {"Cancel", {"1", "2", "3", "4"}, mrCancel, false, proposal},
        {"70000", {"70000", "1", "2", "3"}, mrOk, true, {4464, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        AnswerDialogs(mrOk, [&](QDialog& dialog) {
            const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
            // The proposal is read from the edits before the next loop overwrites it.
            for (QLineEdit* edit : edits)
                shown << edit->text();
            for (int k = 0; k < edits.size(); ++k)
                edits[k]->setText(c.typed[static_cast<std::size_t>(k)]);
            EXPECT_EQ(dialog.windowTitle(), Text(98545));
            return c.result;
        });
        // A new copy for each case, because AskMPSerialNumber changes its argument even when it
        // returns false.
        TMPSerialNumber serial = proposal;
        EXPECT_EQ(AskMPSerialNumber(serial), c.confirmed);
        // The proposal's zero part appears as an empty edit, not as "0".
        EXPECT_EQ(shown, (QStringList{QStringLiteral("12"), QString(), QStringLiteral("7"), QStringLiteral("3")}));
        EXPECT_EQ(serial, c.after);
    }
}

} // namespace
