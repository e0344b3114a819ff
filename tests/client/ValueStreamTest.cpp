/*
 * Feeds value packets to the parameter handler and checks what they leave in a group's values. A
 * packet is a header with a code and a number, followed by a tree of terminals, their groups and
 * the values in them; code 14 is a full packet and 16 one that must follow on the last number. The
 * first fixture works offline and calls OnParValues() itself, so a test decides when a message
 * arrives and when it is handled. The second runs against a fake server, to show how gaps in the
 * numbering lead to a refresh.
 */
#include "tests/client/ParameterFixtures.h"

#include "client/ScadaGroupImpl.h"
#include "foundation/GarbageCollector.h"
#include "platform/rtl/DateTime.h"
#include "demo/server/FakeNames.h"

using bkv::parvalue::TParValue3;

namespace {

// Counts the handler's per-terminal announcements.
class CountingHandler : public TServerHandlerParameters {
public:
    using TServerHandlerParameters::TServerHandlerParameters;
    int ListChanges = 0;
    void GroupsListChanged(TImplScadaGroupsList* list) override
    {
        // Counts first and then passes the call on, so the handler still behaves as it does
        // without the counter.
        ++ListChanges;
        TServerHandlerParameters::GroupsListChanged(list);
    }
};

class ValueStream : public ::testing::Test, public OfflineHandler {
protected:
    TImplScadaGroupItem* group = nullptr;
    CountingHandler* counting = nullptr;

    void SetUp() override
    {
        // Replaces the fixture's handler before any terminal is added to it. The second pointer is
        // the same object under its own type and owns nothing.
        handler = std::make_unique<CountingHandler>(session.get());
        counting = static_cast<CountingHandler*>(handler.get());
        db.AddParameter(50, 5, 1, 22);                       // double
        db.AddParameter(50, 6, 2, 19);                       // unsigned 64-bit
        db.AddParameter(50, 7, 3, 38);                       // reference
        // An id above 65535 does not fit the value forms with a 16-bit id.
        db.AddParameter(50, 70000, 4, 22);
        db.AddApplication(10, {0x00640000});
        db.AddAppGroup(10, {.FK_GroupID = 50, .ParCount = 10, .GroupVersion = 0x00640000});
        Terminal(3, 10, 0x00640000);
        Table(3, {{.id = 100, .def = 50}, {.id = 101, .def = 50}});
        group = List(3)->FindGroup(100);
    }

    // A packet that arrived now, handled when the test says.
    auto Arrived(std::uint8_t code, std::uint32_t number, std::vector<ValueNodeSpec> values, double at = 45000.0,
                 std::uint32_t groupId = 100)
    {
        // Terminal 3 is the outer node, the group hangs below it and the values below the group.
        // Building the message already fixes its place in the order of arrival, even if it is
        // handled much later.
        TKPTObject tree;
        AddValueGroup(*tree.AddInt16(1, 3), groupId, values);
        return MakeMessage(PacketHeader(code, number), &tree, at);
    }
    void Packet(std::uint8_t code, std::uint32_t number, std::vector<ValueNodeSpec> values, double at = 45000.0,
                std::uint32_t groupId = 100)
    {
        handler->OnParValues(session.get(), Arrived(code, number, std::move(values), at, groupId).get());
    }
    // Needs a value to have been received for parId: FindItem() gives null for a parameter without
    // one.
    double Number(std::uint32_t parId) { return TParValue3::as_double(&group->Values->FindItem(parId)->Value); }
};

TEST_F(ValueStream, EveryValueForm)
{
    // The leading number is the type byte (0 a double, 1 an unsigned 64-bit number), and the
    // length tells how the id and the value are packed. In 2 bytes, 0x2C is 44; in 4 bytes, 0x012C
    // is 300; 12 bytes start with the 32-bit id 0x00011170 = 70000; 10 bytes start with a 16-bit
    // id.
    Packet(14, 1,
           {{0, QByteArray("\x08\x2C", 2)},                  // byte id, byte number
            {0, QByteArray("\x05\x00\x2C\x01", 4)},          // 5 := 300
            {0, QByteArray("\x70\x11\x01\x00", 4) + F64(2.5)}, // 12 bytes, double, 32-bit id
            {1, QByteArray("\x06\x00", 2) + U64(0x123456789ULL)},
            {3, QByteArray(9, 1)}});                         // unknown type byte: skipped
    EXPECT_EQ(Number(8), 44); // undefined: the fallback definition builds it
    EXPECT_EQ(Number(5), 300);
    EXPECT_EQ(Number(70000), 2.5);
    EXPECT_EQ(TParValue3::as_uint64(&group->Values->FindItem(6)->Value), 0x123456789ULL);
    EXPECT_EQ(group->Values->FindItem(1), nullptr);
    // The number is not in the packet; it comes from the definition of parameter 5 in SetUp().
    EXPECT_EQ(group->Values->FindItem(5)->ParNumber, 1);
}

TEST_F(ValueStream, ReferencesTakeTheLow16BitsAndTheirValidity)
{
    // 513.9 loses its fraction and becomes 513; the second value, 0x10202, loses everything above
    // 16 bits and becomes 0x0202. Joining ref_id and ref_number gives back all 16 bits, whichever
    // of the two holds which. The low two flag bits follow the type byte: 1 for the double, 2 for
    // the integer.
    Packet(14, 1, {{0, Value12(7, F64(513.9))}});
    const TParValue3 a = group->Values->FindItem(7)->Value;
    Packet(16, 2, {{1, Value12(7, U64(0x10202))}}, 45001.0);
    const TParValue3 b = group->Values->FindItem(7)->Value;
    EXPECT_EQ(a.content_type, 38);
    EXPECT_EQ(TParValue3::ref_id(&a) | TParValue3::ref_number(&a), 513);
    EXPECT_EQ(TParValue3::ref_id(&b) | TParValue3::ref_number(&b), 0x0202);
    EXPECT_EQ(a.flags & 0x03, 0x01);
    EXPECT_EQ(b.flags & 0x03, 0x02);
}

// Which message is newer is decided by the order the frames arrived in, never by the wall clock:
// one that arrived earlier but is handled later leaves the value, and so does a second value in
// the same message; one that arrived later replaces it although the clock was set back meanwhile.
TEST_F(ValueStream, OnlyLaterMessagesReplaceAValue)
{
    // Built before the packet below and so earlier in arrival, though its clock time, 45001, is
    // later.
    const auto earlier = Arrived(16, 2, {{0, Value12(5, F64(2))}}, 45001.0);
    Packet(14, 1, {{0, Value12(5, F64(1))}, {0, Value12(5, F64(9))}}, 45000.0);
    EXPECT_EQ(Number(5), 1);
    handler->OnParValues(session.get(), earlier.get()); // its clock time is the later one: kept
    EXPECT_EQ(Number(5), 1);
    EXPECT_EQ(group->Values->FindItem(5)->LastTime, 45000.0);

    const ParStamp stamp = group->Values->FindItem(5)->Value.stamp;
    const double tenMinutes = 10.0 / 1440;
    // An equal value keeps its stamp and is not marked as changed, but the time moves, here ten
    // minutes back.
    Packet(16, 3, {{0, Value12(5, F64(1))}}, 45000.0 - tenMinutes); // equal value, newer message
    EXPECT_EQ(group->Values->FindItem(5)->Value.stamp, stamp);
    EXPECT_EQ(group->Values->FindItem(5)->LastTime, 45000.0 - tenMinutes);
    EXPECT_FALSE(group->Values->FindItem(5)->ValueChanged);
    const struct {
        double clock;
        double value;
    } later[] = {{45000.0 - 1.0 / 24, 3}, {45000.0 - 1.0 / 24, 4}, {45000.0 + 1.0 / 24, 5}, {45000.0, 6}};
    for (const auto& c : later) {
        // The next number in line, so that no gap in the numbering gets in the way of what is
        // tested.
        Packet(16, handler->LastPacketNumber + 1, {{0, Value12(5, F64(c.value))}}, c.clock);
        EXPECT_EQ(Number(5), c.value);
        EXPECT_EQ(group->Values->FindItem(5)->LastTime, c.clock) << c.value;
    }
}

// A packet read just before the clock changes for summer time and handled after the change comes
// before one read after it, by the order the frames were read in: the later value is taken, and
// shown at its local receive time.
TEST_F(ValueStream, PacketsAcrossTheClockChangeKeepTheOrderTheyWereReadIn)
{
    using rtl::EncodeDate;
    using rtl::EncodeTime;
    // Both changes happen at 01:00 UTC. In autumn the local clock falls from 2:59:59 to 2:00:00,
    // so an order by local time would throw the second packet away.
    const struct {
        const char* change;
        double day, localBefore, localAfter;
    } cases[] = {
        {"summer time begins", EncodeDate(2027, 3, 28), EncodeTime(1, 59, 59, 0), EncodeTime(3, 0, 0, 0)},
        {"summer time ends", EncodeDate(2027, 10, 31), EncodeTime(2, 59, 59, 0), EncodeTime(2, 0, 0, 0)},
    };
    double x = 0;
    const auto read = [&](double local, double universal) {
        TKPTObject tree;
        AddValueGroup(*tree.AddInt16(1, 3), 100, {{0, Value12(5, F64(++x))}});
        // The number can stay 1 throughout, because a full packet starts the count afresh.
        auto message = MakeMessage(PacketHeader(14, 1), &tree, local);
        message->ReceivedAtUniversal = universal;
        handler->OnParValues(session.get(), message.get());
    };
    for (const auto& c : cases) {
        read(c.day + c.localBefore, c.day + EncodeTime(0, 59, 59, 0));
        read(c.day + c.localAfter, c.day + EncodeTime(1, 0, 0, 0));
        EXPECT_EQ(Number(5), x) << c.change;
        EXPECT_EQ(group->Values->FindItem(5)->LastTime, c.day + c.localAfter) << c.change;
    }
}

TEST_F(ValueStream, OneNotificationPerGroupAndTerminal)
{
    struct Impl : TScadaGroupImpl {
        using TScadaGroupImpl::TScadaGroupImpl;
        int calls = 0;
        int changedSeen = 0;
        void ValuesChanged() override
        {
            ++calls;
            // Adds up the flags as they stand during the notification; the handler clears them
            // afterwards, so this is the moment to see them.
            for (int i = 0; i < GetGroup()->Values->Count(); ++i)
                changedSeen += GetGroup()->Values->GetItem(i)->ValueChanged;
        }
    };
    auto* impl = new Impl(session.get(), group);
    group->Implementation = impl;
    // The group refers to the object from the line above on, and this counts that reference.
    GarbageAddRef(impl);
    Packet(14, 1, {{0, Value12(5, F64(1))}, {0, Value12(6, U64(2))}, {0, Value12(70000, F64(3))}});
    EXPECT_EQ(impl->calls, 1);
    EXPECT_EQ(impl->changedSeen, 3);
    EXPECT_EQ(counting->ListChanges, 1);
    EXPECT_FALSE(group->Values->FindItem(5)->ValueChanged);
    EXPECT_EQ(session->CheckOnlineCalls, 1);
    EXPECT_TRUE(handler->ValuesReceived);
}

TEST_F(ValueStream, MalformedPacketsChangeNothing)
{
    // A known state to compare with: value 1 and packet number 41.
    Packet(14, 41, {{0, Value12(5, F64(1))}});
    TKPTObject tree;
    AddValueGroup(*tree.AddData(1, "\x03\x00\x00", 3), 100, {{0, Value12(5, F64(9))}});   // odd terminal
    AddValueGroup(*tree.AddInt16(1, 3), 555, {{0, Value12(5, F64(9))}});                 // unknown group
    tree.AddInt16(1, 3)->AddData(11, "\x64\x00", 2)->AddData(1, "\x05\x09", 2);           // short group node
    tree.AddInt16(1, 9);                                                                  // unknown terminal
    handler->OnParValues(session.get(), MakeMessage(PacketHeader(16, 42), &tree, 45001).get());
    EXPECT_EQ(Number(5), 1);
    // The unknown terminal 9 was not added to the handler's list.
    EXPECT_EQ(handler->Count(), 1);

    handler->OnParValues(session.get(), MakeMessage(Message('P', 16, Zeros(5))).get());   // under 10 bytes
    auto garbage = MakeMessage(PacketHeader(16, 43));
    garbage->Stream = NewScadaStream();
    garbage->Stream->write("\x10\x02");
    handler->OnParValues(session.get(), garbage.get());                                    // unreadable tree
    // Packet 42 could be read and moved the count although none of its values was taken. The
    // 7-byte message and the unreadable tree of 43 did not move it.
    EXPECT_EQ(handler->LastPacketNumber, 42u);
    EXPECT_EQ(Number(5), 1);
}

TEST(GetParDouble, FirstItemWithTheNumberOrMissing)
{
    TScadaParDataList values(nullptr);
    // Id 3 and number 12 differ, so finding the value by 12 shows that the search goes by number.
    // A number that is not there gives NaN and state 1.
    values.GetOrAddItem(3)->ParNumber = 12;
    values.FindItem(3)->State = 4;
    TParValue3::create_from_double(22, 0, 0, &values.FindItem(3)->Value, 1, 1.0, 6.5);
    std::uint32_t state = 0;
    EXPECT_EQ(TServerHandlerParameters::GetParDouble(values, 12, &state), 6.5);
    EXPECT_EQ(state, 4u);
    EXPECT_TRUE(std::isnan(TServerHandlerParameters::GetParDouble(values, 13, &state)));
    EXPECT_EQ(state, 1u);
}

// ---- numbering against the server ----

class PacketNumbering : public OnlineHandler {
protected:
    void SetUp() override
    {
        server.On('P', 10, [](FakeServer& s, const Frame& f) {
            // Only this request, 17 bytes with 1 at byte 8, is answered; that answer sets
            // ValuesReceived, which SetUp() waits for. The table requests stay without an answer.
            if (f.payload.size() == 17 && f.payload[8] == 1)
                s.Answer(f, Message('P', 13, Zeros(17)));
        });
        StartSession(146);
        handler->SubscribeValues = true;
        handler->ActivateOnce();
        ASSERT_TRUE(PumpUntil([&] { return handler->ValuesReceived; }));
    }
    void Push(std::uint8_t code, std::uint32_t number)
    {
        // A terminal without groups: the packet changes no value and serves for its number alone.
        TKPTObject tree;
        tree.AddInt16(1, 3);
        server.SendWithStream(PacketHeader(code, number), tree.SaveToBytes());
    }
    std::vector<Frame> Refreshes()
    {
        std::vector<Frame> out;
        for (const Frame& f : server.ReceivedWith('P', 10))
            if (f.payload[8] == 8)
                out.push_back(f);
        return out;
    }
};

TEST_F(PacketNumbering, AcknowledgementAsksForTablesAndStartsTheSession)
{
    EXPECT_EQ(session->CheckOnlineCalls, 1);
    // Activation's table request, the subscription, and the tables again after the acknowledgement.
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('P', 10).size() == 3; }));
}

TEST_F(PacketNumbering, AGapAsksForAFullRefreshAndAFullPacketRestartsTheCount)
{
    // Set by hand, so that 42 follows on and 44 leaves out 43.
    handler->LastPacketNumber = 41;
    Push(16, 42);
    ASSERT_TRUE(PumpUntil([&] { return handler->LastPacketNumber == 42; }));
    Push(16, 44);
    ASSERT_TRUE(PumpUntil([&] { return Refreshes().size() == 1; }));
    QByteArray expected = Message('P', 10, Zeros(15));
    Poke(expected, 6, U16(0xFFFF));
    expected[8] = 8;
    EXPECT_EQ(Refreshes()[0].payload, expected);
    // The packet after the gap is not counted; the number stays until a full packet sets a new
    // one.
    EXPECT_EQ(handler->LastPacketNumber, 42u);

    // From now on a refresh is answered with full packet 7. It is taken although 7 is below 42,
    // and 8 then follows on without a gap.
    server.On('P', 10, [](FakeServer& s, const Frame& f) {
        if (f.payload[8] == 8) {
            TKPTObject tree;
            tree.AddInt16(1, 3);
            s.AnswerWithStream(f, PacketHeader(14, 7), tree.SaveToBytes());
        }
    });
    Push(16, 50);
    ASSERT_TRUE(PumpUntil([&] { return handler->LastPacketNumber == 7; }));
    Push(16, 8);
    ASSERT_TRUE(PumpUntil([&] { return handler->LastPacketNumber == 8; }));

    // The count wraps: after 0xFFFFFFFF comes 0, which is no gap. The two refreshes in all are
    // those for 44 and 50.
    handler->LastPacketNumber = 0xFFFFFFFF;
    Push(16, 0);
    ASSERT_TRUE(PumpUntil([&] { return handler->LastPacketNumber == 0; }));
    EXPECT_EQ(Refreshes().size(), 2u);
}

} // namespace
