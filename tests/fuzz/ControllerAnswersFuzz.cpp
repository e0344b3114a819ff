#include "client/BaseDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFansList.h"
#include "devices/tools/ToolInterfacesList.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "tests/fuzz/FuzzToolBus.h"

#include <cstdlib>
#include <exception>

// A controller's tool as it takes the answers of the device's bus: the function table, the
// interface list (legacy words, tables, serial numbers and labels: the Modbus and MP-Bus maps),
// the fans on its RS-485 buses with their words, and the MP devices of its five tables. The tool
// asks as it does on a real link, a word per request slot; the input answers each word in turn,
// three bytes an answer (bit 0 of the first: the answer is a failure; then the word). The first
// byte picks the device's firmware. Whatever the answers, nothing crashes, leaks or throws, and
// every item of a list is found again in it.
namespace {

constexpr std::uint32_t Firmwares[] = {419, 420, 423, 500};
template <typename List>
void CheckFound(List& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.IndexOf(list.Item(i)) != i)
            std::abort();
}

void RunTool(const std::uint8_t* data, std::size_t size)
{
    TDeviceData device;
    device.TerminalID = 5;
    device.Address = 0xFF14;
    device.FirmwareVersion = Firmwares[data[0] % std::size(Firmwares)] << 16;
    device.Online = true;
    TToolApp_Tarn tool(nullptr);
    tool.Device = &device;
    GrantTurn(tool);
    tool.Shown = true;
    BusOfAnswers bus(data + 1, size - 1);
    for (int quiet = 0; quiet < QuietPolls;) {
        bool idle = true;
        tool.Poll(TBaseToolApp::PollStep, idle);
        const BusOfAnswers::Turn turn = bus.AnswerQueued(tool);
        if (turn == BusOfAnswers::Spent)
            break;
        quiet = turn == BusOfAnswers::Quiet ? quiet + 1 : 0;
    }
    CheckFound(*tool.Interfaces);
    CheckFound(*tool.Fans);
    CheckFound(*tool.MPDevices);
}

} // namespace

int FuzzControllerAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunTool(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
