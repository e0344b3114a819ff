// The device tools as the service engineer meets them: the set-up window opened from the explorer
// makes a tool per controller, steps them, gives the selected device's tool its turn first, and
// offers the "Device tasks" with "IJken" in its task box.
#include "DeviceToolFixture.h"

#include "controls/BrakvelTaskBox.h"
#include "controls/TaskItems.h"
#include "controls/VuskComboBox.h"
#include "devices/ExDeviceInfo.h"
#include "devices/ExDeviceInfosList.h"
#include "devices/tools/FrameToolCalibration.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "app/explorer/ExplorerSearches.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DeviceToolRoad : public DeviceToolFixture {
protected:
    TBaseToolApp* ToolOf(TfrmSystemSetup2* window, std::uint8_t address) const
    {
        for (int i = 0; i < window->FDeviceInfos->Count(); ++i) {
            const TExDeviceInfo* record = window->FDeviceInfos->GetItem(i);
            const TBaseDeviceData* data = record->Device->GetData();
            if (data && data->TerminalID == Bus::ControllerTerminal && data->Address == (0xFF00 | address))
                return record->Tool();
        }
        return nullptr;
    }
};

TEST_F(DeviceToolRoad, TheSetUpWindowRunsTheControllersToolsAndOffersCalibration)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    TBaseToolApp* a = ToolOf(window, Bus::ControllerA);
    TBaseToolApp* b = ToolOf(window, Bus::ControllerB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // B is selected: of the two controllers waiting for their turn, B goes first.
    Select(DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerB));
    ASSERT_EQ(window->FToolApp, b);
    TBaseToolApp* first = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        bool flag = true;
        window->OnMainTask(flag);
        if (!first && a->Phase == TBaseToolApp::PhaseGranted)
            first = a;
        if (!first && b->Phase == TBaseToolApp::PhaseGranted)
            first = b;
        return a->State == TBaseToolApp::StateRunning && b->State == TBaseToolApp::StateRunning;
    }));
    EXPECT_EQ(first, b);
    EXPECT_EQ(a->FunctionCount, 4);
    EXPECT_EQ(b->FunctionCount, 0);

    // A's tasks in the window's box; "IJken" opens the calibration dialog with A's eight
    // measurements, the first of them chosen with its live values under their captions, without a
    // further click.
    Select(DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA));
    ASSERT_EQ(window->FToolApp, a);
    EXPECT_EQ(a->DeviceTasks->TaskBox(), window->boxTasks);
    EXPECT_EQ(b->DeviceTasks->TaskBox(), nullptr);
    TTaskItem* calibrate = a->DeviceTasks->Tasks()[1];
    EXPECT_EQ(calibrate->Caption(), Text(5011));
    EXPECT_EQ(a->DeviceTasks->Caption(), Text(99700));
    Grab(window, "device-tasks");

    int listed = 0;
    AnswerDialogs(mrOk, [&](QDialog& dialog) {
        TfrmToolCalibration* frame = nullptr;
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TfrmToolCalibration*>(child))
                frame = found;
        if (!frame)
            return mrCancel;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), Text(954));
        EXPECT_EQ(frame->labProgress->text(), Text(130005));
        EXPECT_TRUE(PumpWithIdle([&] { return frame->Current && !frame->labCalibrated->text().isEmpty(); }, 6000))
            << "the first measurement's values within 6 s";
        EXPECT_EQ(frame->cboMetering->GetItemIndex(), 0);
        EXPECT_EQ(frame->labProgress->text(), QString());
        QStringList captions;
        for (const QLabel* label : frame->findChildren<QLabel*>())
            captions << label->text();
        for (std::int32_t id = 130000; id <= 130004; ++id)
            EXPECT_TRUE(captions.contains(Text(id))) << Text(id).toStdString();
        listed = frame->cboMetering->Items().Count();
        Grab(&dialog, "calibration-dialog");
        return mrCancel;
    });
    calibrate->Execute();
    EXPECT_EQ(listed, 8);
    EXPECT_EQ(a->State, TBaseToolApp::StateRunning);
}

// The controller leaves the bus while the window shows its fans: the window lets go of the list
// that went with the tool and carries on.
TEST_F(DeviceToolRoad, AControllerThatLeavesTheBusTakesItsListOutOfTheWindow)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    TNodeDevice* node = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
    Select(node);
    auto* tool = dynamic_cast<TToolApp_Tarn*>(ToolOf(window, Bus::ControllerA));
    ASSERT_NE(tool, nullptr);
    TNodeList interfaces;
    ASSERT_TRUE(PumpUntil([&] {
        bool flag = true;
        window->OnMainTask(flag);
        interfaces.clear();
        FindNodesOfKind(node, interfaces, TNodeDeviceInterface::NodeKind, false);
        return interfaces.size() == 5;
    }));
    Select(interfaces[0]);
    ASSERT_EQ(window->FViewList, &tool->ShownPeripherals);

    TBaseNode* site = FindAncestorOfKind(node, TNodeSite::NodeKind);
    ASSERT_NE(site, nullptr);
    TNotificationList* shownWhenGone = &tool->ShownPeripherals;
    QObject::connect(tool, &QObject::destroyed, [&] { shownWhenGone = window->FViewList; });
    plant.Bus().SetDevices(Bus::ControllerTerminal, {});
    TVuskClientCanTerminals::Of(session)->RequestDevices(Bus::ControllerTerminal);
    ASSERT_TRUE(PumpUntil([&] { return Record(Bus::ControllerA) == nullptr; }));
    Select(site);
    EXPECT_EQ(ToolOf(window, Bus::ControllerA), nullptr);
    EXPECT_EQ(shownWhenGone, nullptr);
    EXPECT_EQ(window->FViewList, session->Terminals.get());
}

// A controller leaves the bus and comes back while the window steps its tool: the replica frees
// the record the tool was made with, and the tool must not step on it.
TEST_F(DeviceToolRoad, AToolNeverStepsOnTheRecordOfABoardThatLeftAndCameBack)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    Select(DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA));
    TBaseToolApp* tool = ToolOf(window, Bus::ControllerA);
    ASSERT_NE(tool, nullptr);
    const auto step = [&] {
        bool flag = true;
        window->OnMainTask(flag);
        return tool->State == TBaseToolApp::StateRunning;
    };
    ASSERT_TRUE(PumpUntil(step));

    const auto boards = plant.Bus().Devices(Bus::ControllerTerminal);
    plant.Bus().SetDevices(Bus::ControllerTerminal, {});
    TVuskClientCanTerminals::Of(session)->RequestDevices(Bus::ControllerTerminal);
    ASSERT_TRUE(PumpUntil([&] { return Record(Bus::ControllerA) == nullptr; })) << "A leaving the bus";
    for (int i = 0; i < 20; ++i)
        step();
    EXPECT_EQ(tool->Device, nullptr);

    plant.Bus().SetDevices(Bus::ControllerTerminal, boards);
    TVuskClientCanTerminals::Of(session)->RequestDevices(Bus::ControllerTerminal);
    ASSERT_TRUE(PumpUntil([&] { return Record(Bus::ControllerA) != nullptr; })) << "A coming back";
    for (int i = 0; i < 20; ++i)
        step();
    // The tool of the entry that left stays without a record; only a current record is stepped on.
    EXPECT_TRUE(tool->Device == nullptr || tool->Device == Record(Bus::ControllerA));
}

// A board's page, idle in a running event loop, asks the bus only as its tool's polls say: the
// scans of its fans and MP-Bus devices end at the first entry the board refuses, and then the
// page stays quiet.
TEST_F(DeviceToolRoad, AnIdleBoardPageAsksTheBusOnlyAsItsPollsSay)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    Select(DeviceNode(1, NoSub | 0x0C)); // Klimaat IO cel 1
    const auto requestsIn = [&](int ms) {
        server.ClearReceived();
        QEventLoop loop; // the page's steps run when the loop would wait
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return server.ReceivedWith('B', 1).size();
    };
    // The tools' start-up reads end, on a loaded machine later; then the page keeps quiet: no
    // more than two requests in each of three seconds running.
    int quiet = 0;
    for (int second = 0; second < 60 && quiet < 3; ++second)
        quiet = requestsIn(1000) <= 2 ? quiet + 1 : 0;
    EXPECT_EQ(quiet, 3) << "three quiet seconds running on the idle board's page";
}

} // namespace
