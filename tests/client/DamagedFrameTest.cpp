// A table's content that arrives damaged is dropped by the reader; nobody owes it again. The
// session must treat the link as broken, tell the user, link again and fill the table anew.
#include "tests/client/RightsFixtures.h"
#include "tests/client/SessionFixtures.h"
#include "tests/protocol/LoginFixtures.h"

#include "protocol/ResultCodes.h"

#include <algorithm>

namespace {

using fake::FakeServer;
using fake::FakeTables;
using fake::Frame;

class DamagedFrame : public SessionFixture {
protected:
    ScratchRegistry registry;
    MainFormRecorder mainForm;
    FakeTables tables{server};

    void TearDown() override
    {
        if (session)
            session->SetOnline(false);
    }
    // An open server of protocol 146 with one terminal and two nodes.
    void Serve()
    {
        server.OnConnect([](FakeServer& s) {
            s.SendWithStream(fake::Message('?', 2), GreetingTree(146, 10, false, QByteArray("damage-blob")));
        });
        server.On('U', 50, [](FakeServer& s, const Frame& f) { s.Answer(f, HelloAnswerPayload(true, 0)); });
        server.On('c', 21, [](FakeServer& s, const Frame& f) {
            TKPTObject tree;
            tree.AddInt32(2, 4)->AddString(1, "Four");
            s.AnswerWithStream(f, fake::Message('c', 15, QByteArray(4, 0)), tree.SaveToBytes());
        });
        tables.SetRecords(TNodesList::NodesTableID, {NodeNode(500, 8, 20, 33), NodeNode(501, 1, 10, 44)});
    }
    std::size_t NodesSubscriptions() const
    {
        const auto sent = server.ReceivedWith('t', 4);
        return std::count_if(sent.begin(), sent.end(), [](const Frame& f) {
            return f.payload.size() >= 8 && f.payload.mid(6, 2) == fake::U16(TNodesList::NodesTableID);
        });
    }
    std::size_t FailuresWith(std::int32_t code) const
    {
        return std::count_if(mainForm.Failures.begin(), mainForm.Failures.end(),
                             [code](const auto& failure) { return failure.second == code; });
    }
};

TEST_F(DamagedFrame, ATableContentDroppedOnTheWayIsToldAndArrivesOnANewLink)
{
    struct Case {
        const char* name;
        FakeTables::Damage damage;
    };
    for (const Case& c : {Case{"wrong checksum", FakeTables::Damage::Checksum}, Case{"cut", FakeTables::Damage::Cut}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        session.reset();
        mainForm.Failures.clear();
        server.ClearReceived();
        const int linksBefore = server.Connections();
        core.Texts[129000] = QStringLiteral("Een bericht kwam beschadigd aan");
        Serve();
        tables.DamageNextContent(TNodesList::NodesTableID, c.damage);
        session = NewSession(146);
        session->AutoLogin = true; // as the program starts a server it connects to by itself
        session->SetOnline(true);
        TNodesList& nodes = *session->Tables->Nodes;

        // The damaged content was sent; a cut one is ended by whatever the server sends next.
        ASSERT_TRUE(PumpUntil([&] { return NodesSubscriptions() == 1; }, 15000))
            << "the nodes table's first subscription";
        if (c.damage == FakeTables::Damage::Cut)
            server.Send(Frame{0, 0, fake::Message('Z', 1), false, {}});

        ASSERT_TRUE(PumpUntil([&] { return nodes.Loaded && nodes.Count() == 2; }, 15000))
            << "the nodes table's content; loaded " << nodes.Loaded << ", subscriptions "
            << NodesSubscriptions() << ", connections " << server.Connections();
        EXPECT_EQ(server.Connections(), linksBefore + 2);
        EXPECT_EQ(FailuresWith(EC_LINKDAMAGED), 1u);
        EXPECT_EQ(mainForm.Failures.size(), 1u);
        EXPECT_EQ(session->GetFailureText(EC_LINKDAMAGED), core.Texts[129000]);
        EXPECT_TRUE(PumpUntil([&] { return session->LoginState.load() == TScadaConnection::StateOnline; }, 15000))
            << "the session online again";
    }
}

} // namespace
