#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/TerminalsList.h"
#include "controls/VuskComboBox.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/ToolSubApp_Fans.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzSession.h"
#include "tests/fuzz/FuzzToolBus.h"

#include <QWidget>

#include <cstdlib>
#include <exception>

// An RS-485 fan interface of a controller as its sub-application reads the controller's answers:
// the interface found in the fan tables and its counters, then one procedure: the live values of
// a fan in the information panel, the measurements (their list, the live value of the chosen one,
// its number, offset and gain), the set-up dialog's general and fan settings, or the test
// dialog's fan and target. The first byte picks the procedure (bits 0-1), the firmware (bit 2:
// the older fan table), the version word (bit 3: one that keeps the program timer alive) and, by
// its upper bits, the measurement chosen once the list is read; the device's answers follow (see
// `BusOfAnswers`). Whatever the answers, nothing crashes or throws, and the chosen measurement is
// one of the list.
namespace {

constexpr int Procedures[] = {TToolSubApp_Fans::SubInfo, TToolSubApp_Fans::SubMeasurement, TToolSubApp_Fans::SubSetup,
                              TToolSubApp_Fans::SubTest};
constexpr std::uint16_t FanIndexes[] = {0, 1, 2};

// A session ready for the tool, logged in as an engineer, whose bus words the input answers:
// it has no bus replica, so the tool's words wait in its request slots.
struct Workshop {
    TFuzzEngineerSession session{"c", 50};

    Workshop()
    {
        // Every refused word warns; a run of millions of inputs need not read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Dialogs stay open, and every question is answered no.
        SetDialogRunner([](QDialog&) { return 0; });
        FuzzCore();
        session.ServerInfo.ProtocolVersion = 141;
        session.Terminals->Valid = true;
        session.CanTerminals.reset();
    }
};

Workshop& Bench()
{
    static auto* workshop = new Workshop; // lives for the whole run, never torn down
    return *workshop;
}

void Check(const TToolSubApp_Fans& app)
{
    const int listed = app.Frame->cbMeting->Items().Count();
    if (app.SelectedMeasurement < 0 || (listed > 0 && app.SelectedMeasurement >= listed))
        std::abort();
}

void RunIdleTasks()
{
    for (int i = 0; i <= VuskCore->MainTasks->Count(); ++i) {
        bool flag = true;
        VuskCore->MainTasks->ApplicationIdle(flag);
    }
}

void RunInterface(const std::uint8_t* data, std::size_t size)
{
    const int procedure = Procedures[data[0] & 3];
    TDeviceData device;
    device.TerminalID = 5;
    device.Address = 0xFF14;
    device.FirmwareVersion = (data[0] & 4 ? 419u : 500u) << 16;
    device.Version = data[0] & 8 ? TToolSubApp_Fans::KeepAliveVersion : 0x006D0000;
    device.Online = true;
    TToolApp_Tarn tool(nullptr);
    tool.Connection = &Bench().session;
    tool.Device = &device;
    GrantTurn(tool);
    tool.State = TBaseToolApp::StateRunning;
    for (std::uint16_t index : FanIndexes)
        tool.Fans->AddFan(static_cast<std::uint16_t>(index + 1), index);
    TDeviceInterfaceItem item;
    item.SetBusNo(1);
    QWidget host;
    {
        TToolSubApp_Fans app(&tool, &item);
        TfrmRS485_VKR& frame = *app.Frame;
        frame.panInfo->setParent(&host);
        frame.panInfo->show();
        host.show();
        if (procedure == TToolSubApp_Fans::SubInfo) {
            app.Peripheral = tool.Fans->Item(1);
            app.PeripheralChanged();
        } else {
            app.NewSubTask = procedure;
        }
        bool chosen = false;
        BusOfAnswers bus(data + 1, size - 1);
        for (int quiet = 0; quiet < QuietPolls;) {
            bool idle = true;
            app.Step(idle);
            RunIdleTasks();
            const int listed = frame.cbMeting->Items().Count();
            if (procedure == TToolSubApp_Fans::SubMeasurement && !chosen && app.SubFase == 3 && listed > 1) {
                chosen = true;
                frame.cbMeting->SetItemIndex((data[0] >> 4) % listed);
            }
            const BusOfAnswers::Turn turn = bus.AnswerQueued(tool);
            Check(app);
            if (turn == BusOfAnswers::Spent)
                break;
            quiet = turn == BusOfAnswers::Quiet ? quiet + 1 : 0;
        }
        frame.panInfo->setParent(&frame);
    }
    tool.Connection = nullptr;
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzFanAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunInterface(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
