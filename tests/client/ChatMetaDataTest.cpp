#include "client/ParMetaDataList.h"
#include "foundation/TimeUtils.h"
#include "demo/server/FakeNames.h"
#include "tests/client/RightsFixtures.h"

namespace {

// A chat message node: sender user and session, recipient kind and ID, time (UTC) and text.
fake::TreeNode ChatNode(std::uint32_t id, std::uint32_t senderUser, std::uint32_t senderSession, char kind,
                        std::uint32_t recipient, double utc = 45000.5, const QString& text = QStringLiteral("hi"))
{
    return Node(1,
                U32(id) + U32(0) + U32(senderUser) + U32(senderSession) + U32(std::uint8_t(kind)) + U32(recipient) +
                    F64(utc) + U32(0),
                {TextNode(1, text)});
}

fake::TreeNode MetaNode(std::uint32_t id, std::uint32_t kind, std::uint32_t object, std::uint32_t key,
                        std::uint16_t subKey, const QString& properties)
{
    return Node(1, U32(id) + U32(kind) + U32(object) + U32(key) + U16(subKey), {TextNode(1, properties)});
}

class ChatAndMetaData : public RightsFixture {
protected:
    // A session with its table set, and a chat list of its own on it.
    TChatMessagesList& Chat()
    {
        Open(146, MakeServerVersion(147, 1));
        TVuskClientTables& t = MakeTables();
        EXPECT_TRUE(PumpUntil([&] { return t.UserGroups->Loaded; }));
        t.ChatMessages->RegisterNotify(watcher.Method());
        return *t.ChatMessages;
    }
    TParMetaDataList& MetaData(std::uint32_t compatibleVersion = MakeServerVersion(147, 0), int level = 50)
    {
        Open(146, MakeServerVersion(147, 1), level);
        session->ServerInfo.ServerVersion2 = compatibleVersion;
        meta = std::make_unique<TParMetaDataList>(session.get());
        meta->Open();
        return *meta;
    }
    void TearDown() override
    {
        meta.reset();
        UseSystemTimeZone();
        RightsFixture::TearDown();
    }
    // The (window start, kind) of each chat subscription the server received.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ChatWindows() const
    {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> windows;
        for (const fake::Frame& f : server.ReceivedWith('t', 4)) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(f.payload.constData());
            if (GetU16(p + 6) == TChatMessagesList::ChatTableID) {
                EXPECT_EQ(GetU32(p + 8), 7u);
                windows.emplace_back(GetU32(p + 12), GetU32(p + 16));
            }
        }
        return windows;
    }

    std::unique_ptr<TParMetaDataList> meta;
    ListWatcher watcher;
};

TEST_F(ChatAndMetaData, EachRequestOfAKindAsksForItsNextWindowAndNewerMessagesLowerTheStarts)
{
    TChatMessagesList& chat = Chat();
    EXPECT_FALSE(chat.Active) << "the chat window opens it";
    for (std::uint32_t kind : {1u, 1u, 1u, 0u, 2u, 4u})
        chat.Open(kind);
    PumpUntil([&] { return ChatWindows().size() >= 5; });
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{0, 1}, {7, 1}, {14, 1}, {0, 0}, {0, 2}};
    EXPECT_EQ(ChatWindows(), expected);
    EXPECT_EQ(chat.Kind, 4u);

    struct Step {
        std::uint32_t id;
        std::uint32_t next1;
        std::uint32_t next2;
    } steps[] = {{10, 21, 7}, {15, 16, 2}, {12, 16, 2}, {40, 0, 0}};
    for (const Step& s : steps) {
        Deliver(FakeTables::Content(0, 19, 0, 1, {ChatNode(s.id, 1, 0, 'U', 7)}));
        EXPECT_EQ(chat.NextStart1, s.next1) << s.id;
        EXPECT_EQ(chat.NextStart2, s.next2) << s.id;
    }
    EXPECT_EQ(chat.LastID, 40u);
    EXPECT_EQ(IDs(chat), (std::vector<std::int32_t>{40, 15, 12, 10})) << "newest first";
}

TEST_F(ChatAndMetaData, MessagesAreVisibleByRecipientSenderAndNestedGroup)
{
    tables.SetRecords(17, {GroupNode(5, QStringLiteral("G6,")), GroupNode(6, QStringLiteral("U7,"))});
    TChatMessagesList& chat = Chat();
    struct Case {
        std::uint32_t senderUser;
        std::uint32_t senderSession;
        char kind;
        std::uint32_t recipient;
        bool visible;
    } cases[] = {
        {1, 0, 'U', 0, true},  {1, 0, 'X', 0, true},  {7, 0, 'U', 8, true},  {0, 70, 'U', 8, true},
        {0, 71, 'U', 8, false}, {1, 0, 'G', 5, true}, {1, 0, 'G', 9, false}, {1, 0, 'U', 7, true},
        {1, 0, 'U', 8, false}, {1, 0, 'S', 70, true}, {1, 0, 'S', 71, false}, {1, 0, 'X', 7, false},
    };
    std::vector<fake::TreeNode> messages;
    std::uint32_t id = 100;
    for (const Case& c : cases)
        messages.push_back(ChatNode(++id, c.senderUser, c.senderSession, c.kind, c.recipient));
    Deliver(FakeTables::Content(0, 19, 0, 0, messages));
    id = 100;
    for (const Case& c : cases) {
        const TChatMessageRecord* message = chat.FindByID(static_cast<std::int32_t>(++id));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(chat.IsVisibleTo(*message, 7, 70), c.visible) << id;
    }
    ASSERT_NE(chat.FindFirstVisible(7, 70), nullptr);
    EXPECT_EQ(chat.FindFirstVisible(7, 70)->ID, 110) << "the newest visible";
}

TEST_F(ChatAndMetaData, ArrivingAndReplacedMessagesUpdateTheUnreadCountersAndReplacementsKeepTheList)
{
    TChatMessagesList& chat = Chat();
    using Call = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t>;
    Deliver(FakeTables::Content(0, 19, 0, 0, {ChatNode(10, 1, 0, 'U', 7), ChatNode(11, 1, 0, 'G', 5)}));
    EXPECT_EQ(Rights().UnreadCalls, (std::vector<Call>{{10, 0, 7, 'U'}, {11, 0, 5, 'G'}}));
    Deliver(FakeTables::Content(0, 19, 0, 0, {ChatNode(10, 1, 0, 'U', 7), ChatNode(11, 1, 0, 'G', 5)}));
    EXPECT_EQ(Rights().UnreadCalls.size(), 2u) << "messages held already are not new";

    struct Step {
        std::uint32_t headerA;
        std::uint32_t headerB;
    } steps[] = {{11, 1}, {10, 0}};
    for (const Step& s : steps) {
        Rights().UnreadCalls.clear();
        Deliver(FakeTables::Content(0, 19, s.headerA, s.headerB, {ChatNode(12, 1, 0, 'U', 8), ChatNode(13, 1, 0, 'U', 9)}));
        EXPECT_EQ(Rights().UnreadCalls, (std::vector<Call>{{0, s.headerA, 8, 'U'}})) << s.headerA;
        EXPECT_EQ(IDs(chat), (std::vector<std::int32_t>{11, 10})) << "no message added or dropped";
        EXPECT_TRUE(chat.FindByID(static_cast<std::int32_t>(s.headerA))->Replaced);
    }
}

TEST_F(ChatAndMetaData, AMessageTravelsWithItsTimeInUniversalTimeAndItsText)
{
    SetLocalTimeZone(QTimeZone(QByteArray("Europe/Amsterdam")));
    TChatMessagesList& chat = Chat();
    const double winterUtc = 46000.25;
    Deliver(FakeTables::Content(0, 19, 0, 0, {ChatNode(10, 1, 33, 'U', 7, winterUtc, QStringLiteral("héllo"))}));
    TChatMessageRecord* message = chat.FindByID(10);
    ASSERT_NE(message, nullptr);
    EXPECT_DOUBLE_EQ(message->Time, winterUtc + 1.0 / 24);
    EXPECT_EQ(message->Text, QStringLiteral("héllo"));
    message->Text.clear();
    TKPTObject tree;
    ASSERT_TRUE(chat.WriteRecordToKPT(tree, message));
    const TKPTNode* node = tree.FindChild(1);
    ASSERT_EQ(node->Size(), 36u);
    EXPECT_DOUBLE_EQ(GetF64(node->Data() + 24), winterUtc);
    EXPECT_EQ(GetU32(node->Data() + 12), 0u) << "the sender session is the server's";
    EXPECT_TRUE(node->HasChild(1)) << "also an empty text";
}

TEST_F(ChatAndMetaData, PropertiesFallBackToSubKeyZeroOnlyWhenTheInstanceGivesNothing)
{
    tables.SetRecords(9, {MetaNode(1, 1, 2, 3, 0, QStringLiteral("ParLvl=20")),
                          MetaNode(2, 1, 2, 3, 3, QStringLiteral("ParLvl=,ParMin=5")),
                          MetaNode(3, 1, 2, 4, 5, QStringLiteral("ParLvl=30"))});
    TParMetaDataList& m = MetaData();
    ASSERT_TRUE(PumpUntil([&] { return m.Loaded; }));
    struct Case {
        std::uint32_t key;
        std::uint16_t subKey;
        const char* name;
        const char* value;
    } cases[] = {
        {3, 0, "ParLvl", "20"}, {3, 3, "ParLvl", "20"}, {3, 4, "ParLvl", "20"}, {3, 3, "ParMin", "5"},
        {4, 5, "ParLvl", "30"}, {4, 0, "ParLvl", ""},   {3, 0, "ParMin", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.GetProperty(1, 2, c.key, c.subKey, QLatin1String(c.name)), QLatin1String(c.value))
            << c.key << "/" << c.subKey << " " << c.name;
}

TEST_F(ChatAndMetaData, SettingPropertiesWritesTheRecordAndClearingTheOnlyOneDeletesIt)
{
    tables.SetRecords(9, {MetaNode(1, 1, 2, 3, 0, QStringLiteral("ParLvl=20")),
                          MetaNode(2, 1, 2, 4, 0, QStringLiteral("ParLvl=20,ParMin=5"))});
    TParMetaDataList& m = MetaData();
    ASSERT_TRUE(PumpUntil([&] { return m.Loaded; }));

    EXPECT_TRUE(m.SetProperty(1, 2, 4, 0, QStringLiteral("ParMin"), {}));
    EXPECT_EQ(server.ReceivedWith('t', 41).size(), 1u);
    EXPECT_EQ(m.Find(1, 2, 4, 0)->Properties.Count(), 1);

    EXPECT_TRUE(m.SetProperty(1, 2, 3, 0, QStringLiteral("ParLvl"), {}));
    EXPECT_EQ(server.ReceivedWith('t', 7).size(), 1u);
    EXPECT_EQ(m.Find(1, 2, 3, 0), nullptr);

    EXPECT_FALSE(m.SetProperty(1, 2, 9, 0, QStringLiteral("ParLvl"), {})) << "nothing to clear";
    EXPECT_TRUE(m.SetProperty(1, 2, 9, 0, QStringLiteral("ParLvl"), QStringLiteral("40")));
    EXPECT_EQ(m.GetProperty(1, 2, 9, 0, QStringLiteral("ParLvl")), QStringLiteral("40"));
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), 1u);

    // A new record the server refuses is dropped, and nothing is set on it.
    tables.Refuse(100);
    EXPECT_FALSE(m.SetProperty(1, 2, 10, 0, QStringLiteral("ParLvl"), QStringLiteral("40")));
    EXPECT_EQ(m.Find(1, 2, 10, 0), nullptr);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), 2u);
    EXPECT_EQ(server.ReceivedWith('t', 41).size(), 2u);
    EXPECT_EQ(errors, QStringList{QStringLiteral("*Action failed, Access Denied!")});
}

TEST_F(ChatAndMetaData, ServersWithoutTheMetaDataFeatureGetNeitherSubscriptionNorWrites)
{
    TParMetaDataList& m = MetaData(MakeServerVersion(146, 34));
    EXPECT_FALSE(m.SetProperty(1, 2, 3, 0, QStringLiteral("ParLvl"), QStringLiteral("20")));
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 4).empty());
    EXPECT_EQ(WritesReceived(), 0u);
    EXPECT_EQ(m.Count(), 0);
}

} // namespace
