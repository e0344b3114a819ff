#include "tests/client/SessionFixtures.h"

#include "client/BlobCache.h"
#include "client/RemoteGraphicObject.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>

using fake::FakeServer;
using fake::Frame;
using fake::Message;
using fake::U32;

namespace {

// A per-user database "userDB" with the cache table, in a folder of its own.
class UserDatabase {
public:
    explicit UserDatabase(bool withTable = true)
    {
        database.FileName = folder.filePath(QStringLiteral("userDB.sqlite"));
        database.CreateIfMissing = true;
        database.Open();
        if (withTable)
            database.ExecuteScript(QStringLiteral(
                "CREATE TABLE Blob (ID INTEGER, CanServerID INTEGER, Size INTEGER, Stamp REAL, Data BLOB);"
                "CREATE UNIQUE INDEX Blob_idxPrimaryKey ON Blob (CanServerID, ID);"));
    }
    int Rows()
    {
        db::TQuery query(&database);
        query.SQL = QStringLiteral("SELECT COUNT(*) FROM Blob");
        query.Open();
        return query.Fields(0).AsInteger();
    }

    QTemporaryDir folder;
    db::TDatabase database{QStringLiteral("userDB")};
};

class BlobCache : public SessionFixture {
protected:
    TScadaUserInfo user;
    std::vector<QByteArray> shown;
    QByteArray serverContent = "server";
    double serverStamp = 45001;
    int answerDelayMs = 0;

    void OpenOnline(std::uint16_t protocol = 146)
    {
        Open(protocol);
        user.Level = user.MaxLevel = 50;
        session->Session = &user;
        session->Online = true;
        server.On('t', 27, [this](FakeServer& s, const Frame& request) {
            Frame answer{request.requestId, 0,
                         Message('t', 27, Zeros(12) + U32(static_cast<std::uint32_t>(serverContent.size())) +
                                              F64(serverStamp)),
                         true, serverContent};
            s.Send(answer, answerDelayMs);
        });
    }
    void TearDown() override
    {
        if (session) {
            session->Session = nullptr;
            session->Online = false;
        }
    }
    void Watch(TRemoteBlobObject& blob)
    {
        blob.OnChange = [this](TRemoteBlobObject* sender) { shown.push_back(sender->Content().data()); };
    }
    std::size_t Requests() const { return server.ReceivedWith('t', 27).size(); }
};

TEST_F(BlobCache, NoBlobTouchesNeitherCacheNorServer)
{
    UserDatabase userDB;
    OpenOnline();
    TExRemoteBlobObject blob(session.get());
    Watch(blob);
    blob.Request();
    PumpFor(50);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(userDB.Rows(), 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(BlobCache, CachedContentIsShownBeforeTheServerConfirmsIt)
{
    UserDatabase userDB;
    ASSERT_TRUE(blobcache::Write(7, 50, 45000.5, 5, "cache"));
    serverContent = "cache";
    serverStamp = 45000.5;
    answerDelayMs = 100;
    OpenOnline();
    TExRemoteBlobObject blob(session.get());
    Watch(blob);
    blob.SetBlobID(0, 50);
    EXPECT_EQ(shown, std::vector<QByteArray>{"cache"}); // before any answer
    ASSERT_TRUE(PumpUntil([&] { return Requests() == 1 && !blob.Pending; }));
    EXPECT_EQ(server.ReceivedWith('t', 27)[0].payload.mid(14), U32(5) + F64(45000.5));
    EXPECT_EQ(shown.size(), 1u);

    // The row matches what this object read last: no change and no write, the request still goes.
    blob.Request();
    ASSERT_TRUE(PumpUntil([&] { return Requests() == 2 && !blob.Pending; }));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(userDB.Rows(), 1);
}

TEST_F(BlobCache, NewServerContentUpdatesTheRowInPlace)
{
    UserDatabase userDB;
    ASSERT_TRUE(blobcache::Write(7, 50, 45000.5, 5, "cache"));
    OpenOnline();
    TExRemoteBlobObject blob(session.get());
    Watch(blob);
    blob.SetBlobID(0, 50);
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.back(), "server");
    EXPECT_EQ(userDB.Rows(), 1);
    const auto row = blobcache::Read(7, 50);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Data, QByteArray("server"));
    EXPECT_EQ(row->Size, 6u);
    EXPECT_EQ(row->Stamp, 45001);
    EXPECT_EQ(blob.CachedSize, 6u);
}

TEST_F(BlobCache, RowsAreKeyedByServerAndBlobNotByOwner)
{
    UserDatabase userDB;
    ASSERT_TRUE(blobcache::Write(8, 50, 1, 5, "other"));
    OpenOnline();
    TExRemoteBlobObject first(session.get());
    first.SetBlobID(1, 50);
    ASSERT_TRUE(PumpUntil([&] { return first.CachedSize == 6; }));
    TExRemoteBlobObject second(session.get());
    Watch(second);
    second.SetBlobID(2, 50);
    EXPECT_EQ(shown, std::vector<QByteArray>{"server"}); // from the first one's row
    EXPECT_EQ(userDB.Rows(), 2);
    EXPECT_EQ(blobcache::Read(8, 50)->Data, QByteArray("other"));
    ASSERT_TRUE(PumpUntil([&] { return !second.Pending; }));
}

TEST_F(BlobCache, AMissingOrBrokenCacheStillShowsTheServersContent)
{
    for (bool databaseOpen : {false, true}) {
        SCOPED_TRACE(databaseOpen);
        std::unique_ptr<UserDatabase> userDB = databaseOpen ? std::make_unique<UserDatabase>(false) : nullptr;
        shown.clear();
        OpenOnline();
        TExRemoteBlobObject blob(session.get());
        Watch(blob);
        blob.SetBlobID(0, 50);
        ASSERT_TRUE(PumpUntil([&] { return shown.size() == 1; }));
        EXPECT_EQ(shown[0], "server");
        EXPECT_EQ(blob.CachedSize, 0u); // nothing was written
        TearDown();
        session.reset();
    }
}

TEST_F(BlobCache, PictureKindsByTheirFirstBytes)
{
    struct Case {
        QByteArray bytes;
        std::optional<TPictureKind> kind;
    };
    const Case cases[] = {
        {QByteArray("\x89PNG\r\n\x1A\n\0", 9), TPictureKind::Png},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), std::nullopt},
        {QByteArray("\xFF\xD8\xFF\xE0\0", 5), TPictureKind::Jpeg},
        {QByteArray("\xFF\xD8\xFF\xE1\0", 5), TPictureKind::Jpeg},
        {QByteArray("\xFF\xD8\xFF\xE2\0", 5), std::nullopt},
        {QByteArray("BM\0", 3), TPictureKind::Bitmap},
        {QByteArray("BM", 2), std::nullopt},
        {QByteArray("\xD7\xCD\xC6\x9A\0", 5), TPictureKind::Metafile},
        {QByteArray("\0\0\1\0\0", 5), TPictureKind::Icon},
        {QByteArray("GIF89a"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(PictureKindOf(c.bytes), c.kind);
    }
}

TEST_F(BlobCache, AGraphicKeepsItsPictureOnEmptyContentAndLosesItOnAnUnknownOne)
{
    session = NewSession(146);
    TRemoteGraphicObject logo(session.get());
    int changes = 0;
    logo.OnChange = [&](TRemoteBlobObject*) { ++changes; };
    logo.Content().buffer() = QByteArray("BM-picture");
    logo.Changed();
    ASSERT_TRUE(logo.Graphic);
    EXPECT_EQ(logo.Graphic->Kind, TPictureKind::Bitmap);
    EXPECT_TRUE(logo.Content().data().isEmpty());
    logo.Changed();
    EXPECT_TRUE(logo.Graphic);
    logo.Content().buffer() = QByteArray("unknown");
    logo.Changed();
    EXPECT_FALSE(logo.Graphic);
    EXPECT_EQ(changes, 3);
}

TEST_F(BlobCache, StoreBlobIsRefusedFromProtocol141AndWritesNoRow)
{
    UserDatabase userDB;
    OpenOnline(141);
    MarkLoaded(true, true, true);
    std::uint32_t id = 0;
    EXPECT_FALSE(session->StoreBlob(id, "bytes"));
    EXPECT_EQ(userDB.Rows(), 0);
    session->StoreBlobInCache(60, "bytes", 45002);
    EXPECT_EQ(blobcache::Read(7, 60)->Data, QByteArray("bytes"));
}

} // namespace
