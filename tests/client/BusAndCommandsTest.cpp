/*
 * Checks the messages the client sends for bus access, terminal commands and terminal data, byte
 * by byte, and what it makes of the answers. The fixture connects a session to a fake server at a
 * chosen protocol, adds the online terminal 3 and answers 'B' 1 requests from a list the test
 * supplies. Up to 139 the older, narrower messages are expected, and later protocols change the
 * forms step by step. Synchronous calls return their result directly, while queued ones report it
 * to a callback as the test pumps messages. The last test needs no server and covers device pairs
 * and format codes.
 */
#include "tests/client/ClientFixtures.h"

#include "client/DevicePairs.h"
#include "client/FormatCodeExponent.h"
#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"

#include <atomic>
#include <memory>
#include <mutex>

using T = TTerminalDeviceData;

namespace {

QByteArray Bytes(std::initializer_list<std::uint8_t> list)
{
    QByteArray out;
    for (std::uint8_t b : list)
        out.append(static_cast<char>(b));
    return out;
}

// A bus answer of 19 bytes: code, word B (a result code or the value high byte first), byte 15.
QByteArray BusAnswer(std::uint8_t code, std::uint32_t wordB, std::uint8_t byte15 = 0)
{
    // Two leading bytes and 17 of payload. U32 writes the low byte first, so a result code lies in
    // bytes 11 to 14 with its low byte at 11.
    QByteArray p = Message('B', code, QByteArray(17, 0));
    p.replace(11, 4, U32(wordB));
    p[15] = static_cast<char>(byte15);
    return p;
}

// A successful answer with a register value, which travels high byte first: 0xBEEF puts 0xBE at
// byte 11 and 0xEF at byte 12.
QByteArray ValueAnswer(std::uint16_t value)
{
    QByteArray p = Message('B', 12, QByteArray(17, 0));
    p[11] = static_cast<char>(value >> 8);
    p[12] = static_cast<char>(value & 0xFF);
    return p;
}

// What a queued request's owner hears.
struct BusListener {
    struct Heard {
        std::uint32_t sequence;
        bool done;
        std::uint32_t value;
    };
    // One entry for each call of the callback, so a request answered twice shows up as a second
    // entry.
    std::vector<Heard> heard;
    void Answered(TBusRequestItem* item, bool done, std::uint32_t value) { heard.push_back({item->Sequence, done, value}); }
    TBusRequestCallback Callback() { return TBusRequestCallback(this, &BusListener::Answered); }
};

class TerminalRequests : public ::testing::Test {
protected:
    // Answers to the next 'B'1 requests, in order; the last one repeats. The server thread reads
    // them up to the server's end, so they come first and change only under the lock.
    std::mutex busGuard;
    std::vector<QByteArray> busAnswers{ValueAnswer(0)};
    std::size_t busAnswered = 0;
    FakeServer server;
    std::unique_ptr<TFakeSession> session;
    T* terminal = nullptr;

    // Unless fromTheFirst is set, the count of answers given so far carries on, and a new list of
    // several answers is entered at that position. A list of one gives its answer whatever the
    // count.
    void AnswerBus(std::vector<QByteArray> answers, bool fromTheFirst = false)
    {
        std::lock_guard lock(busGuard);
        busAnswers = std::move(answers);
        if (fromTheFirst)
            busAnswered = 0;
    }

    void Start(std::uint16_t protocol)
    {
        session = MakeSession(server, protocol);
        // Keeps the wait of a synchronous call short when no answer comes.
        session->AnswerWaitMs = 500;
        ASSERT_TRUE(Connect(*session));
        ASSERT_TRUE(server.WaitForConnections(1));
        terminal = AddTerminal(Terminals(), 3);
        terminal->SetConnectionState(T::StateOnline);
        server.On('B', 1, [this](FakeServer& s, const Frame& f) {
            std::lock_guard lock(busGuard);
            // Once the list is used up its last answer repeats. The list must not be empty,
            // because size() - 1 would wrap round to a huge index.
            s.Answer(f, busAnswers[std::min(busAnswered++, busAnswers.size() - 1)]);
        });
    }
    void TearDown() override
    {
        if (!session)
            return;
        session->SetOnline(false);
        session.reset();
    }
    TVuskClientCanTerminals& Terminals() { return session->Terminals(); }
    // Needs at least one 'B' 1 request to have arrived, as it takes the last of the list.
    QByteArray LastBus() { return server.ReceivedWith('B', 1).back().payload; }
};

} // namespace

TEST_F(TerminalRequests, SynchronousRegisterAccessEncodesEachForm)
{
    Start(140);
    struct Case {
        const char* what;
        std::function<bool()> call;
        // The argument before the last goes in from bit 4: 6 gives 0x60, and the low digit makes
        // it 0x64 for a read. The one before it, unless it is 0xFF, sets 0x08000000 and goes in
        // from bit 20, so 0x12 adds 0x09200000. With 0x00030000 for a short read, the sum is
        // 0x09230064.
        QByteArray control; // little-endian control word
        // In the long write D1 is the family's low byte doubled (0x0D gives 0x1A, 0x13 gives
        // 0x26), D2 the member, D3 and D4 the value with its high byte first, D5 the family's high
        // byte, and D6 and D7 the offset with its low byte first: 511 is FF 01. The paged forms
        // split a longer offset: 0x20005 puts 05 00 in D1 and D2 and the page, 2, in D5.
        QByteArray data;    // D0-D7
    };
    TVuskClientCanTerminals& t = Terminals();
    std::uint16_t read = 0;
    const std::vector<Case> cases = {
        {"short write", [&] { return t.SendBusWrite(0, 3, 0x1234, 0, 0x52, 0xFF, 5, 7); }, U32(0x00050050),
         Bytes({7, 0x00, 0x52, 0x12, 0x34, 0, 0, 0})},
        {"long write", [&] { return t.SendBusWrite(0, 3, 1, 511, 0x010D0052, 0, 5, 9); }, U32(0x08080050),
         Bytes({9, 0x1A, 0x52, 0x00, 0x01, 0x01, 0xFF, 0x01})},
        // Members of one family stay apart: the family byte lands above them.
        {"long write, member 2", [&] { return t.SendBusWrite(0, 3, 1, 0, 0x01130002, 0, 5, 9); }, U32(0x08080050),
         Bytes({9, 0x26, 0x02, 0x00, 0x01, 0x01, 0x00, 0x00})},
        {"long write, member 4", [&] { return t.SendBusWrite(0, 3, 1, 0, 0x01130004, 0, 5, 9); }, U32(0x08080050),
         Bytes({9, 0x26, 0x04, 0x00, 0x01, 0x01, 0x00, 0x00})},
        {"long write, family 0x1501", [&] { return t.SendBusWrite(0, 3, 1, 0, 0x15010005, 0, 5, 9); },
         U32(0x08080050), Bytes({9, 0x02, 0x05, 0x00, 0x01, 0x15, 0x00, 0x00})},
        {"paged write", [&] { return t.SendBusWrite(0, 3, 0xABCD, 0x10000, 0x12345678, 0xFF, 2, 0); },
         U32(0x00080027), Bytes({0x12, 0x00, 0x00, 0x78, 0x7E, 0x01, 0xCD, 0xAB})},
        {"long read", [&] { return t.ReadBusWord(0, 3, read, 0x0201, 0xFF000010, 0xFF, 6, 4); }, U32(0x00060064),
         Bytes({4, 0x00, 0x10, 0xFF, 0x01, 0x02, 0, 0})},
        {"short read", [&] { return t.ReadBusWord(0, 3, read, 0, 0x1234, 0x12, 6, 4); }, U32(0x09230064),
         Bytes({4, 0x12, 0x34, 0, 0, 0, 0, 0})},
        {"paged read", [&] { return t.ReadBusWord(0, 3, read, 0x20005, 0x01000003, 0xFF, 1, 0); }, U32(0x00060015),
         Bytes({0x01, 0x05, 0x00, 0x03, 0x00, 0x02, 0, 0})},
        {"command 8", [&] { return t.SendBusCommand8(3, 1, 0x0203, 0x0004, 0x0506, 1, 7); }, U32(0x00080008),
         Bytes({1, 0x02, 0x04, 0x02, 0x03, 7, 0x06, 0x05})},
        {"command 1", [&] { return t.SendBusCommand1(0, 3, 0x0A0B, 0x0C0D, 0x01, 0x02, 5) == 0x101; },
         U32(0x08150021), Bytes({5, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same answer serves every form; the writes need only its success, and the reads leave
        // its value in read.
        AnswerBus({ValueAnswer(0xBEEF)});
        EXPECT_TRUE(c.call());
        const QByteArray m = LastBus();
        ASSERT_EQ(m.size(), 22); // protocol 140: the wide form
        EXPECT_EQ(m.mid(6, 4), U32(3));
        EXPECT_EQ(m.mid(10, 4), c.control);
        EXPECT_EQ(m.mid(14, 8), c.data);
    }
    EXPECT_EQ(read, 0xBEEF);

    // Refused, or a terminal that is not reachable (nothing sent).
    AnswerBus({BusAnswer(11, EC_JOBFAILED)});
    EXPECT_FALSE(t.SendBusWrite(0, 3, 1, 0, 0x52, 0xFF, 5, 0));
    const std::size_t sent = server.ReceivedWith('B', 1).size();
    terminal->SetConnectionState(T::StateUnreachable);
    EXPECT_FALSE(t.ReadBusWord(0, 3, read, 0, 0x52, 0xFF, 5, 0));
    // Terminal 9 was never added, which counts like one that cannot be reached.
    EXPECT_FALSE(t.ReadBusWord(0, 9, read, 0, 0x52, 0xFF, 5, 0));
    PumpFor(50);
    EXPECT_EQ(server.ReceivedWith('B', 1).size(), sent);
}

TEST_F(TerminalRequests, OldServersTakeTheNarrowFormAndAnswerInSeventeenBytes)
{
    Start(139);
    QByteArray narrow = Message('B', 10, QByteArray(15, 0));
    // The narrow answer has 17 bytes instead of 19, so word B begins at byte 9 instead of byte 11.
    narrow[9] = 0x12; // the value, high byte first, in the first bytes of word B
    narrow[10] = 0x34;
    AnswerBus({narrow});
    std::uint16_t value = 0;
    ASSERT_TRUE(Terminals().ReadBusWord(0x01020304, 3, value, 0, 0x52, 0xFF, 5, 0));
    EXPECT_EQ(value, 0x1234);
    const QByteArray m = LastBus();
    // The terminal's number takes two bytes here instead of four, which moves the control word
    // from byte 10 to byte 8 and makes the message 20 bytes long instead of 22.
    ASSERT_EQ(m.size(), 20);
    EXPECT_EQ(m.mid(2, 4), U32(0x01020304));
    EXPECT_EQ(m.mid(6, 2), U16(3));
    EXPECT_EQ(m.mid(8, 4), U32(0x00030054));
}

TEST_F(TerminalRequests, QueuedRequestsRetryABusyBusAndAnswerOnce)
{
    Start(140);
    TVuskClientCanTerminals& t = Terminals();
    BusListener listener;
    // The callback points at a local object, so the listener is registered with the session first
    // and taken out again at the end of the test, before it goes out of scope.
    session->RegisterInstance(&listener);

    // Two busy answers, then the value: one answer for the owner, three identical requests.
    const QByteArray busy = BusAnswer(11, EC_JOBFAILED, 16);
    AnswerBus({busy, busy, ValueAnswer(0x0102)});
    const std::uint32_t first = t.QueueRequest(3, 6, listener.Callback(), 0, 0xFF000010, 4, 0xFF);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(PumpUntil([&] { return !listener.heard.empty(); }));
    // Gives a second answer time to arrive, since the owner must hear only one however many tries
    // it took.
    PumpFor(50);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].sequence, first);
    EXPECT_TRUE(listener.heard[0].done);
    EXPECT_EQ(listener.heard[0].value, 0x0102u);
    const auto sent = server.ReceivedWith('B', 1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].payload, sent[2].payload);
    EXPECT_EQ(sent[0].payload.size(), 20); // queued requests take the wide form from 141
    EXPECT_EQ(sent[0].payload.mid(8, 4), U32(0x00030064)); // 0xFF top byte: the short form
    EXPECT_TRUE(t.PendingBusRequests.empty());

    // Busy for good: one first try and five more, then done false with 122.
    AnswerBus({busy}, true);
    listener.heard.clear();
    server.ClearReceived();
    const std::uint32_t second = t.QueueWriteRequest(3, 6, listener.Callback(), 0x0506, 0x0708, 0x12340052, 4, 0xFF);
    // The three tries of the first request used up a single sequence number, so this one is the
    // next.
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(PumpUntil([&] { return !listener.heard.empty(); }));
    EXPECT_EQ(server.ReceivedWith('B', 1).size(), 6u);
    EXPECT_FALSE(listener.heard[0].done);
    EXPECT_EQ(listener.heard[0].value, static_cast<std::uint32_t>(EC_JOBFAILED));
    // A long write in the narrow message, where the data begins at byte 12: family 0x1234 gives
    // 0x68 (0x34 doubled) and 0x12, the value 0x0506 goes high byte first and the offset 0x0708
    // low byte first.
    EXPECT_EQ(server.ReceivedWith('B', 1).at(0).payload.mid(12, 8),
              Bytes({4, 0x68, 0x52, 0x05, 0x06, 0x12, 0x08, 0x07}));

    // A request that times out, one that is cancelled, one to an unreachable terminal.
    listener.heard.clear();
    server.Ignore('B', 1);
    // Set only now, so that the retries above ran with the session's usual limit.
    session->RequestTimeoutMs = 100;
    ASSERT_NE(t.QueueRequest(3, 6, listener.Callback(), 0, 0x52, 0, 0xFF), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !listener.heard.empty(); }));
    EXPECT_FALSE(listener.heard[0].done);
    EXPECT_EQ(listener.heard[0].value, static_cast<std::uint32_t>(TScadaReply::FailureTimedOut));

    listener.heard.clear();
    ASSERT_NE(t.QueueRequest(3, 6, listener.Callback(), 0, 0x52, 0, 0xFF), 0u);
    t.CancelRequests(listener.Callback());
    EXPECT_TRUE(t.PendingBusRequests.empty());
    // Longer than the 100 ms limit, so that a timeout still reported for the cancelled request
    // would be heard.
    PumpFor(250);
    EXPECT_TRUE(listener.heard.empty());

    terminal->SetConnectionState(T::StateUnreachable);
    server.ClearReceived();
    // A sequence of 0 tells the caller that nothing was queued, and the callback will not be
    // called.
    EXPECT_EQ(t.QueueRequest(3, 6, listener.Callback(), 0, 0x52, 0, 0xFF), 0u);
    EXPECT_TRUE(t.PendingBusRequests.empty());
    session->UnregisterInstance(&listener);
}

TEST_F(TerminalRequests, TerminalCommandsOfNewServersAndTheRecordActions)
{
    Start(141);
    TVuskClientCanTerminals& t = Terminals();
    // A command sent without waiting is not answered. The server's thread keeps its own copy.
    const auto answerCommandsWith = [this](const QByteArray& answer) {
        server.On('B', 14, [answer](FakeServer& s, const Frame& f) {
            if (f.requestId != 0)
                s.Answer(f, answer);
        });
    };
    answerCommandsWith(BusAnswer(12, 0));

    ASSERT_TRUE(t.SendTerminalCommand(3, 23, true, 0x0102, 0x0304));
    Frame f = server.ReceivedWith('B', 14).back();
    // The second value goes before the first: 0x0304 lies at byte 11 and 0x0102 at byte 15. The
    // command is at byte 10, where the checks below look for it.
    EXPECT_EQ(f.payload, Message('B', 14) + U32(0) + U32(3) + Bytes({23}) + U32(0x0304) + U32(0x0102));
    EXPECT_TRUE(t.SendTerminalCommand(3, 5, false, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('B', 14).size() == 2; }));
    EXPECT_EQ(server.ReceivedWith('B', 14).back().requestId, 0u);

    // Action 3 switches the bus flag off with command 20, on with command 22.
    terminal->ChangeFlag(T::FlagBus, true);
    // The flag changes only with the server's consent, so the same call made twice sends first one
    // command and then the other.
    ASSERT_TRUE(terminal->DeviceAction3());
    EXPECT_FALSE(terminal->HasFlag(T::FlagBus));
    EXPECT_EQ(server.ReceivedWith('B', 14).back().payload[10], 20);
    ASSERT_TRUE(terminal->DeviceAction3());
    EXPECT_TRUE(terminal->HasFlag(T::FlagBus));
    EXPECT_EQ(server.ReceivedWith('B', 14).back().payload[10], 22);

    AddDevice(*terminal, 0x0105, 7);
    ASSERT_TRUE(terminal->DeviceAction1()); // command 25 to all: the device list goes
    EXPECT_EQ(terminal->Devices->Count(), 0);
    EXPECT_EQ(server.ReceivedWith('B', 14).back().payload.mid(15, 4), U32(0xFFFF));

    answerCommandsWith(BusAnswer(11, 0));
    terminal->ChangeFlag(T::FlagBus, false);
    EXPECT_FALSE(terminal->DeviceAction2()); // refused: the record stays as it was
    EXPECT_FALSE(terminal->HasFlag(T::FlagBus));
    EXPECT_EQ(t.LastOutcome(), TVuskClientCanTerminals::TOutcome::Refused);
    // Code 10 counts as done just as 12 does, while 11 is the refusal. The flag is set only after
    // such an answer.
    answerCommandsWith(BusAnswer(10, 0));
    ASSERT_TRUE(terminal->DeviceAction2());
    EXPECT_TRUE(terminal->HasFlag(T::FlagBus));
    EXPECT_EQ(t.LastOutcome(), TVuskClientCanTerminals::TOutcome::Done);

    // A new device, since DeviceAction1() on the terminal emptied the list and with it the former
    // one.
    TDeviceData* device = AddDevice(*terminal, 0x0105, 7);
    ASSERT_TRUE(device->SendCommand23());
    EXPECT_EQ(server.ReceivedWith('B', 14).back().payload.mid(15, 4), U32(0x0105));
    AnswerBus({BusAnswer(12, 0)});
    ASSERT_TRUE(device->DeviceAction1());
    const QByteArray write = LastBus();
    EXPECT_EQ(write.mid(10, 4), U32(0x08180050)); // address 0x0105: low byte 5, high byte 1
    // The first byte is the 7 given to AddDevice(); the other seven are those of the long write
    // checked above, with value 1 and offset 511.
    EXPECT_EQ(write.mid(14, 8), Bytes({7, 0x1A, 0x52, 0x00, 0x01, 0x01, 0xFF, 0x01}));
    EXPECT_FALSE(device->DeviceAction3());
}

TEST_F(TerminalRequests, OldServersMapTheCommandsAndAnswerThroughTheFlag)
{
    Start(139);
    // Held by the server's thread too, which may still read a request once the test has ended.
    struct Script {
        // The test changes the code while the server's thread may be reading it, hence the
        // atomics.
        std::atomic<std::uint8_t> answerCode{10};
        std::atomic<int> startSeen{0};
    };
    const auto script = std::make_shared<Script>();
    // The 'B'9 that the loading itself sends must stay unanswered: a late answer to it would
    // be taken for the answer to a command.
    for (std::uint8_t code : {5, 6, 7, 9, 30})
        server.On('B', code, [script, code](FakeServer& s, const Frame&) {
            // Command 1 is sent as 'B' 9 too, so only the first of these stays without an answer.
            if (code == 9 && script->startSeen++ == 0)
                return;
            // These servers answer without a request ID. The client can tell only that some answer
            // has come, not which command it belongs to.
            s.Send(Unsolicited(Message('B', script->answerCode.load(), QByteArray(15, 0))));
        });
    Terminals().RequestTerminals(); // the 'B'10 and 'B'11 answers
    // The loading's request has to be counted before the first command goes out; otherwise command
    // 1 might be taken for it and get no answer.
    ASSERT_TRUE(PumpUntil([&] { return script->startSeen.load() == 1; }));
    struct Case {
        std::uint8_t command;
        std::uint16_t a, b;
        std::uint8_t code;
        // What the two values become on the way: command 26 splits 0x0102 into 2 and 1, command 1
        // drops both its sevens, and command 30 passes 4 and 5 on unchanged, the second one first.
        std::uint32_t sentB, sentA;
    };
    for (const Case& c : {Case{23, 0x0102, 0, 5, 3, 0x0102}, {26, 0x0102, 0, 6, 2, 1}, {1, 7, 7, 9, 0, 0},
                          {25, 0xFFFF, 0, 7, 0, 0xFFFF}, {30, 4, 5, 30, 5, 4}}) {
        SCOPED_TRACE(int(c.command));
        ASSERT_TRUE(Terminals().SendTerminalCommand(3, c.command, true, c.a, c.b));
        const QByteArray m = server.ReceivedWith('B', c.code).back().payload;
        EXPECT_EQ(m, Message('B', c.code) + U32(0) + U16(3) + Bytes({0}) + U32(c.sentB) + U32(c.sentA));
    }
    script->answerCode = 11;
    EXPECT_FALSE(Terminals().SendTerminalCommand(3, 23, true, 1, 0));
    // The refusal arrives through this flag, where 2 stands for the answer with code 11.
    EXPECT_EQ(session->AnswerFlag.load(), 2);
    EXPECT_EQ(Terminals().LastOutcome(), TVuskClientCanTerminals::TOutcome::Refused);

    // Taking a terminal out of service needs protocol 141.
    const std::size_t before = server.Received().size();
    EXPECT_FALSE(terminal->SetAbsent());
    PumpFor(50);
    EXPECT_EQ(server.Received().size(), before);
}

TEST_F(TerminalRequests, OutOfServiceAndInfoWrites)
{
    Start(141);
    // For 'c' messages 13 means done and 12 refused, unlike the 'B' answers, where 12 means done.
    server.Reply('c', 14, Message('c', 13, QByteArray(15, 0)));
    ASSERT_TRUE(terminal->SetUnreachable());
    EXPECT_EQ(server.ReceivedWith('c', 14).back().payload, Message('c', 14) + U32(0) + U16(3) + Bytes({8}) +
                                                               QByteArray(8, 0));
    EXPECT_EQ(terminal->ConnectionState, T::StateUnreachable);
    terminal->SetConnectionState(T::StateOnline);
    server.Reply('c', 14, Message('c', 12, QByteArray(15, 0)));
    EXPECT_FALSE(terminal->SetAbsent());
    // Byte 8 holds the state asked for: 9 for absent, where SetUnreachable() sent 8.
    EXPECT_EQ(server.ReceivedWith('c', 14).back().payload[8], 9);
    EXPECT_EQ(terminal->ConnectionState, T::StateOnline); // refused: the former state is back
    server.Reply('c', 14, Message('c', 13, QByteArray(15, 0)));
    ASSERT_TRUE(terminal->SetAbsent());
    EXPECT_EQ(terminal->ConnectionState, T::StateAbsent);

    server.Reply('c', 44, Message('c', 13));
    terminal->Name = QString(49, 'n') + QString::fromUtf8("\xC3\xA9") + "tail"; // 55 bytes, é at 49-50
    terminal->ShortName = "T3";
    terminal->Tag6Value = 0x0A0B0C0D;
    struct Case {
        std::function<bool()> call;
        // Bit 4 stands for the name, 16 for the short name and 8 for the Tag6 value; 28 is all
        // three. The message has a single text field, so when both names are asked for the short
        // one goes out.
        std::uint32_t mask;
        QByteArray text;
        bool tag6;
    };
    TVuskClientCanTerminals& t = Terminals();
    for (const Case& c : {Case{[&] { return t.WriteTerminalName(3); }, 4, QByteArray(49, 'n'), false},
                          {[&] { return t.WriteTerminalShortName(3); }, 16, "T3", false},
                          {[&] { return t.WriteTerminalInfo(terminal, 4 | 16 | 8); }, 28, "T3", true},
                          {[&] { return t.WriteTerminalInfo(terminal, 4 | 8); }, 12, QByteArray(49, 'n'), true}}) {
        SCOPED_TRACE(c.mask);
        ASSERT_TRUE(c.call());
        const QByteArray m = server.ReceivedWith('c', 44).back().payload;
        // The text field runs from byte 23 to byte 72, which is 49 bytes and a closing zero. The é
        // would begin at the 50th byte, so the name is cut before it and no half character is
        // sent.
        ASSERT_EQ(m.size(), 142);
        EXPECT_EQ(m.mid(6, 4), U32(3));
        EXPECT_EQ(m.mid(10, 4), U32(c.mask));
        EXPECT_EQ(m.mid(14, 9), QByteArray(9, 0));
        EXPECT_EQ(m.mid(23, c.text.size()), c.text);
        EXPECT_EQ(m[23 + c.text.size()], 0); // the text keeps its closing zero
        EXPECT_EQ(m.mid(73, 4), c.tag6 ? U32(0x0A0B0C0D) : U32(0));
        EXPECT_EQ(m.mid(77), QByteArray(65, 0));
    }
    server.Reply('c', 44, Message('c', 12));
    EXPECT_FALSE(t.WriteTerminalTag6(3));
    // There is no terminal 99, so the call fails whatever the server would answer.
    EXPECT_FALSE(t.WriteTerminalName(99));
}

TEST(DevicePairsAndFormatCodes, CollectPairsInListOrderAndDeriveTheExponent)
{
    TFakeSession session;
    T* terminal = AddTerminal(session.Terminals(), 2);
    EXPECT_TRUE(CollectDevicePairs(*terminal->Devices).empty());
    AddDevice(*terminal, 5, 12);
    AddDevice(*terminal, 1, 10);
    // Device 5 was added first, yet the pair of device 1 leads: the list keeps its devices by
    // address, and the pairs follow the list.
    EXPECT_EQ(CollectDevicePairs(*terminal->Devices), (std::vector<TDevicePair>{{1, 10}, {5, 12}}));

    // 1730 has prefix index 17 and step 3 and gives 3; 1520, with index 15 and step 2, gives -2;
    // index 16 gives 0 at step 3 and at step 9. 6730 less 5000 is 1730 again, so it gives 3 as
    // well. The kind can decide too: 59 turns the 3 of 1730 into 0, and 60 leaves it.
    struct Case {
        std::uint32_t code;
        std::int32_t exponent;
    };
    // Code digits: kind in 10^4..10^5, prefix index in 10^2..10^3 (mod 5000), step in 10^1.
    for (const Case& c : {Case{1730, 3}, {1630, 0}, {1690, 0}, {1520, -2}, {591730, 0}, {601730, 3}, {6730, 3}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FormatCodeExponent(TFormatCodeParts::Decode(c.code)), c.exponent);
    }
    // Taken apart from the right, 1234567 gives last digit 7, step 6, prefix index 45 and kind 23.
    // The part below ten thousand, 4567, is less than 5000, so HighHalf is false, and the leading
    // million makes the code an extended one.
    const TFormatCodeParts parts = TFormatCodeParts::Decode(1234567);
    EXPECT_EQ(parts.Kind, 23);
    EXPECT_EQ(parts.LastDigit, 7);
    EXPECT_EQ(parts.PrefixIndex, 45);
    EXPECT_EQ(parts.Step, 6);
    EXPECT_FALSE(parts.HighHalf);
    EXPECT_TRUE(parts.Extended);
}
