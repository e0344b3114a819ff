/*
 * Tests how a blob object fetches its content from the server, notices changes and saves new
 * content. At protocol 146 an answer is matched to its request by request ID; at 140 the messages
 * carry the blob's token instead. Each test installs handlers on the fake server, then sets the
 * blob's IDs or saves, and pumps until Pending is false. What OnChange delivered is collected in
 * shown, so its size tells how often the content was announced.
 */
#include "client/RemoteBlobObject.h"
#include "demo/server/FakeNames.h"
#include "tests/client/TableFixtures.h"

#include <QBuffer>

namespace {

// Request ID 0 is for frames sent unasked, as the token protocol does; a direct answer has to pass
// the ID of its request.
Frame WithStream(const QByteArray& payload, const QByteArray& stream, std::uint32_t requestId = 0)
{
    Frame frame{requestId, 0, payload, true, stream};
    return frame;
}

class RemoteBlobs : public TableFixture {
protected:
    void Watch(TRemoteBlobObject& blob)
    {
        // Keeps the bytes of each call, so an earlier content can still be compared after the next
        // one arrives.
        blob.OnChange = [this](TRemoteBlobObject* sender) { shown.push_back(sender->Content().data()); };
    }
    std::vector<QByteArray> shown;
};

TEST_F(RemoteBlobs, ContentIsFetchedAndFetchedAgainOnlyWhenItChanged)
{
    Open(146);
    // The server's thread keeps its own copy of what it serves.
    const auto serve = [this](const QByteArray& content, double stamp) {
        server.On('t', 27, [content, stamp](FakeServer& s, const Frame& request) {
            const QByteArray answer =
                Message('t', 27, Zeros(12) + U32(static_cast<std::uint32_t>(content.size())) + F64(stamp));
            s.Send(WithStream(answer, content, request.requestId));
        });
    };
    serve("picture-1", 45000.5);
    TRemoteBlobObject blob(session.get());
    Watch(blob);
    blob.SetBlobID(3, 50);
    EXPECT_TRUE(blob.Pending);
    ASSERT_TRUE(PumpUntil([&] { return !blob.Pending; }));
    EXPECT_EQ(shown, std::vector<QByteArray>{"picture-1"});
    EXPECT_EQ(blob.Size, 9u);
    // The last two fields are the size and stamp the client already holds, both 0 before the first
    // fetch.
    EXPECT_EQ(server.ReceivedWith('t', 27)[0].payload, Message('t', 27, Zeros(4) + U32(3) + U32(50) + U32(0) + F64(0)));

    // The same size and stamp: nothing new to show.
    Deliver(Unsolicited(Message('t', 23, Zeros(6) + U32(50) + Zeros(4))));
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('t', 27).size() == 2 && !blob.Pending; }));
    // Offset 14 is the two code bytes plus three 32-bit words. The client now reports size 9 and
    // stamp 45000.5; the server sends the same pair back, so OnChange is not called again.
    EXPECT_EQ(server.ReceivedWith('t', 27)[1].payload.mid(14), U32(9) + F64(45000.5));
    EXPECT_EQ(shown.size(), 1u);

    // Another blob's announcement and the same IDs ask for nothing.
    Deliver(Unsolicited(Message('t', 23, Zeros(6) + U32(51) + Zeros(4))));
    blob.SetBlobID(3, 50);
    Sync();
    EXPECT_EQ(server.ReceivedWith('t', 27).size(), 2u);

    // A changed blob, and the connection's event 3, fetch again.
    serve("picture-2", 45001);
    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
    // "picture-2" is 9 bytes long like "picture-1", so the new stamp 45001 is the only sign of the
    // change.
    EXPECT_EQ(shown.back(), "picture-2");
    blob.WaitForContent(0);
}

TEST_F(RemoteBlobs, AMissingBlobIsToldOrReported)
{
    Open(146);
    server.On('t', 27, [](FakeServer& s, const Frame& request) {
        s.Answer(request, Message('t', 11, Zeros(6) + U32(102) + U32(0)));
    });
    // With NotifyIfMissing the missing record reaches OnChange and no error is reported. The
    // second object leaves the flag at its default and gets the error text instead.
    TRemoteBlobObject quiet(session.get());
    Watch(quiet);
    quiet.NotifyIfMissing = true;
    quiet.SetBlobID(1, 9);
    ASSERT_TRUE(PumpUntil([&] { return !quiet.Pending; }));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(errors.isEmpty());

    TRemoteBlobObject loud(session.get());
    loud.SetBlobID(1, 9);
    ASSERT_TRUE(PumpUntil([&] { return !loud.Pending; }));
    EXPECT_EQ(errors, QStringList{"*Action failed, Record not found!"});
}

TEST_F(RemoteBlobs, LegacyServersAnswerByToken)
{
    Open(140);
    TRemoteBlobObject blob(session.get());
    Watch(blob);
    const std::uint32_t token = blob.Token();
    // The old exchange has two steps. 't'25 asks about the blob, and 't'26 answers with size and
    // stamp or 't'29 says there is none; after 't'26 the client asks with 't'27 and gets the
    // content in 't'28. The blob ID starts at byte 8, after the code, the token and two zero
    // bytes, and its low byte is enough for 50 and 60.
    server.On('t', 25, [token](FakeServer& s, const Frame& request) {
        const std::uint32_t blobID = static_cast<std::uint8_t>(request.payload[8]);
        if (blobID == 50)
            s.Send(Unsolicited(Message('t', 26, U32(token) + Zeros(6) + U32(4) + F64(2))));
        else
            s.Send(Unsolicited(Message('t', 29, U32(token) + Zeros(10))));
    });
    server.On('t', 27, [token](FakeServer& s, const Frame&) {
        s.Send(Unsolicited(Message('t', 28, U32(0) + Zeros(6) + U32(4) + F64(2)))); // not ours
        s.Send(WithStream(Message('t', 28, U32(token) + Zeros(6) + U32(4) + F64(2)), "logo"));
    });
    blob.SetBlobID(1, 50);
    ASSERT_TRUE(PumpUntil([&] { return !blob.Pending; }));
    EXPECT_EQ(shown, std::vector<QByteArray>{"logo"});
    // Here the blob ID comes before the first argument of SetBlobID; the 't'27 request at protocol
    // 146 has them the other way round.
    EXPECT_EQ(server.ReceivedWith('t', 25)[0].payload, Message('t', 25, U32(token) + Zeros(2) + U32(50) + U32(1)));

    // A blob that does not exist, after content was shown: told with empty content.
    blob.SetBlobID(1, 60);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
    EXPECT_TRUE(shown.back().isEmpty());
    EXPECT_FALSE(blob.Pending);
}

TEST_F(RemoteBlobs, SavingNeedsLevelTenAndTakesTheServersID)
{
    Open(146, MakeServerVersion(146, 41), 9);
    TRemoteBlobObject blob(session.get());
    Watch(blob);
    QBuffer source;
    source.setData("new-content");
    source.open(QIODevice::ReadOnly);
    // Level 9 is too low to send, but the content stays in the blob: SaveToServer below sends
    // these same bytes without a new source.
    blob.StoreFromStream(&source);
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 24).empty());
    EXPECT_TRUE(shown.empty());

    user.Level = user.MaxLevel = 10;
    server.On('t', 24, [](FakeServer& s, const Frame& request) {
        s.Answer(request, Message('t', 12, Zeros(6) + U32(77) + U32(0)));
    });
    EXPECT_TRUE(blob.SaveToServer());
    // Read without pumping, because SaveToServer returns after the answer has been handled.
    EXPECT_EQ(blob.BlobID, 77u);
    EXPECT_EQ(blob.Size, 11u);
    const auto saves = WaitFor('t', 24);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].stream, "new-content");
    EXPECT_EQ(saves[0].payload.mid(12, 4), U32(11));

    // Legacy servers answer with 't'31 and the new ID.
    session->ServerInfo.ProtocolVersion = 140;
    // Takes the place of the 't'24 handler above, so the ID moves from 77 to 88.
    server.On('t', 24, [token = blob.Token()](FakeServer& s, const Frame&) {
        s.Send(Unsolicited(Message('t', 31, U32(token) + Zeros(2) + U32(88) + Zeros(4))));
    });
    EXPECT_TRUE(blob.SaveToServer());
    EXPECT_EQ(blob.BlobID, 88u);
    EXPECT_FALSE(blob.Pending);
}

} // namespace
