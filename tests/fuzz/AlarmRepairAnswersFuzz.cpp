#include "client/ScadaClientAlarms.h"
#include "client/ScadaClientLogging.h"
#include "tests/fuzz/FuzzServer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The answers a session waits for from the alarm and logging services, with the server's alarm
// lists, actions and terminal flags ('E') and logging messages ('L') handled inside the wait: a
// terminal's alarm settings read and written, the terminal alarm command, an alarm acknowledged,
// suspended or reset, a repair command ('L'18) and a period table ('L'17). The first byte picks
// the server's protocol; then the server's messages follow (see `TFuzzServerConnection`), the
// user's turns among them: the turn's first payload byte picks the request, the rest its
// arguments. Whatever the input, nothing crashes or leaks, the list stays in number order,
// settings read belong to the terminal asked for and hold times of day, and once every request
// has ended no alarm is left waiting for its command.
namespace {

constexpr std::uint16_t Protocols[] = {136, 139, 141, 144, 146};

TFuzzServerConnection& Connection()
{
    static auto* connection = new TFuzzServerConnection("EL"); // lives for the whole run
    return *connection;
}

void CheckOrder(TScadaClientAlarms& alarms)
{
    for (int i = 1; i < alarms.Count(); ++i)
        if (alarms.AlarmAt(i - 1)->ID > alarms.AlarmAt(i)->ID)
            std::abort();
}

bool TimeOfDay(rtl::TDateTime time)
{
    return time >= 0 && time < 1;
}

void ReadSettings(TScadaClientAlarms& alarms, std::uint32_t terminal)
{
    const TTerminalAlarmSettings* settings = alarms.ReadTerminalSettings(terminal);
    if (settings && (settings->TerminalID != terminal || !TimeOfDay(settings->TimeFrom) || !TimeOfDay(settings->TimeTo)))
        std::abort();
}

std::uint8_t Byte(const QByteArray& bytes, int at)
{
    return at < bytes.size() ? std::uint8_t(bytes[at]) : 0;
}

void Repair(TScadaClientLogging& logging, const QByteArray& p)
{
    TLogRepairRequest request;
    request.Terminal = Byte(p, 1);
    request.Start = 46000;
    request.End = 46001;
    request.Mode = Byte(p, 2);
    const std::uint32_t items = Byte(p, 3) % 24;
    std::memcpy(request.Options, &items, sizeof items);
    const QByteArray area = p.mid(5, sizeof request.Area);
    std::memcpy(request.Area, area.constData(), static_cast<std::size_t>(area.size()));
    logging.RequestLogRepair(request, 1 + Byte(p, 4) % 3);
}

void PeriodTable(TScadaClientLogging& logging, const QByteArray& p)
{
    std::vector<TLogTableItem> items(1 + Byte(p, 1) % 3);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].Terminal = static_cast<std::uint32_t>(i + 1);
    std::vector<TLogPeriodRow> rows;
    const rtl::TDateTime start = 46000 + Byte(p, 3);
    logging.RequestPeriodTable(Byte(p, 2) % 7, items, rows, start, start + Byte(p, 4));
    if (rows.size() > TScadaClientLogging::MaxPeriodCells)
        std::abort();
}

void Act(TScadaClientAlarms& alarms, TScadaClientLogging& logging, const FuzzMessage& turn)
{
    const QByteArray& p = turn.Payload;
    TAlarmItem* alarm = alarms.Count() > 0 ? alarms.AlarmAt(Byte(p, 1) % alarms.Count()) : nullptr;
    switch (Byte(p, 0) % 9) {
    case 0:
        ReadSettings(alarms, Byte(p, 1));
        break;
    case 1: {
        TTerminalAlarmSettings settings;
        settings.TerminalID = Byte(p, 1);
        settings.ValidFlags = Byte(p, 2);
        settings.TimeFrom = Byte(p, 3) / 256.0;
        settings.TimeTo = Byte(p, 4) / 256.0;
        settings.Minutes = Byte(p, 5);
        alarms.WriteTerminalSettings(&settings);
        break;
    }
    case 2:
        alarms.SendTerminalAlarmCommand(Byte(p, 1) == 0xFF ? -1 : Byte(p, 1));
        break;
    case 3:
        if (alarm)
            alarms.AcknowledgeAlarm(alarm);
        break;
    case 4:
        if (alarm)
            alarms.SuspendAlarm(alarm, Byte(p, 2));
        break;
    case 5:
        if (alarm)
            Byte(p, 2) & 1 ? alarms.ResetActiveAlarm(alarm) : alarms.ResetAlarm(alarm);
        break;
    case 6:
    case 7:
        Repair(logging, p);
        break;
    default:
        PeriodTable(logging, p);
        break;
    }
}

} // namespace

int FuzzAlarmRepairAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    TFuzzServerConnection& connection = Connection();
    connection.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    connection.ServerInfo.ProtocolMinor = 70;
    connection.Begin(data + 1, size - 1);
    {
        TScadaClientAlarms alarms(&connection);
        TScadaClientLogging logging(&connection);
        alarms.Activate();
        FuzzMessage turn;
        while (connection.NextTurn(turn)) {
            Act(alarms, logging, turn);
            CheckOrder(alarms);
        }
        connection.Finish();
        CheckOrder(alarms);
        for (int i = 0; i < alarms.Count(); ++i)
            if (alarms.AlarmAt(i)->Pending)
                std::abort();
    }
    FuzzDeleteLeftovers();
    return 0;
}
