#include "client/ZuzudEdirDidevoru.h"
#include "client/ZuzudEdirKernel.h"
#include "demo/server/FakeNames.h"
#include "tests/client/GroupImplFixtures.h"

using bkv::parvalue::TParValue3;

namespace {

// The climate-chamber application's stand-in: the chambers it holds, in the order they came.
struct ChamberApp {
    struct Entry {
        TScadaGroupImpl* implementation;
        TScadaConnection* connection;
        std::uint32_t terminal;
    };
    std::vector<Entry> attached;
    std::vector<TScadaGroupImpl*> detached;

    ChamberApp()
    {
        SetClimateChamberHooks({[this](TScadaGroupImpl* i, TScadaConnection* c, std::uint32_t t) {
                                    attached.push_back({i, c, t});
                                },
                                [this](TScadaGroupImpl* i) { detached.push_back(i); }});
    }
    ~ChamberApp() { SetClimateChamberHooks({}); }
};

// A session without a server whose terminal 5 holds the groups given.
struct OfflineTerminal : OfflineHandler {
    TImplScadaGroupsList* list;
    OfflineTerminal() : list(handler->GetOrCreateTerminalGroups(5)) {}
    TImplScadaGroupItem* Group(std::uint32_t id, std::uint32_t def, std::uint32_t indexWord = 0)
    {
        TImplScadaGroupItem* g = list->GetOrAddServerGroup(5, id, 0);
        g->Kind = 1;
        g->GroupDefID = def;
        g->IndexWord = indexWord;
        return g;
    }
};

class BuiltInImplementations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearGroupImplRegistry();
        RegisterDidevoruImpl();
        RegisterKernelImpls();
    }
    void TearDown() override { ClearGroupImplRegistry(); }
};

TEST_F(BuiltInImplementations, EveryChamberOfEveryServerJoinsTheOneApplicationOnceAndLeavesWithItsGroup)
{
    ChamberApp app;
    auto first = std::make_unique<OfflineTerminal>();
    auto second = std::make_unique<OfflineTerminal>();
    TImplScadaGroupItem* a = first->Group(1, 462);
    TImplScadaGroupItem* b = second->Group(7, 462);
    first->handler->BindDefinitions(first->list);
    second->handler->BindDefinitions(second->list);
    first->handler->BindDefinitions(first->list); // a rebound group keeps its implementation

    ASSERT_EQ(app.attached.size(), 2u);
    EXPECT_EQ(app.attached[0].implementation, a->Implementation);
    EXPECT_EQ(app.attached[0].connection, first->session.get());
    EXPECT_EQ(app.attached[0].terminal, 5u);
    EXPECT_EQ(app.attached[1].implementation, b->Implementation);
    EXPECT_EQ(app.attached[1].connection, second->session.get());
    EXPECT_NE(dynamic_cast<TZuzudEdirDidevoru*>(a->Implementation), nullptr);

    TScadaGroupImpl* gone = a->Implementation;
    first.reset();
    EXPECT_EQ(app.detached, std::vector<TScadaGroupImpl*>{gone});
}

TEST_F(BuiltInImplementations, WithoutTheApplicationNothingAttaches)
{
    OfflineTerminal t;
    TImplScadaGroupItem* chamber = t.Group(1, 462);
    t.handler->BindDefinitions(t.list);
    EXPECT_NE(chamber->Implementation, nullptr);
}

TEST_F(BuiltInImplementations, RegisterConfigurationBecomesTheLinkOfParIdSeven)
{
    OfflineTerminal t;
    t.db.AddParameter(761, 7, 7, 22);
    TImplScadaGroupItem* reg = t.Group(20, 761);
    TImplScadaGroupItem* reg2508 = t.Group(21, 2508);
    TImplScadaGroupItem* reg2033 = t.Group(22, 2033);
    t.handler->BindDefinitions(t.list);
    ASSERT_NE(dynamic_cast<TZuzudEdirQVRegister*>(reg->Implementation), nullptr);
    EXPECT_NE(dynamic_cast<TZuzudEdirQVRegister*>(reg2508->Implementation), nullptr);
    EXPECT_NE(dynamic_cast<TZuzudEdirQVRegister*>(reg2033->Implementation), nullptr);

    struct Case {
        const char* what;
        std::map<std::uint32_t, double> values; // ParID -> value; a missing ParID stays as it was
        bool linked;
        std::uint32_t address;
        std::uint16_t number;
        std::uint32_t kind;
    };
    const Case cases[] = {
        {"remote", {{2, 0x10}, {3, 0x34}, {4, 1}, {5, 200}, {8, 0}, {10, 1}}, true, 0x01340010, 200, 1},
        {"local", {{2, 2}, {3, 0x22}, {4, 1}, {5, 5}, {8, 0}, {10, 1}}, true, 0, 517, 1},
        {"removed", {{10, 0}}, false, 0, 0, 0},
        {"again", {{10, 1}, {8, 3}}, true, 0, 517, 0}, // made anew, with the other kind
        {"incomplete", {{5, -1}}, true, 0, 517, 0}, // not valid: the link stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [parId, x] : c.values) {
            TParValue3 v{};
            if (x < 0)
                TParValue3::set_nan(&v, 1, 1000, &v);
            else
                TParValue3::create_numeric(22, 0, 1000, &v, 1.0, x);
            reg->Values->GetOrAddItem(parId)->Value = v;
        }
        reg->NotifyValuesChanged();
        const TLinkByValue* link = t.list->Links.FindLink(20, 7);
        ASSERT_EQ(link != nullptr, c.linked);
        if (!link)
            continue;
        std::uint32_t address = link->TargetAddress;
        std::uint16_t number = link->TargetParNumber;
        UnpackLocalLinkAddress(address, number);
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(link->Kind, c.kind);
    }
}

class AlarmRegisterCommand : public GroupSessionFixture {};

TEST_F(AlarmRegisterCommand, WritesOneToRegister81OfTheGroupsSegmentFunction)
{
    OpenSession(146);
    TTerminalDeviceData* terminal = AddTerminal(session->Terminals(), 4);
    terminal->SetConnectionState(TTerminalDeviceData::StateOnline);
    server.Reply('B', 1, Message('B', 12, QByteArray(17, 0)));
    TScadaGroupsList* list = Parameters().GetOrCreateTerminalGroups(4);
    TImplScadaGroupItem* group = list->GetOrAddServerGroup(4, 30, 0);
    group->IndexWord = 0x0C000005;
    TZuzudEdirAlarmCfg cfg(session.get(), group);

    ASSERT_TRUE(TZuzudEdirAlarmCfg::SendRegisterCommand(cfg));
    ASSERT_TRUE(session->Terminals().SendBusWrite(0, 4, 1, 5, 0x0C000051, 255, 255, 17));
    const auto sent = server.ReceivedWith('B', 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, sent[1].payload);
    EXPECT_EQ(sent[0].payload.mid(6, 4), fake::U32(4));

    server.Reply('B', 1, Message('B', 11, QByteArray(17, 0)));
    EXPECT_FALSE(TZuzudEdirAlarmCfg::SendRegisterCommand(cfg));
}

} // namespace
