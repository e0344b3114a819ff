#include "tests/client/ParameterFixtures.h"

#include "platform/sys/Timers.h"
#include "demo/server/FakeNames.h"

#include <memory>
#include <mutex>
#include <optional>

using bkv::parvalue::TParValue3;

namespace {

// Turns every value record into a legacy entry keyed by its ParID.
class LegacyHandler : public TServerHandlerParameters {
public:
    using TServerHandlerParameters::TServerHandlerParameters;
    bool LegacyChangeEntry(TImplScadaGroupItem*, const std::uint8_t* record, std::uint8_t* value,
                           std::uint16_t& key) override
    {
        key = static_cast<std::uint16_t>(GetU32(record));
        std::memcpy(value, record + 4, 8);
        return true;
    }
};

class ChangeSets : public OnlineHandler {
protected:
    TImplScadaGroupItem* a = nullptr;
    TImplScadaGroupItem* b = nullptr;

    void Start(std::uint16_t protocol, bool legacyHook = false)
    {
        db.AddParameter(60, 1, 1, 22, 0.1);
        db.AddParameter(60, 2, 2, 38);
        db.AddParameter(60, 3, 3, 19);
        if (legacyHook)
            StartSession<LegacyHandler>(protocol);
        else
            StartSession(protocol);
        TImplScadaGroupsList* list = handler->GetOrCreateTerminalGroups(4);
        a = list->GetOrAddServerGroup(4, 10, 0);
        b = list->GetOrAddServerGroup(4, 11, 0);
        a->DefParameters = b->DefParameters = handler->GetDefinitionParameters(60, 0);
    }
    double Stored(TImplScadaGroupItem* g, std::uint32_t parId)
    {
        const TParValue3 v = g->GetParValue(parId);
        return v.content_type ? TParValue3::as_double(&v) : -1;
    }
};

TEST_F(ChangeSets, TreeLayoutTagAndComment)
{
    Start(146);
    server.Reply('P', 17, Message('P', 13, Zeros(4)));
    EXPECT_FALSE(handler->SendParChanges());
    ASSERT_TRUE(handler->BeginParChanges());
    EXPECT_FALSE(handler->BeginParChanges());
    handler->SetChangeComment({});
    EXPECT_EQ(handler->PendingChanges->FindChild(100), nullptr);
    ASSERT_TRUE(handler->AddParChangeFloat(a, 1, 7, 2.5));
    ASSERT_TRUE(handler->AddParChangeInt(a, 1, 0, -1));          // 4294967295 as unsigned
    ASSERT_TRUE(handler->AddParChangeFloat(b, 2, 0, -2.7));      // reference 0xFFFE
    handler->SetChangeComment(QStringLiteral("why"));
    handler->SetChangeComment({});
    EXPECT_EQ(handler->ChangeCount, 3);
    ASSERT_TRUE(handler->SendParChanges());

    const auto sent = server.ReceivedWith('P', 17);
    ASSERT_EQ(sent.size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(sent[0].stream);
    EXPECT_EQ(tree.FindChild(8)->AsInt32(), 7);
    EXPECT_EQ(tree.FindChild(100)->Size(), 0u);
    const TKPTNode* terminal = tree.FindChild(1);
    ASSERT_EQ(terminal->AsInt32(), 4);
    ASSERT_EQ(terminal->Children().Count(), 2);
    const TKPTNode* first = terminal->Children()[0];
    EXPECT_EQ(first->AsInt32(), 10);
    ASSERT_EQ(first->Children().Count(), 2);
    const TKPTNode* value = first->Children()[1];
    EXPECT_EQ(value->ID, 2);
    EXPECT_EQ(value->Type, 0);
    EXPECT_EQ(GetU32(value->Data()), 1u);
    EXPECT_DOUBLE_EQ(GetF64(value->Data() + 4), 4294967295.0);
    // Applied locally; both values of one set carry the same time, so the first one stands.
    EXPECT_EQ(Stored(a, 1), 2.5);
    const TParValue3 reference = b->GetParValue(2);
    EXPECT_EQ(TParValue3::ref_id(&reference) | TParValue3::ref_number(&reference), 0xFFFE);
    EXPECT_EQ(handler->PendingChanges, nullptr);
    EXPECT_EQ(handler->ChangeCount, 0);
}

TEST_F(ChangeSets, RefusedOrUnansweredSetsApplyNothing)
{
    Start(146);
    session->RequestTimeoutMs = 300;
    server.Reply('P', 17, Message('P', 12, Zeros(4)));
    EXPECT_FALSE(handler->AddParChangeFloat(a, 1, 0, 5));
    server.Ignore('P', 17);
    EXPECT_FALSE(handler->AddParChangeFloat(a, 1, 0, 6));
    EXPECT_EQ(Stored(a, 1), -1);
    EXPECT_EQ(handler->PendingChanges, nullptr);
    EXPECT_TRUE(handler->BeginParChanges());
}

TEST_F(ChangeSets, AddersAndTheirFailures)
{
    Start(146);
    EXPECT_FALSE(handler->AddParChange(a, 1, 0, TParValue3{}));  // no wire form: nothing stays open
    EXPECT_EQ(handler->PendingChanges, nullptr);
    EXPECT_FALSE(handler->AddParChangeFloat(nullptr, 1, 0, 1));

    // While the server has the set, adding is refused: the value would never be sent. The server
    // answers only once the test has tried.
    bool addedDuringWait = true;
    // The set the server holds, shared with its thread, which may outlive the test.
    struct Held {
        std::mutex guard;
        std::optional<Frame> set;
    };
    const auto held = std::make_shared<Held>();
    server.On('P', 17, [held](FakeServer&, const Frame& f) {
        std::lock_guard lock(held->guard);
        held->set = f;
    });
    ASSERT_TRUE(handler->BeginParChanges());
    ASSERT_TRUE(handler->AddParChangeInt64(a, 3, 0, 12));
    const std::uint32_t timer = sys::SetTimer(10, [&](std::uint32_t id) {
        std::lock_guard lock(held->guard);
        if (!held->set)
            return;
        sys::KillTimer(id);
        addedDuringWait = handler->AddParChangeFloat(b, 1, 0, 9) || handler->BeginParChanges();
        server.Answer(*held->set, Message('P', 13, Zeros(4)));
    });
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(handler->SendParChanges());
    EXPECT_FALSE(addedDuringWait);
    EXPECT_EQ(Stored(a, 3), 12);
    EXPECT_EQ(Stored(b, 1), -1);
}

TEST_F(ChangeSets, AGroupWithoutDefinitionsKeepsItsValueUntilTheServerPushesOne)
{
    Start(146);
    server.Reply('P', 17, Message('P', 13, Zeros(4)));
    b->DefParameters = nullptr;
    TParValue3 held{};
    TParValue3::create_numeric(22, 0, 1000, &held, 1.0, 1.5);
    StoreParValue(*b->Values, 1, held, {45000.0, 45000.0, NextReceiveOrder()});
    TParValue3 sent{};
    TParValue3::create_numeric(22, 0, 1000, &sent, 1.0, 7.0);
    ASSERT_TRUE(handler->BeginParChanges());
    ASSERT_TRUE(handler->AddParChange(b, 1, 0, sent));
    ASSERT_TRUE(handler->AddParChangeFloat(a, 1, 0, 2.5));
    ASSERT_TRUE(handler->SendParChanges());
    EXPECT_EQ(Stored(b, 1), 1.5);
    EXPECT_EQ(Stored(a, 1), 2.5);
}

TEST_F(ChangeSets, OldServersWithoutLegacyEntriesApplyNothing)
{
    Start(139);
    ASSERT_TRUE(handler->BeginParChanges());
    ASSERT_TRUE(handler->AddParChangeFloat(a, 1, 0, 3));
    EXPECT_FALSE(handler->SendParChanges());
    EXPECT_EQ(Stored(a, 1), -1);
    PumpFor(100);
    EXPECT_TRUE(server.ReceivedWith('L', 20).empty());
}

TEST_F(ChangeSets, OldServersGetOneLegacyMessagePerTerminal)
{
    Start(139, true);
    ASSERT_TRUE(handler->BeginParChanges());
    ASSERT_TRUE(handler->AddParChangeFloat(a, 1, 0, 3));
    ASSERT_TRUE(handler->AddParChangeFloat(a, 1, 0, 4)); // same key: the entry is updated
    ASSERT_TRUE(handler->AddParChangeInt64(b, 3, 0, 5));
    EXPECT_TRUE(handler->SendParChanges());
    ASSERT_TRUE(server.WaitForFrames(1));
    const auto sent = server.ReceivedWith('L', 20);
    ASSERT_EQ(sent.size(), 1u);
    const QByteArray& p = sent[0].payload;
    ASSERT_EQ(p.size(), 10 + 2 * 12);
    EXPECT_EQ(p.mid(6, 2), U16(4));
    EXPECT_EQ(p.mid(8, 2), U16(2));
    EXPECT_EQ(p.mid(10, 2), U16(1));
    EXPECT_EQ(p.mid(12, 8), F64(4));
    EXPECT_EQ(Stored(a, 1), 3);
    EXPECT_EQ(Stored(b, 3), 5);
}

} // namespace
