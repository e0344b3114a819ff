#pragma once
#include "demo/server/FakeFrames.h"
#include "demo/server/FakeServer.h"

#include <QByteArray>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace fake {

// An alarm as the server's lists carry it.
struct ServerAlarm {
    std::uint32_t id = 0;
    std::uint32_t terminal = 5;
    std::uint32_t parList = 0;
    std::uint32_t group = 0;
    std::uint16_t code = 0;
    std::uint16_t info = 0;
    std::uint16_t pos = 0;
    std::uint8_t state = 0;
    std::uint8_t level = 0;
    std::uint16_t address = 0;
    double start = 0;
    double change = 0;
};

QByteArray U8(std::uint8_t value);
// The 44-byte node of the tree form.
QByteArray TreeRecord(const ServerAlarm& a);
// The 38-byte node of the tree form.
QByteArray ShortTreeRecord(const ServerAlarm& a);
// The 30-byte record of the second list form (34 bytes with `parList` when `wide`).
QByteArray ListRecord(const ServerAlarm& a, bool wide);
QByteArray AlarmListMessage(const std::vector<ServerAlarm>& alarms, bool wide, bool valid = true);
// A short command answer: 19 bytes (word A the terminal, byte 10 the command, word B the result)
// or its 17-byte form; `code` 2 done, 1 refused.
QByteArray ShortAnswer(std::uint8_t code, std::uint32_t terminal, std::uint8_t command, std::uint32_t result,
                       bool wide = true);
// The stream of the tree form: one data node 1 per record.
QByteArray AlarmTree(const std::vector<QByteArray>& records);
// Flags the alarm state of terminals `first` to `first` + `count` - 1 ('E'9 with a 32-bit terminal
// number, one message a terminal, all in one write): `flags` bit 0 the alarm indicator, bit 1 an
// overflow, bit 2 alarms present. A plant-wide fault flags thousands at once.
void SendTerminalAlarmFlags(FakeServer& server, std::uint32_t first, std::uint32_t count, std::uint8_t flags);

// The server's alarm service for servers of protocol 141 and later: answers the subscription
// ('E'10), sends the current alarms in the tree form ('E'13), and answers the commands on one
// alarm ('E'12, 'E'17, 'E'18, 'E'22), the terminal command ('E'14) and the terminal settings
// ('E'19, 'E'20) as each is scripted: done (the default), refused with a code, or silent.
class FakeAlarmService {
public:
    enum class Answer { Done, Refused, Silent };
    struct TerminalSettings {
        std::uint32_t flags = 0x03;
        std::uint16_t status = 0;
        std::uint16_t from = 0;    // hhmm
        std::uint16_t to = 0;      // hhmm
        std::uint16_t minutes = 0;
    };

    explicit FakeAlarmService(FakeServer& server);
    ~FakeAlarmService();
    FakeAlarmService(const FakeAlarmService&) = delete;
    FakeAlarmService& operator=(const FakeAlarmService&) = delete;

    // Sends the whole list of current alarms.
    void SendAlarms(const std::vector<ServerAlarm>& alarms);
    void Script(std::uint8_t command, Answer answer, std::uint32_t result = 0);
    void SetSettings(std::uint32_t terminal, const TerminalSettings& settings);

    // Serves the stored alarms (table 8) as pages: each subscription ('t'4) gets the records its
    // filter asks for (page size at byte 0, first number at 4) out of `total`, record n on
    // terminal `terminals[n % size]` with code 100 + n, and `total` as header word B. While
    // `hold` is set the subscriptions are recorded but not answered.
    void ServeHistory(std::uint32_t total, std::vector<std::uint32_t> terminals, bool hold = false);
    // The 13 filter bytes of every table-8 subscription so far, oldest first.
    std::vector<QByteArray> HistoryFilters();

private:
    void Handle(FakeServer& server, const Frame& request);
    void HistoryPage(FakeServer& server, const Frame& request);

    FakeServer& server;
    std::mutex guard;
    std::map<std::uint8_t, std::pair<Answer, std::uint32_t>> scripts;
    std::map<std::uint32_t, TerminalSettings> settings;
    std::uint32_t historyTotal = 0;
    std::vector<std::uint32_t> historyTerminals;
    bool historyHold = false;
    std::vector<QByteArray> historyFilters;
};

} // namespace fake
