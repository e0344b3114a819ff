/*
 * Builds alarm messages byte by byte and answers alarm requests arriving through a FakeServer. The
 * free functions turn ServerAlarm values into records and messages; FakeAlarmService registers
 * handlers that reply from what Script, SetSettings and ServeHistory stored beforehand. Those
 * setters and the handlers share one mutex, guard. A handler copies what it needs under the lock
 * and lets go before it sends, so no call into the server is made while guard is held. Requests
 * carry their code at byte 1 and, for 'E' commands, the terminal from byte 6.
 */
#include "demo/server/FakeAlarms.h"

#include "model/KPTObject.h"
#include "demo/server/FakeTables.h"

#include <cstring>

namespace fake {

namespace {

QByteArray Zeros(int n)
{
    return QByteArray(n, 0);
}

// Returns 0 when fewer than four bytes remain at the offset, so callers read short payloads
// without a check of their own. The copy goes through memcpy because the offset need not be
// aligned for a 32-bit read.
std::uint32_t WordAt(const QByteArray& payload, int offset)
{
    std::uint32_t value = 0;
    if (payload.size() >= offset + 4)
        std::memcpy(&value, payload.constData() + offset, 4);
    return value;
}

constexpr std::uint8_t Done = 2;
constexpr std::uint8_t Refused = 1;
constexpr std::uint8_t ReadSettings = 19;
constexpr std::uint16_t AlarmsTable = 8;
constexpr std::uint8_t TableSubscribe = 4;
constexpr int FilterOffset = 8;
constexpr int FilterLength = 13;

} // namespace

QByteArray U8(std::uint8_t value)
{
    return QByteArray(1, static_cast<char>(value));
}

QByteArray TreeRecord(const ServerAlarm& a)
{
    // The offsets are id 0, terminal 4, parList 8, group 12, code 16, info 18, pos 20, state 22,
    // level 23, address 24, two zero bytes at 26, start 28 and change 36, which ends the record at
    // 44. Adding or reordering a term shifts everything after it.
    return U32(a.id) + U32(a.terminal) + U32(a.parList) + U32(a.group) + U16(a.code) + U16(a.info) + U16(a.pos) +
           U8(a.state) + U8(a.level) + U16(a.address) + Zeros(2) + F64(a.start) + F64(a.change);
}

QByteArray ShortTreeRecord(const ServerAlarm& a)
{
    // Unlike TreeRecord, the zero bytes come before the address, and group and id close the
    // record. The terminal is cut to 16 bits, so 70000 would be written as 4464.
    return U16(static_cast<std::uint16_t>(a.terminal)) + U16(a.code) + U16(a.info) + U16(a.pos) + U8(a.state) +
           U8(a.level) + Zeros(2) + U16(a.address) + F64(a.start) + F64(a.change) + U32(a.group) + U32(a.id);
}

QByteArray ListRecord(const ServerAlarm& a, bool wide)
{
    QByteArray r = U16(static_cast<std::uint16_t>(a.terminal)) + U16(a.code) + U16(a.info) + U16(a.pos) +
                   U8(a.state) + U8(a.level) + Zeros(2) + U16(a.address) + F64(a.start) + F64(a.change);
    // parList goes last, so the first 30 bytes are the same in both widths.
    return wide ? r + U32(a.parList) : r;
}

QByteArray AlarmListMessage(const std::vector<ServerAlarm>& alarms, bool wide, bool valid)
{
    // The header is 9 bytes: id 2, zeros 4, the valid flag at byte 6 and a 16-bit count at byte 7.
    // The flag does not affect the records, which follow even when valid is false.
    QByteArray payload =
        Message('E', 13, Zeros(4) + U8(valid ? 1 : 0) + U16(static_cast<std::uint16_t>(alarms.size())));
    for (const ServerAlarm& a : alarms)
        payload += ListRecord(a, wide);
    return payload;
}

QByteArray ShortAnswer(std::uint8_t code, std::uint32_t terminal, std::uint8_t command, std::uint32_t result, bool wide)
{
    if (wide)
        return Message('E', code, Zeros(4) + U32(terminal) + U8(command) + U32(result) + Zeros(4));
    return Message('E', code,
                   Zeros(4) + U16(static_cast<std::uint16_t>(terminal)) + U8(command) + U32(result) + Zeros(4));
}

void SendTerminalAlarmFlags(FakeServer& server, std::uint32_t first, std::uint32_t count, std::uint8_t flags)
{
    QByteArray bytes;
    Frame frame;
    // Comparing the distance from first, not terminal against first + count, keeps the loop right
    // when the numbers wrap: first 0xFFFFFFFF with count 2 covers 0xFFFFFFFF and then 0.
    for (std::uint32_t terminal = first; terminal - first < count; ++terminal) {
        frame.payload = Message('E', 9, Zeros(4) + U32(terminal) + U8(flags));
        bytes += Encode(frame);
    }
    server.SendRaw(bytes);
}

QByteArray AlarmTree(const std::vector<QByteArray>& records)
{
    TKPTObject tree;
    for (const QByteArray& r : records)
        tree.AddData(1, r.constData(), static_cast<std::uint32_t>(r.size()));
    return tree.SaveToBytes();
}

FakeAlarmService::~FakeAlarmService()
{
    // The handlers capture this and were registered with this as their last argument; the same
    // pointer is handed back here so that they do not outlive the object.
    server.Withdraw(this);
}

FakeAlarmService::FakeAlarmService(FakeServer& server) : server(server)
{
    for (std::uint8_t code : {10, 12, 14, 17, 18, 19, 20, 22})
        server.On('E', code, [this](FakeServer& s, const Frame& f) { Handle(s, f); }, this);
}

void FakeAlarmService::SendAlarms(const std::vector<ServerAlarm>& alarms)
{
    std::vector<QByteArray> records;
    for (const ServerAlarm& a : alarms)
        records.push_back(TreeRecord(a));
    // The message has the same id as AlarmListMessage, but its payload is just the two id bytes;
    // the alarms travel in the stream as a tree.
    server.SendWithStream(Message('E', 13), AlarmTree(records));
}

void FakeAlarmService::Script(std::uint8_t command, Answer answer, std::uint32_t result)
{
    std::lock_guard lock(guard);
    // A script replaces the earlier one for that command and is not used up by a request: it holds
    // until the next call. The result reaches the client through ShortAnswer only, so a successful
    // settings read ignores it.
    scripts[command] = {answer, result};
}

void FakeAlarmService::SetSettings(std::uint32_t terminal, const TerminalSettings& value)
{
    std::lock_guard lock(guard);
    settings[terminal] = value;
}

// Total, terminals and hold are replaced together under the lock, so a page never mixes old and
// new values. The recorded filters are not cleared by a new call.
void FakeAlarmService::ServeHistory(std::uint32_t total, std::vector<std::uint32_t> terminals, bool hold)
{
    {
        std::lock_guard lock(guard);
        historyTotal = total;
        historyTerminals = std::move(terminals);
        historyHold = hold;
    }
    server.On('t', TableSubscribe, [this](FakeServer& s, const Frame& f) { HistoryPage(s, f); }, this);
}

std::vector<QByteArray> FakeAlarmService::HistoryFilters()
{
    std::lock_guard lock(guard);
    return historyFilters;
}

void FakeAlarmService::HistoryPage(FakeServer& s, const Frame& request)
{
    // The table number is the 16-bit word at byte 6 and the filter starts right behind it at byte
    // 8, hence the mask on the 32-bit read. The shortest accepted request is 8 + 13 = 21 bytes;
    // other requests get no answer and are not recorded.
    if ((WordAt(request.payload, 6) & 0xFFFF) != AlarmsTable || request.payload.size() < FilterOffset + FilterLength)
        return;
    const QByteArray filter = request.payload.mid(FilterOffset, FilterLength);
    std::uint32_t total;
    std::vector<std::uint32_t> terminals;
    {
        std::lock_guard lock(guard);
        // Recording comes before the hold test so that HistoryFilters also shows held
        // subscriptions. A held request is not queued: clearing hold later affects new
        // subscriptions, not this one.
        historyFilters.push_back(filter);
        if (historyHold)
            return;
        total = historyTotal;
        terminals = historyTerminals;
    }
    const std::uint32_t size = WordAt(filter, 0);
    // Record numbers start at 1, so a filter asking from 0 is served from 1.
    const std::uint32_t first = std::max<std::uint32_t>(WordAt(filter, 4), 1);
    std::vector<TreeNode> records;
    // With total 45, page size 20 and first 41, the loop yields records 41 to 45 with codes 141 to
    // 145. Given terminals {5, 7}, record 41 falls on 7, since 41 % 2 is 1. The test for an empty
    // terminal list also guards the modulo against division by zero.
    for (std::uint32_t n = first; n < first + size && n <= total && !terminals.empty(); ++n) {
        const auto code = static_cast<std::uint16_t>(100 + n);
        // The 50-byte record: id, terminal, group, state, then code, info, device word (none),
        // group index, offset, a spare word and the start, end and reset times.
        QByteArray r = U32(n) + U32(terminals[n % terminals.size()]) + U32(0) + U16(5) + U16(code) + U16(0) +
                       U16(0xFFFF) + U16(0xFFFF) + U16(0) + U16(0) + F64(46000.5) + F64(46000.6) + F64(0);
        records.push_back(TreeNode{1, r, {}});
    }
    // The full total is sent, not the number of records on this page, and a page past the end is
    // still answered, with no records.
    s.Send(FakeTables::Content(WordAt(request.payload, 2), AlarmsTable, WordAt(filter, 0), total, records));
}

void FakeAlarmService::Handle(FakeServer& s, const Frame& request)
{
    const std::uint8_t command = request.code();
    const std::uint32_t terminal = WordAt(request.payload, 6);
    // A command without a script counts as done with result 0, and a terminal without stored
    // settings answers with the defaults of TerminalSettings. Requests never change the stored
    // settings; SetSettings does.
    std::pair<Answer, std::uint32_t> script{Answer::Done, 0};
    TerminalSettings stored;
    {
        std::lock_guard lock(guard);
        if (auto at = scripts.find(command); at != scripts.end())
            script = at->second;
        if (auto at = settings.find(terminal); at != settings.end())
            stored = at->second;
    }
    if (script.first == Answer::Silent)
        return;
    // Only a successful read has this longer reply. A refused read falls through to the short
    // answer below, which carries the result code.
    if (command == ReadSettings && script.first == Answer::Done) {
        s.Answer(request, Message('E', ReadSettings,
                                  Zeros(4) + U32(terminal) + U32(stored.flags) + U16(stored.status) + U16(stored.from) +
                                      U16(stored.to) + U16(stored.minutes)));
        return;
    }
    // The terminal command is answered in the form it was asked in.
    const bool wide = request.payload.size() != 17;
    // In the 17-byte form ShortAnswer keeps the low 16 bits of terminal, which drops whatever the
    // 32-bit read at byte 6 picked up behind a 16-bit number.
    s.Answer(request, ShortAnswer(script.first == Answer::Done ? Done : Refused, terminal, command, script.second, wide));
}

} // namespace fake
