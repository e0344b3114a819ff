/*
 * Polls a terminal's scan mark four times a second and reports how the scan ended. Start arms the
 * timer; each Check looks the terminal up anew, then tests for a lost connection, a cleared mark
 * and the time limit, in that order. End disarms and reports, while a terminal no longer found
 * ends the watch without a report.
 */
#include "devices/SubnetScanWatch.h"

#include "client/TerminalDeviceData.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"

namespace {

// Often enough that the end shows at once; the watch runs only while a scan does.
constexpr int PollMs = 250;

} // namespace

TSubnetScanWatch::TSubnetScanWatch(TReport report, QObject* parent) : QObject(parent), FReport(std::move(report))
{
    FPoll.setInterval(PollMs);
    connect(&FPoll, &QTimer::timeout, this, [this] { Check(); });
}

void TSubnetScanWatch::Start(TVuskClient& session, std::uint16_t terminal)
{
    FSession = &session;
    FTerminal = terminal;
    FWaitedMs = 0;
    FPoll.start();
}

void TSubnetScanWatch::Stop()
{
    FPoll.stop();
    FSession = nullptr;
}

TTerminalDeviceData* TSubnetScanWatch::TerminalData() const
{
    auto* replica = FSession ? dynamic_cast<TVuskClientCanTerminals*>(FSession->CanTerminals.get()) : nullptr;
    return replica ? replica->FindTerminal(FTerminal) : nullptr;
}

void TSubnetScanWatch::Check()
{
    TTerminalDeviceData* terminal = TerminalData();
    if (!FSession || !terminal) {
        Stop();
        return;
    }
    if (!FSession->TScadaConnection::IsConnected()) {
        terminal->ChangeFlag(TTerminalDeviceData::FlagBus, false);
        End(TSubnetScanEnd::ServerLost, 0);
        return;
    }
    if (!terminal->HasFlag(TTerminalDeviceData::FlagBus)) {
        End(TSubnetScanEnd::Found, terminal->Devices ? terminal->Devices->Count() : 0);
        return;
    }
    // Time is counted in polls: with the limit at 120000 ms, the 480th check that still finds the
    // mark ends the watch.
    FWaitedMs += PollMs;
    if (FWaitedMs < FLimitMs)
        return;
    terminal->ChangeFlag(TTerminalDeviceData::FlagBus, false);
    End(TSubnetScanEnd::NoEnd, 0);
}

void TSubnetScanWatch::End(TSubnetScanEnd end, int devices)
{
    // Stopped before the report, so the callback finds Running() false and may call Start without
    // that being undone here.
    Stop();
    if (FReport)
        FReport(end, devices);
}
