#include "tests/protocol/ConnectionFixtures.h"

#include "protocol/BaseServerTask.h"
#include "demo/server/FakeNames.h"

namespace {

// Asks for portions and collects them until the server says it is done.
class TPortionTask : public TBaseServerTask {
public:
    using TBaseServerTask::TBaseServerTask;
    std::vector<QByteArray> portions;
    bool completed = false;

protected:
    bool Run() override
    {
        const QByteArray request = Message('L', 21);
        return Connection->SendMessage(request.constData(), request.size(), nullptr, true, SubscriptionHandle) != 0;
    }
    void HandleMessage(TScadaReply* message) override
    {
        portions.push_back(PayloadOf(message));
        if (message->Is('L', 23))
            Complete();
    }
    void Completed() override { completed = true; }
};

// Answers an 'L'21 with two portions and an end, all carrying the request's handle word.
void ServePortions(FakeServer& server)
{
    server.On('L', 21, [](FakeServer& s, const Frame& request) {
        for (std::uint8_t code : {22, 22, 23}) {
            Frame portion;
            portion.requestId = 0xFFFFFFF0; // no request waits for it
            portion.handleWord = request.handleWord;
            portion.payload = Message('L', code);
            s.Send(portion);
        }
    });
}

} // namespace

TEST(ServerTask, ReceivesOnlyTheMessagesOfItsHandle)
{
    FakeServer server;
    ServePortions(server);
    auto connection = MakeTcpConnection(server);
    ReplyRecorder handlers;
    connection->RegisterMessageHandler('L', 22, TScadaMessageHandler(&handlers, &ReplyRecorder::First), &handlers);

    auto idle = std::make_unique<TPortionTask>(connection.get());
    EXPECT_FALSE(idle->Start()); // not connected: no subscription, nothing sent
    EXPECT_EQ(idle->SubscriptionHandle, 0u);
    EXPECT_EQ(ServerTasksList().IndexOf(idle.get()), 0);

    ASSERT_TRUE(Connect(*connection));
    TPortionTask task(connection.get());
    ASSERT_TRUE(task.Start());
    EXPECT_EQ(task.SubscriptionHandle, 1u);
    ASSERT_TRUE(PumpUntil([&] { return task.completed; }));
    EXPECT_EQ(task.portions, (std::vector<QByteArray>{Message('L', 22), Message('L', 22), Message('L', 23)}));
    EXPECT_TRUE(handlers.seen.empty()); // handle-tagged messages skip the letter-and-code handlers
    ASSERT_EQ(server.ReceivedWith('L', 21).size(), 1u);
    EXPECT_EQ(server.ReceivedWith('L', 21)[0].handleWord, 1u);

    idle.reset();
    EXPECT_EQ(ServerTasksList().IndexOf(&task), 0);
    connection->SetOnline(false);
}

TEST(ServerTask, TwoConnectionsWithTheSameHandleAndAnEndedTask)
{
    FakeServer serverA, serverB;
    ServePortions(serverA);
    ServePortions(serverB);
    auto a = MakeTcpConnection(serverA);
    auto b = MakeTcpConnection(serverB);
    ASSERT_TRUE(Connect(*a));
    ASSERT_TRUE(Connect(*b));
    TPortionTask onA(a.get());
    auto onB = std::make_unique<TPortionTask>(b.get());
    ASSERT_TRUE(onA.Start());
    ASSERT_TRUE(onB->Start());
    EXPECT_EQ(onA.SubscriptionHandle, onB->SubscriptionHandle);
    ASSERT_TRUE(PumpUntil([&] { return onA.completed && onB->completed; }));
    EXPECT_EQ(onA.portions.size(), 3u);
    EXPECT_EQ(onB->portions.size(), 3u);

    // Once destroyed, the task hears nothing more; its messages are dropped.
    const std::uint32_t handle = onB->SubscriptionHandle;
    onB.reset();
    Frame late;
    late.requestId = 0xFFFFFFF0;
    late.handleWord = handle;
    late.payload = Message('L', 22);
    serverB.Send(late);
    serverA.Send(late);
    ASSERT_TRUE(PumpUntil([&] { return onA.portions.size() == 4; }));
    a->SetOnline(false);
    b->SetOnline(false);
}
