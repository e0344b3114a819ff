#include "client/ScadaGroupsList.h"
#include "reports/iolist/IOListGenerator.h"
#include "tests/fuzz/FuzzSetupSession.h"

#include <QString>
#include <cstdlib>
#include <exception>

// A terminal's IO list gathered from what the terminal's groups hold: the groups, their definitions
// and their values (the IO references among them) come from the server ('P' answers and pushes,
// see `setupfuzz::BeginSession`). On the engineer's turn the list is made, its devices the
// turn's payload as (bus address, device type) word pairs, gathered and written as the text
// report. Whatever the input, nothing crashes or throws, and gathering the same values again
// writes the same report.
namespace {

IOListGenerator::DeviceList Devices(const QByteArray& payload)
{
    IOListGenerator::DeviceList devices;
    for (qsizetype at = 0; at + 4 <= payload.size(); at += 4) {
        const auto word = [&](qsizetype i) {
            return static_cast<std::uint16_t>(std::uint8_t(payload[i]) | std::uint8_t(payload[i + 1]) << 8);
        };
        devices.emplace_back(word(at), word(at + 2));
    }
    return devices;
}

void Gather(TFuzzEngineerSession& session, const FuzzMessage& turn)
{
    const TScadaGroupsList* groups = session.ParametersClient->GetTerminalGroups(setupfuzz::Terminal);
    if (!groups)
        return;
    IOListGenerator list(*groups, Devices(turn.Payload));
    list.Build();
    QString first;
    list.WriteTextReport(first);
    list.Build();
    QString again;
    list.WriteTextReport(again);
    if (first != again)
        std::abort();
}

void RunSession(const std::uint8_t* data, std::size_t size)
{
    TFuzzEngineerSession& session = setupfuzz::BeginSession(data, size);
    FuzzMessage turn;
    while (session.NextTurn(turn))
        Gather(session, turn);
    session.Finish();
    Gather(session, FuzzMessage{});
    FuzzDeleteLeftovers();
}

} // namespace

int FuzzIOListAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    try {
        RunSession(data, size);
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
