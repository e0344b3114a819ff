#pragma once
// The engineer's session of the set-up page targets: logged in on the sample definitions, with the
// terminal the page shows, made once for the whole run; each input plays the server anew on
// fresh groups, as after a login.
#include "app/core/MessageDialogs.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzSampleDefinitions.h"
#include "tests/fuzz/FuzzSession.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace setupfuzz {

constexpr std::uint16_t Protocols[] = {140, 141, 145, 146};
constexpr std::uint16_t Terminal = 3;

struct Workbench {
    TFuzzEngineerSession session{"PJ", 50};
    TExBaseDevice* terminal = nullptr;

    Workbench()
    {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Every question the page asks (deleting a group) is answered yes.
        SetDialogRunner([](QDialog&) { return mrYes; });
        FuzzCore();
        definitionsfuzz::OpenSampleCopy().release(); // the definitions the run reads, for the whole run
        session.ServerInfo.ProtocolMinor = 20;
        auto* data = new TDeviceData;
        data->TerminalID = Terminal;
        data->Address = TExBaseDevice::TerminalAddress;
        data->Online = true;
        terminal = new TExTerminalDevice(data);
        terminal->AddRef(); // the run's own reference
    }
};

inline Workbench& Bench()
{
    static auto* workbench = new Workbench; // lives for the whole run, never torn down
    return *workbench;
}

// The session of one input: the first byte picks the server's protocol, the server's messages
// follow (see `TFuzzServerConnection`), the first answer going to the request for the group table.
inline TFuzzEngineerSession& BeginSession(const std::uint8_t* data, std::size_t size)
{
    TFuzzEngineerSession& session = Bench().session;
    session.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    session.Begin(data + 1, size - 1);
    session.ParametersClient = std::make_unique<TScadaClientParameters>(&session);
    session.ParametersClient->SubscribeValues = true;
    // The retry of an incomplete table on protocol 145 would come after the input is spent.
    session.ParametersClient->DelayedCall = [](int, std::function<void()>) {};
    session.ParametersClient->Activate();
    return session;
}

} // namespace setupfuzz
