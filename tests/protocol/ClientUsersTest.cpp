#include "tests/protocol/LoginFixtures.h"

#include "protocol/ResultCodes.h"
#include "demo/server/FakeNames.h"

namespace {

const QByteArray Blob("users-blob");

class TEventConnection : public TScadaTCPConnection {
public:
    ~TEventConnection() override { StopWorker(); }
    std::vector<std::pair<std::uint32_t, std::uint8_t>> UserEvents;
    void OnUserEvent(std::uint32_t userID, std::uint8_t value) override { UserEvents.emplace_back(userID, value); }
};

class TRecordingUsers : public TScadaClientUsers {
public:
    using TScadaClientUsers::TScadaClientUsers;
    QStringList Added;
    QStringList Changed;
    int SessionsChangedCalls = 0;

protected:
    void UserAdded(const QString& userName, const QString&) override { Added << userName; }
    void SessionUserChanged(const QString& userName, int) override { Changed << userName; }
    void SessionsChanged() override { ++SessionsChangedCalls; }
};

std::unique_ptr<TScadaUserInfo> Record(std::uint32_t userID, const QString& name, std::uint32_t key = 0)
{
    auto r = std::make_unique<TScadaUserInfo>();
    r->UserID = userID;
    r->UserName = name;
    r->SessionUserKey = key;
    return r;
}

class ClientUsers : public ::testing::Test {
protected:
    ScratchRegistry registry;
    // What the server answers to every request: code 8 (done) unless a test says otherwise. The
    // server thread reads it while a test changes it, up to the server's end: so it comes first.
    std::mutex answerGuard;
    QByteArray answer = Message('U', 8);
    FakeServer server;
    std::unique_ptr<TEventConnection> connection = std::make_unique<TEventConnection>();
    std::unique_ptr<TRecordingUsers> users;

    void SetAnswer(const QByteArray& payload)
    {
        std::lock_guard lock(answerGuard);
        answer = payload;
    }

    void SetUp() override
    {
        connection->Port = server.Port();
        connection->Hosts << QStringLiteral("127.0.0.1");
        connection->ShutdownWaitMs = 1000;
        connection->ServerInfo.ProtocolVersion = 146;
        connection->ServerBlob = TByteBuffer::FromBytes(Blob.constData(), static_cast<std::int32_t>(Blob.size()));
        users = std::make_unique<TRecordingUsers>(connection.get());
        server.OnOther([this](FakeServer& s, const Frame& f) {
            std::lock_guard lock(answerGuard);
            s.Answer(f, answer);
        });
    }
    void TearDown() override
    {
        users.reset();
        connection->SetOnline(false);
        connection.reset();
    }
    void Link()
    {
        ASSERT_TRUE(Connect(*connection));
        ASSERT_TRUE(server.WaitForConnections(1));
    }
    Frame Last() { return server.Received().back(); }
    QString Secret(const Frame& f, std::uint16_t id, std::uint8_t* type = nullptr)
    {
        return QString::fromUtf8(DecipherNode(f.stream, id, Blob, type));
    }
    // Delivers a notice and waits until it was handled (a marker message follows it).
    void Notice(const Frame& frame)
    {
        ReplyRecorder marks;
        connection->RegisterMessageHandler('Z', 1, TScadaMessageHandler(&marks, &ReplyRecorder::First), &marks);
        server.Send(frame);
        server.Send(Unsolicited(Message('Z', 1)));
        ASSERT_TRUE(PumpUntil([&] { return !marks.seen.empty(); }));
        connection->UnregisterMessageHandlers(&marks);
    }
    Frame SessionNotice(std::uint32_t client, std::uint32_t key, std::uint32_t user, const QString& name, bool reset,
                        int sizeSkew = 0)
    {
        TKPTObject tree;
        tree.AddString(18, name);
        Frame f;
        f.hasStream = true;
        f.stream = tree.SaveToBytes();
        f.payload = Message('U', 62, QByteArray(21, 0));
        f.payload.replace(2, 4, U32(static_cast<std::uint32_t>(f.stream.size() + sizeSkew)));
        f.payload.replace(10, 4, U32(client));
        f.payload.replace(14, 4, U32(key));
        f.payload.replace(18, 4, U32(user));
        f.payload[22] = reset ? 1 : 0;
        return f;
    }
};

} // namespace

TEST_F(ClientUsers, AccountRequestsCarryTheirFieldsAndEncipheredSecrets)
{
    EXPECT_FALSE(users->ChangePassword(12, "old", "new")); // not connected: nothing sent
    Link();

    ASSERT_TRUE(users->ChangePassword(12, "old", "n\xC3\xA9w"));
    Frame f = Last();
    EXPECT_EQ(f.payload.size(), 10);
    EXPECT_EQ(f.payload.left(2), Message('U', 53));
    EXPECT_EQ(WordAt(f.payload, 2), static_cast<std::uint32_t>(f.stream.size()));
    EXPECT_EQ(WordAt(f.payload, 6), 12u);
    std::uint8_t type = 0;
    EXPECT_EQ(Secret(f, 15, &type), "old");
    EXPECT_EQ(type, 1);
    EXPECT_EQ(Secret(f, 14), QString::fromUtf8("n\xC3\xA9w"));

    SetAnswer(Message('U', 9));
    EXPECT_FALSE(users->ChangePassword(12, "", "new"));
    TKPTObject tree;
    tree.LoadFromBytes(Last().stream);
    EXPECT_FALSE(tree.HasChild(15)); // no old password, no node
    SetAnswer(Message('U', 8));

    const std::size_t before = server.Received().size();
    EXPECT_FALSE(users->SetLockCode("123", "abcd"));
    EXPECT_FALSE(users->SaveUserSettings(12, 3, 1, 0, "5678", ""));
    EXPECT_FALSE(users->LogoffUser(0));
    PumpFor(50);
    EXPECT_EQ(server.Received().size(), before);

    struct LockCase {
        QString authorisation;
        std::uint16_t node;
    };
    for (const LockCase& c : {LockCase{"abcd", 17}, {"password", 15}}) {
        ASSERT_TRUE(users->SetLockCode("1234", c.authorisation));
        f = Last();
        EXPECT_EQ(f.payload.size(), 6);
        EXPECT_EQ(Secret(f, 16), "1234");
        EXPECT_EQ(Secret(f, c.node), c.authorisation);
    }

    ASSERT_TRUE(users->SaveUserSettings(12, 3, 1, 2, "5678", "abcd"));
    f = Last();
    EXPECT_EQ(f.payload.size(), 16);
    EXPECT_EQ(WordAt(f.payload, 6), 12u);
    EXPECT_EQ(WordAt(f.payload, 10), 3u);
    EXPECT_EQ(f.payload[14], 1);
    EXPECT_EQ(f.payload[15], 2);
    EXPECT_EQ(Secret(f, 16), "5678");
    EXPECT_EQ(Secret(f, 17), "abcd");

    ASSERT_TRUE(users->SetUserDisabled(12, 1));
    EXPECT_EQ(Last().payload, Message('U', 58, {12, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(Last().hasStream);
    ASSERT_TRUE(users->LogoffUser(0x0A0B0C0D));
    EXPECT_EQ(Last().payload, Message('U', 59, {0, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0}));

    TScadaUserInfo me;
    connection->Session = &me;
    ASSERT_TRUE(users->SetLastReadMessage(12, 99));
    EXPECT_EQ(Last().payload, Message('U', 61, {12, 0, 0, 0, 99, 0, 0, 0}));
    EXPECT_EQ(me.LastReadMessageID, 99u);
    SetAnswer(Message('U', 9));
    EXPECT_FALSE(users->SetLastReadMessage(12, 100));
    EXPECT_EQ(me.LastReadMessageID, 99u);
    connection->Session = nullptr;
}

TEST_F(ClientUsers, VerificationsGiveResultCodesAndKeepTheToken)
{
    EXPECT_EQ(users->VerifyUser(12, "pw", false), EC_UNKNOWNERROR); // not connected
    Link();
    EXPECT_EQ(users->VerifyUser(12, "", false), EC_ACCESSDENIED);
    EXPECT_EQ(users->VerifyUser(12, "pw", false), EC_UNKNOWNERROR); // no record of the user
    PumpFor(50);
    EXPECT_TRUE(server.Received().empty());

    users->AddSession(Record(12, "op", 0x55));
    QByteArray token(32, 0);
    for (int i = 0; i < 32; ++i)
        token[i] = static_cast<char>(i + 1);
    QByteArray withToken = Message('U', 8) + token;

    struct Case {
        QByteArray answer;
        bool lockCode;
        std::int32_t result;
        bool tokenTaken;
    };
    QByteArray refusal = Message('U', 9, QByteArray(9, 0));
    refusal.replace(3, 2, U16(EC_ACCOUNTISLOCKED));
    const QByteArray refusalOfZero = Message('U', 9, QByteArray(9, 0)); // never a success
    for (const Case& c : {Case{Message('U', 8, QByteArray(11, 0)), false, EC_OK, false},
                          {withToken, true, EC_OK, true}, {refusal, false, EC_ACCOUNTISLOCKED, false},
                          {refusalOfZero, false, EC_FAILEDWITHOUTCAUSE, false},
                          {Message('U', 9, {1, 2, 3}), false, EC_UNKNOWNERROR, false}}) {
        SetAnswer(c.answer);
        std::fill(users->UnlockToken.begin(), users->UnlockToken.end(), 0);
        EXPECT_EQ(users->VerifyUser(12, "1234", c.lockCode), c.result);
        const Frame f = Last();
        EXPECT_EQ(f.payload.size(), 10);
        EXPECT_EQ(WordAt(f.payload, 6), 0x55u);
        EXPECT_EQ(Secret(f, c.lockCode ? 16 : 14), "1234");
        EXPECT_EQ(users->TokenByte(31), c.tokenTaken ? 32 : 0);
    }

    const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(token.constData());
    SetAnswer(refusalOfZero);
    EXPECT_EQ(users->VerifyToken("op", raw), EC_FAILEDWITHOUTCAUSE);
    SetAnswer(Message('U', 8));
    EXPECT_EQ(users->VerifyToken("op", raw), EC_OK);
    const Frame f = Last();
    EXPECT_EQ(WordAt(f.payload, 6), 0x55u);
    TKPTObject tree;
    tree.LoadFromBytes(f.stream);
    std::uint8_t sent[32];
    ASSERT_TRUE(tree.GetChildData(15, sent, 32));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent), 32), token);
    QString name;
    ASSERT_TRUE(tree.GetChildString(19, name));
    EXPECT_EQ(name, "op");
    EXPECT_EQ(users->VerifyToken("nobody", raw), EC_UNKNOWNERROR);
}

TEST_F(ClientUsers, ServerNoticesKeepTheSessionListCurrent)
{
    Link();
    Notice(SessionNotice(1, 0xA1, 5, "anna", false));
    Notice(SessionNotice(1, 0xA2, 6, "bert", false)); // same client: the newer session is active
    Notice(SessionNotice(2, 0xB1, 7, "carl", false));
    ASSERT_EQ(users->LoggedInUsers.size(), 3u);
    EXPECT_EQ(users->LoggedInUsers[0]->Active, 0);
    EXPECT_EQ(users->LoggedInUsers[1]->Active, 1);
    EXPECT_EQ(users->LoggedInUsers[2]->Active, 1);
    EXPECT_EQ(users->SessionsChangedCalls, 6); // the new entries are told twice each

    // Updated by key, or else by name and user.
    Notice(SessionNotice(4, 0xB1, 7, "carl", false));
    EXPECT_EQ(users->LoggedInUsers[2]->ClientID, 4u);
    Notice(SessionNotice(3, 0xB2, 5, "anna", false));
    EXPECT_EQ(users->LoggedInUsers[0]->SessionUserKey, 0xB2u);
    EXPECT_EQ(users->LoggedInUsers[0]->ClientID, 3u);
    ASSERT_EQ(users->LoggedInUsers.size(), 3u);
    EXPECT_EQ(users->CountSessionsOfUser(5), 1);

    // A notice whose stream is not the size it gives is ignored.
    const int told = users->SessionsChangedCalls;
    Notice(SessionNotice(9, 0xC1, 8, "dora", false, 1));
    EXPECT_EQ(users->LoggedInUsers.size(), 3u);
    EXPECT_EQ(users->SessionsChangedCalls, told);

    // 'U'11 kind 1 removes every entry with the key, two neighbours as well.
    users->LoggedInUsers[2]->SessionUserKey = 0xA2;
    QByteArray ended = Message('U', 11, QByteArray(9, 0));
    ended.replace(3, 4, U32(0xA2));
    ended[7] = 1;
    Notice(Unsolicited(ended));
    ASSERT_EQ(users->LoggedInUsers.size(), 1u);
    EXPECT_EQ(users->LoggedInUsers[0]->UserName, "anna");

    Notice(SessionNotice(4, 0xD1, 8, "dora", false));
    QByteArray clientGone = Message('U', 60, QByteArray(9, 0));
    clientGone.replace(3, 4, U32(4));
    Notice(Unsolicited(clientGone));
    ASSERT_EQ(users->LoggedInUsers.size(), 1u);
    Notice(SessionNotice(5, 0xE1, 9, "emil", true)); // reset: only the new one is left
    ASSERT_EQ(users->LoggedInUsers.size(), 1u);
    EXPECT_EQ(users->LoggedInUsers[0]->UserName, "emil");

    Notice(Unsolicited(Message('U', 58, {9, 0, 0, 0, 0, 1})));
    Notice(Unsolicited(Message('U', 58, {9, 0, 0, 0, 0}))); // wrong length: ignored
    EXPECT_EQ(connection->UserEvents, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{9, 1}}));
    EXPECT_EQ(connection->AnswerFlag.load(), 1);
}

TEST_F(ClientUsers, AddingSessionRecordsFollowsTheLoginRules)
{
    connection->ServerInfo.LoginRequired = false;
    users->AddSession(Record(0, ""));
    users->AddSession(Record(5, "anna", 0x11));
    EXPECT_EQ(users->FirstSessionHidden, -1);
    EXPECT_EQ(users->Added, (QStringList{"", "anna"}));

    // A user who has a record already keeps it; the new record goes.
    users->AddSession(Record(5, "anna-again"));
    ASSERT_EQ(users->Sessions.size(), 2u);
    EXPECT_EQ(users->Sessions[1]->UserName, "anna");
    EXPECT_EQ(users->Changed.back(), "anna");

    // Back to the anonymous user: named records and the server's list go, and the connection
    // forgets the record it pointed at.
    connection->Session = users->Sessions[1].get();
    users->LoggedInUsers.push_back(std::make_unique<TLoggedInSession>());
    users->AddSession(Record(0, ""));
    ASSERT_EQ(users->Sessions.size(), 1u);
    EXPECT_EQ(connection->Session, nullptr);
    EXPECT_TRUE(users->LoggedInUsers.empty());

    // A stale session numbering starts the list afresh.
    connection->SessionStale = true;
    users->AddSession(Record(6, "bert"));
    ASSERT_EQ(users->Sessions.size(), 1u);
    EXPECT_FALSE(connection->SessionStale);

    // Protocol 145: a second named user logs the first one off at the server first.
    Link();
    connection->ServerInfo.ProtocolVersion = 145;
    connection->ServerInfo.LoginRequired = true;
    users->Sessions[0]->SessionUserKey = 0x22;
    connection->Session = users->Sessions[0].get();
    users->AddSession(Record(7, "carl"));
    const auto logoffs = server.ReceivedWith('U', 59);
    ASSERT_EQ(logoffs.size(), 1u);
    EXPECT_EQ(WordAt(logoffs[0].payload, 3), 0x22u);
    ASSERT_EQ(users->Sessions.size(), 1u);
    EXPECT_EQ(users->Sessions[0]->UserName, "carl");
    EXPECT_EQ(connection->Session, nullptr);
    EXPECT_EQ(users->FindSessionByName("carl"), users->Sessions[0].get());

    users->ClearSessions(false);
    EXPECT_TRUE(users->Sessions.empty());
}
