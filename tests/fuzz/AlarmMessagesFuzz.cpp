#include "client/ScadaClientAlarms.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>

// The current-alarm replica as it reads the alarm service's messages: a first-form list ('E'5),
// a full list ('E'13: records up to protocol 139, a tree from 140), an alarm's action ('E'3) and a
// terminal's flags ('E'9). The first byte picks the server's protocol; then messages follow, each
// a kind byte, a length byte and that many bytes (the payload after letter and code, or for a
// tree list its stream). Whatever the input, nothing crashes and the list stays in number order.
namespace {

constexpr std::uint16_t Protocols[] = {136, 138, 139, 140, 146};

void CheckOrder(TScadaClientAlarms& alarms)
{
    for (int i = 1; i < alarms.Count(); ++i)
        if (alarms.AlarmAt(i - 1)->ID > alarms.AlarmAt(i)->ID)
            std::abort();
}

} // namespace

int FuzzAlarmMessages(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    TScadaConnection& connection = FuzzConnection();
    connection.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    connection.ServerInfo.ProtocolMinor = 70;
    TScadaClientAlarms alarms(&connection);
    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::uint8_t kind = data[at] % 4;
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const auto* body = reinterpret_cast<const char*>(data + at + 2);
        at += 2 + length;
        switch (kind) {
        case 0:
            alarms.OnAlarmListFirstForm(&connection, FuzzReply(FuzzPayload('E', 5, 2) + QByteArray(body, length), nullptr, 0, false).get());
            break;
        case 1:
            if (connection.ServerInfo.ProtocolVersion >= 140)
                alarms.OnAlarmList(&connection, FuzzReply(FuzzPayload('E', 13, 6), data + at - length, length).get());
            else
                alarms.OnAlarmList(&connection, FuzzReply(FuzzPayload('E', 13, 2) + QByteArray(body, length), nullptr, 0, false).get());
            break;
        case 2:
            alarms.OnAlarmAction(&connection, FuzzReply(FuzzPayload('E', 3, 2) + QByteArray(body, length), nullptr, 0, false).get());
            break;
        default:
            alarms.OnTerminalAlarmFlags(&connection, FuzzReply(FuzzPayload('E', 9, 2) + QByteArray(body, length), nullptr, 0, false).get());
            break;
        }
        CheckOrder(alarms);
    }
    return 0;
}
