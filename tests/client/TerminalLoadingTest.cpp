#include "tests/client/ClientFixtures.h"

#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"

using T = TTerminalDeviceData;

namespace {

class TerminalLoading : public ::testing::Test {
protected:
    FakeServer server;
    std::unique_ptr<TFakeSession> session;
    ListWatcher watcher;

    void Start(std::uint16_t protocol)
    {
        session = MakeSession(server, protocol);
        ASSERT_TRUE(Connect(*session));
        ASSERT_TRUE(server.WaitForConnections(1));
        Terminals().RegisterNotify(watcher.Method());
        watcher.Calls = 0;
    }
    void TearDown() override
    {
        if (!session)
            return;
        Terminals().UnregisterOwner(&watcher);
        session->SetOnline(false);
        session.reset();
    }
    TVuskClientCanTerminals& Terminals() { return session->Terminals(); }
    bool WaitLoaded() { return PumpUntil([&] { return Terminals().Loaded; }); }
};

QByteArray TableRow(std::uint32_t terminal, const QByteArray& name, bool online, std::uint16_t port,
                    std::uint32_t address)
{
    QByteArray r = Zeros(87);
    Poke(r, 0, U32(terminal));
    Poke(r, 4, name);
    r[25] = online ? 1 : 0;
    Poke(r, 28, U16(port));
    Poke(r, 30, U32(address));
    return r;
}

QByteArray TableMessage(std::uint8_t code, std::uint16_t table)
{
    QByteArray p = Message('t', code, Zeros(14));
    Poke(p, 6, U16(table));
    return p;
}

struct TerminalFields {
    std::uint16_t terminal;
    QByteArray name;
    std::uint8_t kind;
    QByteArray host;
    std::uint8_t status;
    std::uint8_t mode;
    std::uint16_t generation;
    std::uint16_t major;
};

QByteArray TerminalRecord(const TerminalFields& r)
{
    QByteArray p = Message('c', 43, Zeros(315));
    Poke(p, 6, U16(r.terminal));
    Poke(p, 8, r.name);
    p[58] = static_cast<char>(r.kind);
    if (r.kind == 0) {
        Poke(p, 59, U16(2685));
        Poke(p, 63, U32(0x0A000001));
    } else {
        Poke(p, 59, r.host);
        Poke(p, 187, U16(4000));
    }
    p[189] = static_cast<char>(r.status);
    Poke(p, 195, U16(r.generation));
    Poke(p, 197, U16(2));
    Poke(p, 199, U16(17));
    Poke(p, 201, U16(r.major));
    Poke(p, 203, U32(0xABCD));
    Poke(p, 211, F64(45000.25));
    Poke(p, 219, F64(45000.5));
    Poke(p, 227, F64(45000.75));
    Poke(p, 235, U16(21));
    p[239] = static_cast<char>(r.mode);
    return p;
}

QByteArray StatusRecord(std::uint32_t terminal, std::uint8_t f)
{
    QByteArray s = Zeros(53);
    Poke(s, 0, U32(terminal));
    s[4] = static_cast<char>(f);
    Poke(s, 19, U32(0x1234));
    Poke(s, 27, F64(46000.5));
    Poke(s, 35, F64(46000.25));
    Poke(s, 43, F64(46000.125));
    return s;
}

} // namespace

TEST_F(TerminalLoading, TableFormOfOldServers)
{
    Start(133);
    server.On('t', 4, [](FakeServer& s, const Frame&) {
        s.Send(Unsolicited(TableMessage(1, 16))); // the end of another table changes nothing
        s.Send(Unsolicited(TableMessage(2, 15)));
        QByteArray rows = Message('t', 20, Zeros(10));
        Poke(rows, 6, U16(15));
        Poke(rows, 8, U32(2));
        rows += TableRow(7, "Seven", true, 2685, 0x0A000007);
        rows += TableRow(2, QByteArray(30, 'x'), false, 0, 0); // the name runs into the next field
        s.Send(Unsolicited(rows));
        s.Send(Unsolicited(TableMessage(1, 15)));
    });
    server.On('c', 2, [](FakeServer& s, const Frame& f) {
        QByteArray clock = f.payload;
        Poke(clock, 8, F64(45123.5));
        s.Send(Unsolicited(clock));
    });

    Terminals().RequestTerminals();
    ASSERT_TRUE(WaitLoaded());
    QByteArray subscription = Message('t', 4, Zeros(26));
    Poke(subscription, 6, U16(15));
    EXPECT_EQ(server.ReceivedWith('t', 4).at(0).payload, subscription);
    EXPECT_TRUE(Terminals().Valid);
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
    EXPECT_EQ(session->CheckOnlineCalls, 1);
    EXPECT_EQ(watcher.Calls, 1); // the whole list is told once

    ASSERT_EQ(Terminals().Count(), 2);
    T* two = Terminals().TerminalAt(0);
    T* seven = Terminals().TerminalAt(1);
    EXPECT_EQ(two->TerminalID, 2);
    EXPECT_EQ(two->ConnectionState, T::StateAbsent);
    EXPECT_EQ(two->Name, QString(21, 'x'));
    EXPECT_EQ(seven->Name, "Seven");
    EXPECT_EQ(seven->ConnectionState, T::StateOnline);
    EXPECT_TRUE(seven->Online);
    EXPECT_EQ(seven->Version, 100u << 16);
    EXPECT_EQ(seven->AddressPort, 2685);
    EXPECT_EQ(seven->AddressValue, 0x0A000007u);

    // Only the online terminal is asked for its clock, and its answer sets the times.
    ASSERT_TRUE(PumpUntil([&] { return seven->DeviceTime == 45123.5; }));
    const auto clocks = server.ReceivedWith('c', 2);
    ASSERT_EQ(clocks.size(), 1u);
    EXPECT_EQ(clocks[0].payload, Message('c', 2, {0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(seven->DeviceTime2, 45123.5);

    // The table handlers are gone after the end of the terminal table.
    watcher.Calls = 0;
    server.Send(Unsolicited(TableMessage(2, 15)));
    server.Send(Unsolicited(TableMessage(1, 15)));
    PumpFor(100);
    EXPECT_EQ(watcher.Calls, 0);
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
}

TEST_F(TerminalLoading, CountAndRecordsOfMiddleServers)
{
    Start(138);
    server.On('c', 40, [](FakeServer& s, const Frame& f) {
        QByteArray count = Message('c', 40, Zeros(371));
        Poke(count, 369, U32(3));
        s.Answer(f, count);
    });
    server.On('c', 43, [](FakeServer& s, const Frame& f) {
        switch (f.payload[9]) {
        case 0:
            // Name and host fill their fields with no terminating zero; non-zero bytes follow both.
            s.Answer(f, TerminalRecord({12, QByteArray(50, 'w'), 1, QByteArray(128, 'h'), 0x2A, 3, 302, 0}));
            break;
        case 1:
            s.Answer(f, TerminalRecord({4, "Four", 0, {}, 0x71, 0, 400, 5}));
            break;
        default:
            s.Answer(f, Message('c', 43, {1, 2, 3})); // not a record: still counted
        }
    });

    Terminals().RequestTerminals();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
    EXPECT_EQ(watcher.Calls, 1);
    EXPECT_EQ(server.ReceivedWith('c', 40).at(0).payload, Message('c', 40, Zeros(15)));
    const auto records = server.ReceivedWith('c', 43);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].payload.mid(9, 4), U32(2));
    EXPECT_EQ(server.ReceivedWith('B', 9).at(0).payload, Message('B', 9, Zeros(15)));

    ASSERT_EQ(Terminals().Count(), 2);
    T* four = Terminals().TerminalAt(0);
    T* twelve = Terminals().TerminalAt(1);
    // S bits 0-1 = 2 with mode 3 gives state 5; bit 3 member 0, bit 5 member 6 (kept: online).
    EXPECT_EQ(twelve->ConnectionState, 5);
    EXPECT_EQ(twelve->Flags, T::Bit(T::FlagStatus0) | T::Bit(T::FlagActiveAlarms));
    EXPECT_EQ(twelve->Version, 100u << 16); // major 0
    EXPECT_EQ(twelve->FirmwareVersion, 302u << 16);
    EXPECT_EQ(twelve->AddressKind, 1);
    EXPECT_EQ(twelve->Name, QString(50, 'w'));
    EXPECT_EQ(twelve->HostText, QString(128, 'h'));
    EXPECT_EQ(twelve->HostPort, 4000);
    EXPECT_EQ(twelve->Word1, 21);
    EXPECT_EQ(twelve->Word2, 17);
    EXPECT_EQ(twelve->Property, 2);
    EXPECT_EQ(twelve->StatusWord, 0xABCDu);
    EXPECT_EQ(twelve->DeviceTime3, 45000.75);
    EXPECT_EQ(twelve->Limit, 0); // state 5
    // S = 0x71: state 2 (not online), members 5 and 7; member 6 dropped while offline.
    EXPECT_EQ(four->ConnectionState, T::StateUnreachable);
    EXPECT_EQ(four->Flags, T::Bit(T::FlagStatus5) | T::Bit(T::FlagAlarmOverflow));
    EXPECT_EQ(four->Version, 5u << 16);
    EXPECT_EQ(four->AddressPort, 2685);
    EXPECT_EQ(four->AddressValue, 0x0A000001u);
    // Each record asks for the terminal's devices.
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('B', 3).size() == 2; }));
    EXPECT_EQ(server.ReceivedWith('B', 3).at(0).payload.size(), 17);
}

TEST_F(TerminalLoading, ACountOfZeroGivesAnEmptyLoadedList)
{
    Start(137);
    server.On('c', 40, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('c', 40, Zeros(371))); });
    Terminals().RequestTerminals();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Terminals().Valid);
    EXPECT_EQ(Terminals().Count(), 0);
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
}

TEST_F(TerminalLoading, TreeFormOfNewServers)
{
    Start(141);
    server.On('c', 21, [](FakeServer& s, const Frame& f) {
        TKPTObject tree;
        TKPTNode* eight = tree.AddInt32(2, 8);
        eight->AddString(1, "Eight");
        eight->AddString(7, "E8");
        eight->AddInt32(8, 5);
        QByteArray address = Zeros(10);
        address[0] = 1;
        Poke(address, 1, U16(2686));
        eight->AddData(2, address.constData(), 10);
        eight->AddString(4, "eight.example");
        QByteArray info = Zeros(30);
        Poke(info, 0, U16(2));     // property
        Poke(info, 2, U16(13));    // device type
        Poke(info, 4, U32(99));    // word 4
        Poke(info, 8, U16(401));   // firmware generation
        Poke(info, 12, U16(33));   // model
        Poke(info, 18, U16(146));  // version major
        Poke(info, 20, U16(16));   // version minor
        Poke(info, 22, U16(147));  // second version
        Poke(info, 24, U16(3));    // firmware low half
        Poke(info, 26, U16(55));
        eight->AddData(3, info.constData(), 30);
        const QByteArray status = StatusRecord(0, 0x42);
        eight->AddData(5, status.constData(), 53);
        eight->AddInt32(6, 77);
        tree.AddInt32(2, 9)->AddString(1, "Nine");
        const QByteArray nine = StatusRecord(9, 0x0A); // state 3, then 4 by bit 3
        tree.AddData(5, nine.constData(), 53);
        const QByteArray stranger = StatusRecord(99, 0x02);
        tree.AddData(5, stranger.constData(), 53);
        s.AnswerWithStream(f, Message('c', 15, Zeros(4)), tree.SaveToBytes());
    });
    // The request for all devices is refused: the replica asks terminal by terminal.
    server.On('B', 3, [](FakeServer& s, const Frame& f) {
        const std::uint32_t terminal = static_cast<std::uint8_t>(f.payload[6]) | (static_cast<std::uint8_t>(f.payload[7]) << 8) |
                                       (static_cast<std::uint8_t>(f.payload[8]) << 16) | (static_cast<std::uint8_t>(f.payload[9]) << 24);
        if (terminal == 0xFFFFFFFF) {
            QByteArray refusal = Message('B', 11, Zeros(17));
            Poke(refusal, 11, U32(127));
            s.Answer(f, refusal);
            return;
        }
        TKPTObject tree;
        QByteArray head = Zeros(10);
        Poke(head, 0, U16(static_cast<std::uint16_t>(terminal)));
        TKPTNode* list = tree.AddData(1, head.constData(), 10);
        QByteArray device = Zeros(20);
        Poke(device, 0, U16(4));
        device[2] = 11;
        device[3] = 1;
        Poke(device, 4, U16(0));
        Poke(device, 8, U16(6));          // word 3
        Poke(device, 10, U16(8));         // word 2
        Poke(device, 12, U32(0x00030002)); // version 3.2
        Poke(device, 16, U32(1234));      // word 4
        list->AddData(2, device.constData(), 20)->AddString(3, "Sensor");
        s.AnswerWithStream(f, Message('B', 4, Zeros(8)), tree.SaveToBytes());
    });

    Terminals().RequestTerminals();
    ASSERT_TRUE(WaitLoaded());
    // 'B'14 leaves after 'c'21, so the server may see it only after the list was loaded.
    ASSERT_TRUE(PumpUntil([&] { return !server.ReceivedWith('B', 14).empty(); }));
    EXPECT_EQ(server.ReceivedWith('c', 21).at(0).payload, Message('c', 21, {0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(server.ReceivedWith('B', 14).at(0).payload, Message('B', 14, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
    ASSERT_EQ(Terminals().Count(), 2);

    T* eight = Terminals().FindTerminal(8);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->Name, "Eight");
    EXPECT_EQ(eight->ShortName, "E8");
    EXPECT_EQ(eight->Tag8Value, 5u);
    EXPECT_EQ(eight->Tag6Value, 77u);
    EXPECT_EQ(eight->AddressKind, 1);
    EXPECT_EQ(eight->HostPort, 2686);
    EXPECT_EQ(eight->HostText, "eight.example");
    EXPECT_EQ(eight->Property, 2);
    EXPECT_EQ(eight->DeviceType, 13);
    EXPECT_EQ(eight->Word4, 99u);
    EXPECT_EQ(eight->FirmwareVersion, (401u << 16) | 3);
    EXPECT_EQ(eight->Model, 33);
    EXPECT_EQ(eight->Version, (146u << 16) | 16);
    EXPECT_EQ(eight->Version2, 147u << 16);
    EXPECT_EQ(eight->Word5, 55);
    // Status F = 0x42: state 3 and member 6.
    EXPECT_EQ(eight->ConnectionState, T::StateOnline);
    EXPECT_TRUE(eight->HasFlag(T::FlagActiveAlarms));
    EXPECT_EQ(eight->StatusWord, 0x1234u);
    EXPECT_EQ(eight->DeviceTime, 46000.5);
    EXPECT_EQ(eight->Limit, 0xFFFF);
    T* nine = Terminals().FindTerminal(9);
    EXPECT_EQ(nine->ConnectionState, 4);
    EXPECT_EQ(nine->Tag6Value, 0u);

    ASSERT_TRUE(PumpUntil([&] { return eight->Devices->Valid && nine->Devices->Valid; }));
    const auto asked = server.ReceivedWith('B', 3);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].payload, Message('B', 3, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(eight->Devices->Count(), 1);
    TDeviceData* sensor = eight->Devices->DeviceAt(0);
    EXPECT_EQ(sensor->ID, DeviceKey(8, 4));
    EXPECT_EQ(sensor->Name, "Sensor");
    EXPECT_EQ(sensor->DeviceType, 11);
    EXPECT_TRUE(sensor->Online);
    EXPECT_EQ(sensor->Model, 100);
    EXPECT_EQ(sensor->Word3, 6);
    EXPECT_EQ(sensor->Word2, 8);
    EXPECT_EQ(sensor->Version, 0x00030002u);
    EXPECT_EQ(sensor->Word4, 1234u);
    EXPECT_TRUE(eight->HasFlag(T::FlagBus)); // generation 401, flag word 0, state 3
}

TEST_F(TerminalLoading, ProtocolDecidesTheRequestOrThePseudoTerminal)
{
    Start(140);
    server.On('c', 14, [](FakeServer& s, const Frame& f) { s.Answer(f, Message('c', 10, Zeros(4))); });
    Terminals().RequestTerminals();
    // The server refuses the client: the link is closed.
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load(); }));
    EXPECT_EQ(server.ReceivedWith('c', 14).at(0).payload, Message('c', 14, {0, 0, 0, 0, 0, 0, 11, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Terminals().Loaded);

    session->ServerInfo.ProtocolVersion = 129;
    server.ClearReceived();
    Terminals().RequestTerminals();
    Terminals().RequestTerminals(); // a second login finds the pseudo terminal there
    ASSERT_EQ(Terminals().Count(), 1);
    T* pseudo = Terminals().TerminalAt(0);
    EXPECT_EQ(pseudo->Name, "Can-Terminal");
    EXPECT_TRUE(pseudo->Online);
    EXPECT_FALSE(Terminals().Loaded);
    // Only the terminal request counts: the refused client may be logging in again meanwhile.
    server.Barrier();
    EXPECT_TRUE(server.ReceivedWith('c', 14).empty());
}

TEST_F(TerminalLoading, ALoadCutByTheLinkIsRepeatedAndToldOnce)
{
    Start(138);
    const auto answerAll = std::make_shared<std::atomic<bool>>(false); // the server thread holds it too
    server.On('c', 40, [](FakeServer& s, const Frame& f) {
        QByteArray count = Message('c', 40, Zeros(371));
        Poke(count, 369, U32(2));
        s.Answer(f, count);
    });
    server.On('c', 43, [answerAll](FakeServer& s, const Frame& f) {
        if (f.payload[9] == 0 || *answerAll)
            s.Answer(f, TerminalRecord({static_cast<std::uint16_t>(f.payload[9] + 1), "T", 0, {}, 2, 0, 300, 1}));
        else
            s.CloseLink(); // the second record never comes
    });
    Terminals().RequestTerminals();
    ASSERT_TRUE(PumpUntil([&] { return !session->LinkUp.load(); }));
    PumpFor(100); // the lost request's failure arrives after the link's end
    EXPECT_FALSE(Terminals().Loaded);
    EXPECT_EQ(session->TerminalsLoadedCalls, 0);

    *answerAll = true;
    watcher.Calls = 0;
    ASSERT_TRUE(Connect(*session));
    Terminals().RequestTerminals();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
    EXPECT_GE(watcher.Calls, 1);
    EXPECT_EQ(Terminals().Count(), 2);
}

TEST(GoingOnline, TheLoginLeadsOnToTheLoadedTerminalList)
{
    FakeServer server;
    server.OnConnect([](FakeServer& s) {
        TKPTObject info;
        QByteArray words = Zeros(13);
        Poke(words, 4, U16(141)); // protocol 141.0, no login demanded
        info.AddData(6, words.constData(), 13);
        s.SendWithStream(Message('?', 2), info.SaveToBytes());
    });
    server.On('U', 50, [](FakeServer& s, const Frame& f) {
        QByteArray accepted = Message('U', 8, Zeros(9));
        accepted[7] = 3;
        s.Answer(f, accepted);
    });
    server.On('c', 21, [](FakeServer& s, const Frame& f) {
        TKPTObject tree;
        tree.AddInt32(2, 4)->AddString(1, "Four");
        s.AnswerWithStream(f, Message('c', 15, Zeros(4)), tree.SaveToBytes());
    });
    auto session = MakeSession(server, 0);
    session->SetOnline(true);
    ASSERT_TRUE(PumpUntil([&] { return session->Terminals().Loaded; }, 3000));
    EXPECT_EQ(session->LoginState.load(), TScadaConnection::StateOnline);
    EXPECT_EQ(session->TerminalsLoadedCalls, 1);
    EXPECT_EQ(session->CheckOnlineCalls, 1);
    ASSERT_NE(session->Terminals().FindTerminal(4), nullptr);
    EXPECT_EQ(session->Terminals().FindTerminal(4)->Name, "Four");
    session->SetOnline(false);
}

TEST_F(TerminalLoading, AnUnreadableTreeIsToldAskedAgainAndAtLastGoneOnWithout)
{
    struct Case {
        const char* name;
        int unreadableAnswers;
        std::size_t requests;
        int terminals;
    };
    for (const Case& c : {Case{"cut once", 1, 2, 1}, Case{"never readable", 99, 3, 0}}) {
        SCOPED_TRACE(c.name);
        Start(141);
        server.ClearReceived();
        auto answers = std::make_shared<std::atomic<int>>(0);
        server.On('c', 21, [answers, c](FakeServer& s, const Frame& f) {
            TKPTObject tree;
            tree.AddInt32(2, 4)->AddString(1, "Four");
            const QByteArray whole = tree.SaveToBytes();
            const bool cut = ++*answers <= c.unreadableAnswers;
            s.AnswerWithStream(f, Message('c', 15, Zeros(4)), cut ? whole.left(whole.size() - 3) : whole);
        });
        Terminals().RequestTerminals();
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(server.ReceivedWith('c', 21).size(), c.requests);
        EXPECT_EQ(Terminals().Count(), c.terminals);
        EXPECT_EQ(session->TerminalsLoadedCalls, 1);
        EXPECT_EQ(session->FailureCode.load(), EC_TERMINALLISTUNREADABLE);
        TearDown();
        server.Ignore('c', 21);
    }
}
