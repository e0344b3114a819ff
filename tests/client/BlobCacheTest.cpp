/*
 * Exercises the local cache of server blobs, both through its read and write functions and through
 * the objects that show blobs. UserDatabase supplies the database the cache works on, and the
 * fixture's fake server answers each 't' 27 request with the content and stamp set in the test. An
 * object given a blob ID shows the cached row at once, asks the server with that row's size and
 * stamp, and changes again only if the answer differs. Large rows are written in the background,
 * so tests that count rows or measure memory wait for the writing to end.
 */
#include "tests/client/SessionFixtures.h"

#include "client/BlobCache.h"
#include "client/ExBaseDevice.h"
#include "client/RemoteGraphicObject.h"
#include "client/VuskClientCanTerminals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "demo/server/FakeNames.h"
#include "tests/support/ResidentMemory.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <unistd.h>

namespace {

// A per-user database "userDB" with the cache table, in a folder of its own.
class UserDatabase {
public:
    // The cache functions take no database argument, so a test that wants caching just keeps one
    // of these open in its scope. Without the table the database is open but has nowhere to put a
    // row. The unique index allows one row for a blob ID of a server.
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

    // Declared before the database so that it is destroyed after it: the file is closed before its
    // folder is removed.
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

    // Puts the session online with a user of level 50 and has the server answer 't' 27 with twelve
    // zero bytes, the content's size and its stamp, and the content itself as the stream. The
    // handler reads the members at the time of the request, so a test sets them before it asks.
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
        }, this);
    }
    void TearDown() override
    {
        server.Withdraw(this); // before the members its handler reads go
        if (session) {
            // The user is a member of this class and is destroyed before the session held by the
            // base class, so the session must let go of the pointer here.
            session->Session = nullptr;
            session->Online = false;
        }
    }
    void Watch(TRemoteBlobObject& blob)
    {
        // Keeps the content as it was at each change, so both the number of changes and their
        // order can be checked.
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
    // Leaves time for a request sent by mistake to reach the server; without it the count of 0
    // would prove little.
    PumpFor(50);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(userDB.Rows(), 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(BlobCache, CachedContentIsShownBeforeTheServerConfirmsIt)
{
    UserDatabase userDB;
    // The arguments are server, blob, stamp, size and data. Server 7 is the one the session of
    // these tests works with.
    ASSERT_TRUE(blobcache::Write(7, 50, 45000.5, 5, "cache"));
    serverContent = "cache";
    serverStamp = 45000.5;
    // Holds the answer back, so that what is shown right after SetBlobID() can only come from the
    // cache.
    answerDelayMs = 100;
    OpenOnline();
    TExRemoteBlobObject blob(session.get());
    Watch(blob);
    blob.SetBlobID(0, 50);
    EXPECT_EQ(shown, std::vector<QByteArray>{"cache"}); // before any answer
    ASSERT_TRUE(PumpUntil([&] { return Requests() == 1 && !blob.Pending; }));
    // After the first 14 bytes the request carries the size and stamp of the cached row, 5 and
    // 45000.5. The answer repeats both, so no second change is reported.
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
    // Two changes are expected: "cache" from the row at once, then "server" from the answer, whose
    // size and stamp, 6 and 45001, differ from the row's 5 and 45000.5.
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

TEST(BlobCacheRows, ALargeRowIsWrittenAsideReadBackMeanwhileAndNeverOvertakesANewerOne)
{
    UserDatabase userDB;
    const QByteArray large(blobcache::BackgroundWriteBytes + 10, 'x');
    ASSERT_TRUE(blobcache::Write(7, 70, 1, static_cast<std::uint32_t>(large.size()), large));
    // The row may not have reached the file yet, and a reader must still get it whole.
    const auto meanwhile = blobcache::Read(7, 70);
    ASSERT_TRUE(meanwhile);
    EXPECT_TRUE(meanwhile->Data == large);
    // Written after it, small as they are: neither goes before it.
    ASSERT_TRUE(blobcache::Write(7, 71, 2, 5, "small"));
    // If this small row went straight to the file, the large one of the same blob would land after
    // it and leave stamp 1 behind. It has to queue up, and stamp 3 must win.
    ASSERT_TRUE(blobcache::Write(7, 70, 3, 5, "newer"));
    blobcache::WaitUntilWritten();
    EXPECT_EQ(userDB.Rows(), 2);
    const auto newer = blobcache::Read(7, 70);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->Data, QByteArray("newer"));
    EXPECT_EQ(newer->Stamp, 3);
    EXPECT_EQ(blobcache::Read(7, 71)->Data, QByteArray("small"));
}

TEST(BlobCacheRows, LargeRowsOfTwoServersWrittenAgainAndAgainAreReadWholeMeanwhile)
{
    UserDatabase userDB;
    // The same blob of two servers, each written anew while the rows before are on their way: a read
    // meanwhile gives the newest row of its own server or, while the file is being written, none.
    std::map<std::int32_t, QByteArray> newest;
    for (int round = 0; round < 4; ++round)
        for (const std::int32_t server : {7, 8}) {
            // Each write has a letter of its own, a and b in round 0 up to g and h in round 3, and
            // the length grows with the round. A row of the wrong server or round, or one put
            // together from two, is therefore noticed.
            const QByteArray data(blobcache::BackgroundWriteBytes + round, char('a' + 2 * round + server - 7));
            ASSERT_TRUE(blobcache::Write(server, 90, round, static_cast<std::uint32_t>(data.size()), data));
            newest[server] = data;
            for (const auto& [each, expected] : newest) {
                if (const auto row = blobcache::Read(each, 90)) {
                    EXPECT_TRUE(row->Data == expected) << "server " << each << " after round " << round;
                }
            }
        }
    blobcache::WaitUntilWritten();
    EXPECT_EQ(userDB.Rows(), 2);
    for (const auto& [server, expected] : newest) {
        const auto row = blobcache::Read(server, 90);
        ASSERT_TRUE(row) << server;
        EXPECT_TRUE(row->Data == expected) << server;
        EXPECT_EQ(row->Stamp, 3);
    }
}

// The sanitizers keep what is freed resident a while (a quarantine, shadow pages), so what the
// cache lets go cannot be seen in the process's memory there; the rows are still checked whole.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ResidentMemoryShowsWhatIsFreed = false;
#else
constexpr bool ResidentMemoryShowsWhatIsFreed = true;
#endif

TEST(BlobCacheRows, ALargeRowIsHeldOnceOnItsWayInAndOutAndLetGoThen)
{
    UserDatabase userDB;
    // The limits follow from this size: a peak below 72 MB leaves no room for a second copy of 48
    // MB, and less than 12 MB may remain once the row is let go.
    constexpr qsizetype RowMegabytes = 48;
    double before = ResidentMegabytes();
    StartPeak();
    {
        // The inner block frees the test's own bytes before the memory is measured; otherwise they
        // would count as held by the cache.
        const QByteArray large(RowMegabytes * 1024 * 1024, 'r');
        ASSERT_TRUE(blobcache::Write(7, 80, 1, static_cast<std::uint32_t>(large.size()), large));
    }
    blobcache::WaitUntilWritten();
    if (ResidentMemoryShowsWhatIsFreed) {
        EXPECT_LT(PeakResidentMegabytes() - before, RowMegabytes * 1.5) << "the row's pages waited beside its bytes";
        EXPECT_LT(ResidentMegabytes() - before, RowMegabytes / 4) << "the bytes of a row written are still held";
    }

    before = ResidentMegabytes();
    StartPeak();
    {
        const auto row = blobcache::Read(7, 80);
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->Data);
        EXPECT_EQ(row->Data->size(), RowMegabytes * 1024 * 1024);
        // Counting reads the whole row, which checks its content to the last byte.
        EXPECT_EQ(row->Data->count('r'), row->Data->size());
    }
    if (ResidentMemoryShowsWhatIsFreed) {
        EXPECT_LT(PeakResidentMegabytes() - before, RowMegabytes * 1.5) << "the row read was held more than once";
        EXPECT_LT(ResidentMegabytes() - before, RowMegabytes / 4) << "the pages of the row read are still held";
    }
}

// Run in a child process of its own, which ends with its rows still on their way.
TEST(BlobCacheRows, TheProgramsEndWaitsForTheRowsOnTheirWay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UserDatabase userDB;
    // The child runs this test again from its start: the variable names the file of the first run.
    constexpr char FileVariable[] = "ZUR_TEST_BLOB_CACHE_FILE";
    // In the child the variable is already set and must stay as it is: it names the parent's file,
    // while the child's own database has a new folder.
    if (!qEnvironmentVariableIsSet(FileVariable))
        qputenv(FileVariable, QFile::encodeName(userDB.database.FileName));
    const QByteArray large(blobcache::BackgroundWriteBytes, 'e');
    // The child closes and removes its own database and opens the parent's file instead.
    // std::exit() does not destroy local objects, so the folder has to be removed by hand. It does
    // run exit handlers and the destructors of static objects, and the rows can only be finished
    // there, since the child never calls WaitUntilWritten().
    EXPECT_EXIT(
        {
            ::alarm(60); // a child held at its end is killed, and so fails the test
            userDB.database.Close();
            userDB.folder.remove();
            userDB.database.FileName = QFile::decodeName(qgetenv(FileVariable));
            userDB.database.Open();
            for (const std::int32_t server : {7, 8})
                blobcache::Write(server, 95, server, static_cast<std::uint32_t>(large.size()), large);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Without this, a repeat of the test in the same process would take the name of a file that no
    // longer exists.
    qunsetenv(FileVariable);
    EXPECT_EQ(userDB.Rows(), 2);
    for (const std::int32_t server : {7, 8}) {
        const auto row = blobcache::Read(server, 95);
        ASSERT_TRUE(row) << server;
        EXPECT_TRUE(row->Data == large) << server;
        EXPECT_EQ(row->Stamp, server);
    }
}

TEST_F(BlobCache, RowsAreKeyedByServerAndBlobNotByOwner)
{
    UserDatabase userDB;
    ASSERT_TRUE(blobcache::Write(8, 50, 1, 5, "other"));
    OpenOnline();
    TExRemoteBlobObject first(session.get());
    // The first number is the owner, the second the blob. Server 7 has no row of blob 50 yet, so
    // the content comes from the server and is then cached; the second object, with another owner,
    // finds that row.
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
        // Called by hand to undo the previous round: the handler is withdrawn and the user
        // detached before the session goes. In the first round there is no session yet, which
        // TearDown() allows for.
        TearDown();
        session.reset();
        // The first round runs with no database at all, the second with one that lacks the table.
        // In both the server's content has to be shown although it cannot be cached.
        std::unique_ptr<UserDatabase> userDB = databaseOpen ? std::make_unique<UserDatabase>(false) : nullptr;
        shown.clear();
        OpenOnline();
        TExRemoteBlobObject blob(session.get());
        Watch(blob);
        blob.SetBlobID(0, 50);
        ASSERT_TRUE(PumpUntil([&] { return shown.size() == 1; }));
        EXPECT_EQ(shown[0], "server");
        EXPECT_EQ(blob.CachedSize, 0u); // nothing was written
    }
}

TEST_F(BlobCache, PictureKindsByTheirFirstBytes)
{
    struct Case {
        QByteArray bytes;
        std::optional<TPictureKind> kind;
    };
    // The lengths are given because some of the bytes are zeros, at which a plain C string would
    // end. A signature alone is not enough: "BM" or the 8 bytes of PNG need at least one more byte
    // after them. Of the JPEG markers, E0 and E1 are taken and E2 is not.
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
    // Changed() has turned the content into the graphic and emptied the buffer. The next Changed()
    // therefore finds nothing, which must not cost the object its picture, though the listener is
    // still told.
    EXPECT_TRUE(logo.Content().data().isEmpty());
    logo.Changed();
    EXPECT_TRUE(logo.Graphic);
    logo.Content().buffer() = QByteArray("unknown");
    logo.Changed();
    EXPECT_FALSE(logo.Graphic);
    EXPECT_EQ(changes, 3);
}

TEST_F(BlobCache, AGraphicFarLargerThanAnyPictureIsNeitherCachedNorKept)
{
    UserDatabase userDB;
    session = NewSession(146);
    TRemoteGraphicObject logo(session.get());
    int changes = 0;
    logo.OnChange = [&](TRemoteBlobObject*) { ++changes; };
    logo.Content().buffer() = QByteArray("BM-picture");
    logo.Changed();
    ASSERT_TRUE(logo.Graphic);
    // The content as the server's answer leaves it.
    logo.BlobID = 50;
    logo.Size = 65 * 1024 * 1024 + 2;
    // Begins with "BM" so that it would pass as a bitmap by its first bytes; it is the size that
    // has it turned down. Size matches the buffer exactly, 65 MB and 2 bytes, so a mismatch cannot
    // be the reason.
    logo.Content().buffer() = QByteArray("BM") + QByteArray(65 * 1024 * 1024, '\0');
    logo.Load();
    EXPECT_FALSE(logo.Graphic);
    EXPECT_TRUE(logo.Content().data().isEmpty());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(userDB.Rows(), 0);
}

TEST_F(BlobCache, StoreBlobIsRefusedFromProtocol141AndWritesNoRow)
{
    UserDatabase userDB;
    OpenOnline(141);
    MarkLoaded(true, true, true);
    std::uint32_t id = 0;
    EXPECT_FALSE(session->StoreBlob(id, "bytes"));
    EXPECT_EQ(userDB.Rows(), 0);
    // Only storing on the server is refused; putting bytes that are already known into the cache
    // still works at this protocol.
    session->StoreBlobInCache(60, "bytes", 45002);
    EXPECT_EQ(blobcache::Read(7, 60)->Data, QByteArray("bytes"));
}

TEST_F(BlobCache, TheDeviceDataTreeIsStoredAsANewBlobAndNamedInTheSettings)
{
    UserDatabase userDB;
    OpenOnline(140);
    MarkLoaded(true, true, true);
    session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
    // The server confirms the upload with a message that answers no request ID. It carries 555,
    // the ID of the new blob, which must then turn up in the settings and as the key of the cached
    // row.
    server.On('t', 24, [](FakeServer& s, const Frame&) {
        s.Send(Unsolicited(Message('t', 31, U32(0) + fake::U16(0) + U32(555) + U32(0))));
    });
    auto& replica = *TVuskClientCanTerminals::Of(session.get());
    TTerminalDeviceData* terminal = AddTerminal(replica, 4);
    terminal->Devices->BeginUpdate();
    TDeviceData* board = AddDevice(*terminal, 0xFF01, 20);
    board->Name = QStringLiteral("Board A");
    board->Word4 = 123456;
    AddDevice(*terminal, 0xFF02, 20);
    terminal->Devices->EndUpdate();
    // The note is set on the session's own device, found by ID and address, while name and number
    // were set on the replica's device. The saved tree has to bring the two together.
    session->Terminals->FindByID(4)->FindByAddress(0xFF01)->Note = QStringLiteral("left wall");

    session->ServerSettings->Local = true; // the record as the server sent it
    session->ServerSettings->GetObject(1, true);
    session->ServerSettings->Local = false;
    // Returns once the server's message has been dealt with, so the checks below need no pumping.
    session->Terminals->SaveDeviceData();
    const auto sent = server.ReceivedWith('t', 24);
    ASSERT_EQ(sent.size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(sent[0].stream);
    ASSERT_EQ(tree.Children().Count(), 1);
    TKPTNode* terminalNode = tree.Children()[0];
    EXPECT_EQ(terminalNode->AsInt16(), 4);
    ASSERT_EQ(terminalNode->Children().Count(), 2);
    TKPTNode* boardNode = terminalNode->Children()[0];
    // Addresses are stored as signed 16-bit numbers: 0xFF01 reads back as -255 until it is cast.
    EXPECT_EQ(static_cast<std::uint16_t>(boardNode->AsInt16()), 0xFF01);
    QString text;
    ASSERT_TRUE(boardNode->GetChildString(2, text));
    EXPECT_EQ(text, "Board A");
    ASSERT_TRUE(boardNode->GetChildString(3, text));
    EXPECT_EQ(text, "left wall");
    std::int32_t serial = 0;
    // Under a device, child 1 holds the number from Word4, child 2 the name and child 3 the note.
    // A value that is not set gets no child, which is why the second device has none.
    ASSERT_TRUE(boardNode->GetChildInt32(1, serial));
    EXPECT_EQ(serial, 123456);
    EXPECT_EQ(terminalNode->Children()[1]->Children().Count(), 0); // nothing to keep of the second

    TObjectPerFormRecord* settings = session->ServerSettings->GetObject(1, false);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Properties.Values(QStringLiteral("DeviceDataBlobID")), "555");
    const auto row = blobcache::Read(7, 555);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Data, sent[0].stream);
}

} // namespace
