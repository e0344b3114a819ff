#include "client/BaseDeviceData.h"
#include "controls/VuskComboBox.h"
#include "devices/tools/FrameToolCalibration.h"
#include "devices/tools/ToolApp_Default.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzToolBus.h"

#include <cstdlib>
#include <exception>

// The calibration frame of a device tool as it reads the device's measurements: the list (offset
// and gain of each, from plain registers or from properties of family 0x0116), then the live
// values of the chosen one. The first byte picks the device type (bit 0: one whose measurements are
// registers) and, by its upper bits, the measurement chosen once the list is read; the device's
// answers follow (see `BusOfAnswers`). Whatever the answers, nothing crashes or throws, a register
// device lists at most its eight measurements, and the chosen measurement is one of the list.
namespace {

constexpr int PollTimerValue = 1; // the frame's live-value refresh

void Check(const TfrmToolCalibration& frame, bool registers)
{
    const rtl::TStringList& items = frame.cboMetering->Items();
    if (registers && items.Count() > 8)
        std::abort();
    bool listed = frame.Current == nullptr;
    for (int i = 0; i < items.Count(); ++i)
        listed = listed || items.Objects(i) == frame.Current;
    if (!listed)
        std::abort();
}

void RunFrame(const std::uint8_t* data, std::size_t size)
{
    FuzzCore();
    const bool registers = data[0] & 1;
    TDeviceData device;
    device.TerminalID = 5;
    device.Address = 0xFF14;
    device.DeviceType = registers ? 4 : 2;
    device.Online = true;
    TToolApp_Default tool(nullptr);
    tool.Device = &device;
    GrantTurn(tool);
    TfrmToolCalibration frame(nullptr);
    frame.ToolApp = &tool;
    frame.show();
    bool chosen = false;
    BusOfAnswers bus(data + 1, size - 1);
    for (int quiet = 0; quiet < QuietPolls;) {
        bool done = true;
        frame.MainTask(done);
        if (frame.ListState == 0 && !chosen && frame.cboMetering->Items().Count() > 0) {
            chosen = true;
            frame.cboMetering->SetItemIndex((data[0] >> 1) % frame.cboMetering->Items().Count());
        }
        frame.PollTick(0, PollTimerValue, 0);
        bool idle = true;
        tool.Poll(TBaseToolApp::PollStep, idle);
        const BusOfAnswers::Turn turn = bus.AnswerQueued(tool);
        Check(frame, registers);
        if (turn == BusOfAnswers::Spent)
            break;
        quiet = turn == BusOfAnswers::Quiet ? quiet + 1 : 0;
    }
}

} // namespace

int FuzzCalibrationAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunFrame(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
