#include "demo/server/FakeNames.h"
#include "tests/client/ParameterFixtures.h"

namespace {

// The 17-byte 'P'10 request the handler sends.
QByteArray Request10(std::uint16_t target, std::uint8_t sub, std::int32_t argument)
{
    QByteArray p = Message('P', 10, Zeros(15));
    Poke(p, 6, U16(target));
    p[8] = static_cast<char>(sub);
    Poke(p, 9, U32(static_cast<std::uint32_t>(argument)));
    return p;
}

class GroupTables : public OnlineHandler {
protected:
    QByteArray table; // the tree the next table request is answered with
    std::uint8_t tableCode = 14;

    void Start(std::uint16_t protocol = 146)
    {
        server.On('P', 10, [this](FakeServer& s, const Frame& f) {
            if (f.payload.size() == 17 && f.payload[8] == 10)
                s.AnswerWithStream(f, Message('P', tableCode, Zeros(4)), table);
        }, this);
        StartSession(protocol);
    }
    void TearDown() override
    {
        OnlineHandler::TearDown();
        server.Withdraw(this); // the session has gone: its handlers go before the members they read
    }
    static QByteArray Tree(const std::function<void(TKPTObject&)>& build)
    {
        TKPTObject tree;
        build(tree);
        return tree.SaveToBytes();
    }
    bool TableRequests(std::size_t n) { return server.WaitForFrames(n) && Requests(10).size() >= n; }
    std::vector<Frame> Requests(std::uint8_t sub)
    {
        std::vector<Frame> out;
        for (const Frame& f : server.ReceivedWith('P', 10))
            if (f.payload.size() == 17 && f.payload[8] == static_cast<char>(sub))
                out.push_back(f);
        return out;
    }
};

TEST_F(GroupTables, ActivationAsksForAllTablesAndSubscribes)
{
    Start();
    handler->SubscribeValues = true;
    handler->ActivateOnce();
    handler->ActivateOnce();
    ASSERT_TRUE(server.WaitForFrames(2));
    const auto frames = server.ReceivedWith('P', 10);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, Request10(0, 10, -1));
    EXPECT_EQ(frames[1].payload, Request10(0, 1, 0));
}

TEST_F(GroupTables, CleanUpAndConnectionEvents)
{
    Start();
    EXPECT_EQ(handler->CleanUpGroupTable(0x00010005), 0);
    ASSERT_TRUE(server.WaitForFrames(1));
    EXPECT_EQ(server.ReceivedWith('P', 10)[0].payload, Request10(5, 11, 0x00010005));

    handler->SubscribeValues = true;
    handler->ActivateOnce();
    handler->ValuesReceived = true;
    handler->SetValid(true);
    handler->OnConnectionEvent(3);
    EXPECT_FALSE(handler->Valid);
    EXPECT_TRUE(handler->Activated);
    handler->OnConnectionEvent(4);
    EXPECT_FALSE(handler->Activated);
    EXPECT_FALSE(handler->ValuesReceived);
    // Its handlers are gone: a pushed packet reaches nobody.
    handler->LastPacketNumber = 0;
    TKPTObject tree;
    server.SendWithStream(PacketHeader(16, 1), tree.SaveToBytes());
    PumpFor(150);
    EXPECT_EQ(handler->LastPacketNumber, 0u);
}

TEST_F(GroupTables, OldServersAreNotActivated)
{
    Start(139);
    handler->ActivateOnce();
    PumpFor(100);
    EXPECT_TRUE(server.ReceivedWith('P', 10).empty());
}

TEST_F(GroupTables, TableAnswerFillsListsAndARefreshRemovesGroups)
{
    Start();
    table = Tree([](TKPTObject& t) {
        TKPTNode* a = t.AddInt16(1, -2);
        TKPTNode* sf = a->AddChild(12);
        sf->AddData(1, "\x07\x00\x64\x00\x01\x00", 6);
        sf->AddData(1, "\x08\x00\x65\x00\x01\x00\x09\x00", 8);
        sf->AddData(1, "\x09\x00\x65", 3);
        AddGroupRecord(*a, {.id = 11, .offset = 30, .def = 500, .label = QStringLiteral("L"), .name = QStringLiteral("N")});
        AddGroupRecord(*a, {.id = 12, .offset = 0, .sf = 7, .def = 501});
        a->AddData(10, "short", 5);
        t.AddData(1, "\x01\x02\x03", 3); // reads as terminal 0
    });
    handler->RequestGroupTable(-1);
    ASSERT_TRUE(PumpUntil([&] { return handler->Count() == 2; }));
    TImplScadaGroupsList* list = handler->GetTerminalGroups(0xFFFFFFFE);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(handler->GetTerminalGroups(0), nullptr);
    ASSERT_EQ(list->Count(), 2);
    ASSERT_EQ(list->SegmentFunctions.Count(), 2);
    EXPECT_EQ(list->SegmentFunctions.GetItem(0)->Flags, 3);
    EXPECT_EQ(list->SegmentFunctions.GetItem(1)->Flags, 9);
    const TImplScadaGroupItem* g = list->FindGroup(11);
    EXPECT_EQ(g->ParListOffset, 30);
    EXPECT_EQ(g->GroupDefID, 500u);
    EXPECT_EQ(g->Label, QStringLiteral("L"));
    EXPECT_EQ(g->Name, QStringLiteral("N"));
    EXPECT_EQ(list->FindGroup(12)->SFVersion, 100);
    EXPECT_EQ(handler->GetSegmentFunctionVersion(0xFFFFFFFE, 8), 101u << 16);

    // A table read again takes the segment functions over in place: the application set-up page
    // lists them by address.
    const TParMgr_SF* first = list->SegmentFunctions.GetItem(0);
    table = Tree([](TKPTObject& t) {
        TKPTNode* a = t.AddInt16(1, -2);
        a->AddChild(12)->AddData(1, "\x07\x00\x66\x00\x01\x00", 6);
        AddGroupRecord(*a, {.id = 11, .offset = 30, .def = 500});
        AddGroupRecord(*a, {.id = 12, .offset = 0, .sf = 7, .def = 501});
    });
    handler->RequestGroupTable(-2);
    ASSERT_TRUE(PumpUntil([&] { return list->SegmentFunctions.Count() == 1; }));
    EXPECT_EQ(list->SegmentFunctions.GetItem(0), first);
    EXPECT_EQ(first->DefinitionVersion, 0x66);

    table = Tree([](TKPTObject& t) { AddGroupRecord(*t.AddInt16(1, -2), {.id = 12, .sf = 7, .def = 501}); });
    handler->RequestGroupTable(-2);
    ASSERT_TRUE(PumpUntil([&] { return list->Count() == 1; }));
    EXPECT_EQ(list->GetGroup(0)->GroupID(), 12u);
}

TEST_F(GroupTables, Protocol145KeepsAListOnAnEmptyAnswerAndAsksAgain)
{
    for (const std::uint16_t protocol : {145, 146}) {
        SCOPED_TRACE(protocol);
        TearDown();
        server.ClearReceived();
        Start(protocol);
        std::vector<int> waits;
        std::function<void()> later;
        handler->DelayedCall = [&](int ms, std::function<void()> work) {
            waits.push_back(ms);
            later = std::move(work);
        };
        table = Tree([](TKPTObject& t) { AddGroupRecord(*t.AddInt32(1, 4), {.id = 1}); });
        handler->RequestGroupTable(4);
        ASSERT_TRUE(PumpUntil([&] { return handler->Count() == 1 && handler->GetGroupsListAt(0)->Count() == 1; }));
        table = Tree([](TKPTObject& t) { t.AddInt32(1, 4); });
        handler->RequestGroupTable(4);
        if (protocol == 145) {
            ASSERT_TRUE(PumpUntil([&] { return !waits.empty(); }));
            EXPECT_EQ(waits, std::vector<int>{1000});
            EXPECT_EQ(Requests(10).size(), 2u);
            later();
            ASSERT_TRUE(PumpUntil([&] { return Requests(10).size() >= 3; }));
            EXPECT_EQ(Requests(10)[2].payload, Request10(0, 10, 4));
            EXPECT_EQ(handler->GetTerminalGroups(4)->Count(), 1);
        } else {
            ASSERT_TRUE(PumpUntil([&] { return handler->GetTerminalGroups(4)->Count() == 0; }));
            EXPECT_TRUE(waits.empty());
        }
    }
}

TEST_F(GroupTables, AnErrorAnswerFailsTheConnection)
{
    Start();
    tableCode = 12;
    handler->RequestGroupTable(-1);
    ASSERT_TRUE(PumpUntil([&] { return session->FailureCode.load() != 0; }));
    EXPECT_EQ(session->FailureCode.load(), 501);
}

TEST_F(GroupTables, ABurstOfAnnouncementsMakesOneRequestPerTable)
{
    Start();
    const auto announce = [](std::uint32_t index) {
        QByteArray p = Message('P', 11, Zeros(15));
        p[8] = 1;
        Poke(p, 9, U32(1));
        Poke(p, 13, U32(index));
        return MakeMessage(p);
    };
    auto first = announce(7), second = announce(7), other = announce(3), outside = announce(256);
    for (auto* m : {first.get(), second.get(), other.get(), outside.get()})
        handler->NoteTableChanged(session.get(), m);
    for (auto* m : {first.get(), second.get(), other.get(), outside.get()})
        handler->OnTableChanged(session.get(), m);
    ASSERT_TRUE(server.WaitForFrames(2));
    PumpFor(100);
    const auto requests = Requests(10);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].payload, Request10(0, 10, 7));
    EXPECT_EQ(requests[1].payload, Request10(0, 10, 3));
}

TEST_F(GroupTables, PushedRecordsNumberALocalGroupAndRemoveNothing)
{
    Start();
    TImplScadaGroupsList* list = handler->GetOrCreateTerminalGroups(6);
    list->GetOrAddServerGroup(6, 90, 0);
    TImplScadaGroupItem* local = list->GetOrAddGroup(0);
    ListWatcher watcher;
    list->RegisterNotify(watcher.Method());
    TKPTObject tree;
    TKPTNode* t = tree.AddInt32(1, 6);
    AddGroupRecord(*t, {.id = 120, .parent = 120, .offset = 8, .def = 33, .key = local->CreationKey});
    AddGroupRecord(*t, {.id = 121, .def = 34});
    handler->OnGroupsChanged(session.get(), MakeMessage(Message('P', 18, Zeros(4)), &tree).get());
    EXPECT_EQ(local->GroupID(), 120u);
    EXPECT_EQ(local->CreationKey, 0u);
    EXPECT_EQ(local->ParentGroupID, 0u); // its own id is no parent
    EXPECT_EQ(list->FindGroup(120), local);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(watcher.Calls, 2);
    EXPECT_EQ(list->UpdateCount, 0);
    list->UnregisterOwner(&watcher);
}

TEST_F(GroupTables, SavedGroupsTakeTheServersKeysOrLeave)
{
    Start();
    TImplScadaGroupsList* list = handler->GetOrCreateTerminalGroups(6);
    TImplScadaGroupItem* kept = list->GetOrAddGroup(0);
    kept->IndexWord = 0x00030000;
    TImplScadaGroupItem* refused = list->GetOrAddGroup(0);
    refused->ParListOffset = 44;
    server.On('P', 15, [](FakeServer& s, const Frame& f) {
        TKPTObject sent;
        sent.LoadFromBytes(f.stream);
        TKPTObject answer;
        TKPTNode* t = answer.AddInt32(1, 6);
        int n = 0;
        for (TKPTNode* record : sent.Children()[0]->Children()) {
            const std::uint32_t key = GetU32(record->Data() + 16);
            const QByteArray entry = U32(key) + U32(200 + n) + U32(5) + U32(n == 0 ? 0 : 107);
            t->AddData(13, entry.constData(), 16);
            ++n;
        }
        t->AddData(13, "bad", 3);
        s.AnswerWithStream(f, Message('P', 13, Zeros(4)), answer.SaveToBytes());
    });
    EXPECT_TRUE(list->CreatePendingGroups());
    const auto sent = server.ReceivedWith('P', 15);
    ASSERT_EQ(sent.size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(sent[0].stream);
    ASSERT_EQ(tree.Children()[0]->Children().Count(), 2);
    const std::uint8_t* second = tree.Children()[0]->Children()[1]->Data();
    EXPECT_EQ(GetU32(second + 8), 44u); // no segment function: the offset is the index
    EXPECT_EQ(GetU32(second + 16), 2u);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetGroup(0), kept);
    EXPECT_EQ(kept->GroupID(), 200u);
    EXPECT_EQ(kept->IndexWord, 0x00030005u);
    EXPECT_EQ(kept->Kind, 1);
    EXPECT_EQ(handler->PendingGroups, nullptr);

    server.Reply('P', 15, Message('P', 12, Zeros(4)));
    list->GetOrAddGroup(0);
    EXPECT_FALSE(list->CreatePendingGroups());
    EXPECT_EQ(handler->PendingGroups, nullptr);
}

TEST_F(GroupTables, DeletingAGroup)
{
    Start();
    TImplScadaGroupsList* list = handler->GetOrCreateTerminalGroups(6);
    list->GetOrAddServerGroup(6, 70, 0);
    server.Reply('P', 19, Message('P', 12, Zeros(4)));
    EXPECT_FALSE(handler->DeleteGroup(list->FindGroup(70)));
    EXPECT_EQ(list->Count(), 1);
    server.Reply('P', 19, Message('P', 13, Zeros(4)));
    EXPECT_TRUE(handler->DeleteGroup(list->FindGroup(70)));
    EXPECT_EQ(list->Count(), 0);
    const auto sent = server.ReceivedWith('P', 19);
    TKPTObject tree;
    tree.LoadFromBytes(sent.back().stream);
    EXPECT_EQ(tree.FindChild(1)->AsInt32(), 6);
    EXPECT_EQ(tree.FindChild(11)->AsInt32(), 70);
}

} // namespace
