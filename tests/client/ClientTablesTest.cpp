#include "client/ParMetaDataList.h"
#include "client/SysGroupsList.h"
#include "demo/server/FakeNames.h"
#include "tests/client/RightsFixtures.h"

#include <QBuffer>
#include <atomic>
#include <memory>

namespace {

class ClientTables : public RightsFixture {
protected:
    // A session of a legacy server whose table set answers the legacy acknowledgements.
    TVuskClientTables& Legacy(std::uint16_t protocol = 140)
    {
        Open(protocol, MakeServerVersion(protocol, 0));
        TVuskClientTables& t = MakeTables();
        session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
        return t;
    }
};

TEST_F(ClientTables, ListsAreCreatedAndOpenedInOrderAndTheChatWaitsForItsWindow)
{
    Open(146, MakeServerVersion(147, 1));
    TVuskClientTables& t = MakeTables();
    PumpUntil([&] { return SubscribedTables().size() >= 6; });
    EXPECT_EQ(SubscribedTables(), (std::vector<std::uint16_t>{3, 4, 17, 23, 18, 14}));
    EXPECT_TRUE(t.Forms->Active && t.Users->Active && t.UserGroups->Active && t.Sites->Active && t.Acls->Active &&
                t.Nodes->Active);
    EXPECT_FALSE(t.ChatMessages->Active);
    EXPECT_EQ(t.ChatMessages->UserGroups, t.UserGroups.get());
}

TEST_F(ClientTables, LegacyAnswersCountOnlyForThePendingTableOfAServerUpToProtocol140)
{
    struct Case {
        std::uint16_t protocol;
        std::uint8_t code;
        std::uint16_t table;
        std::int32_t flag;
    } cases[] = {
        {140, 12, 4, 1}, {140, 14, 4, 1}, {140, 42, 4, 1}, {140, 13, 4, 2}, {140, 15, 4, 2},
        {140, 43, 4, 2}, {140, 7, 4, 0},  {140, 12, 17, 0}, {140, 13, 17, 0}, {141, 12, 4, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        Legacy(c.protocol);
        TScadaConnection::PendingLegacyTable = 4;
        session->AnswerFlag = 0;
        session->LastNewRecordID = 0;
        Deliver(FakeTables::LegacyAnswer(c.code, c.table, 321));
        EXPECT_EQ(session->AnswerFlag.load(), c.flag) << int(c.code) << " for " << c.table << " on " << c.protocol;
        EXPECT_EQ(session->LastNewRecordID, c.flag == 1 && c.code == 12 ? 321u : 0u);
    }
}

TEST_F(ClientTables, LegacyBlobsAreStoredWithTheirContentAndTakeTheServersID)
{
    struct Case {
        std::uint16_t protocol;
        std::uint8_t answer;
        bool stored;
        std::uint32_t id;
    } cases[] = {{140, 31, true, 555}, {140, 30, false, 9}, {141, 31, false, 9}};
    // One handler for every case: replacing it while the server's thread may still be leaving
    // the last one would free the function it runs.
    // The server's thread holds the answer too, and may still read it once the test has ended.
    const auto answer = std::make_shared<std::atomic<std::uint8_t>>(0);
    server.On('t', 24, [answer](fake::FakeServer& s, const fake::Frame&) {
        s.Send(Unsolicited(Message('t', answer->load(), U32(0) + U16(0) + U32(555) + U32(0))));
    });
    for (const Case& c : cases) {
        TearDown();
        server.ClearReceived();
        *answer = c.answer;
        TVuskClientTables& t = Legacy(c.protocol);
        QBuffer content;
        content.setData("skip:picture");
        content.open(QIODevice::ReadOnly);
        content.seek(5);
        std::uint32_t id = 9;
        EXPECT_EQ(t.SaveBlobLegacy(id, content, 46000.5), c.stored) << c.protocol << " " << int(c.answer);
        EXPECT_EQ(id, c.id);
        const auto sent = server.ReceivedWith('t', 24);
        ASSERT_EQ(sent.size(), c.protocol <= 140 ? 1u : 0u);
        if (sent.empty())
            continue;
        EXPECT_EQ(sent[0].payload, Message('t', 24, U32(0) + U32(9) + U16(0) + U32(7) + F64(46000.5) + U16(0)));
        EXPECT_EQ(sent[0].stream, QByteArray("picture"));
    }
}

TEST_F(ClientTables, SystemGroupsSpeakTheLegacyRecordForm)
{
    Legacy();
    TSysGroupsList groups(session.get(), 61);
    auto* group = new TSysGroupsRecord();
    group->Value1 = 0x01020304;
    group->DateTime = 46000.5;
    group->Name = QString(60, QLatin1Char('g'));
    EXPECT_NE(groups.AddRecord(group), 0);
    const auto posts = server.ReceivedWith('t', 6);
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_EQ(posts[0].payload.size(), 12 + 73);
    const QByteArray record = posts[0].payload.mid(12);
    EXPECT_EQ(record.mid(4, 4), U32(0x01020304));
    EXPECT_EQ(record.mid(10, 8), F64(46000.5));
    EXPECT_EQ(record.mid(22), QByteArray(50, 'g') + QByteArray(1, 0));

    const auto legacyRecord = [](std::uint32_t id, const QByteArray& name) {
        return U32(id) + U32(1) + U16(2) + F64(3) + U16(4) + U16(5) + name.leftJustified(51, '\0');
    };
    struct Case {
        std::uint32_t count;
        QByteArray records;
        int total;
    } cases[] = {
        {2, legacyRecord(70, "Seventy") + legacyRecord(71, "Seventy-one"), 3},
        {3, legacyRecord(72, "Short"), 3},
        {0, legacyRecord(72, "None"), 3},
        // The count times the record size wraps to 1 in 32 bits.
        {3353604601u, legacyRecord(73, "Wrapped"), 3},
    };
    for (const Case& c : cases) {
        Deliver(Unsolicited(Message('t', 20, U32(0) + U16(61) + U32(c.count) + c.records)));
        EXPECT_EQ(groups.Count(), c.total) << c.count;
    }
    ASSERT_NE(groups.FindByID(71), nullptr);
    EXPECT_EQ(groups.FindByID(71)->Name, QStringLiteral("Seventy-one"));
    EXPECT_EQ(groups.FindByID(71)->Value4, 5);
}

TEST_F(ClientTables, BelowLevelTenNoWriteOfTheseListsReachesTheServer)
{
    tables.SetRecords(4, {UserNode(7, 10)});
    tables.SetRecords(17, {GroupNode(5, QStringLiteral("U7,"))});
    tables.SetRecords(18, {AclNode(1, 500, 'U', 7, 3)});
    tables.SetRecords(23, {Node(1, U32(2) + U32(9), {TextNode(1, QStringLiteral("North"))})});
    Open(146, MakeServerVersion(147, 1), 9);
    session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 0);
    TVuskClientTables& t = MakeTables();
    TParMetaDataList meta(session.get());
    ASSERT_TRUE(PumpUntil([&] { return t.Users->Loaded && t.UserGroups->Loaded && t.Acls->Loaded && t.Sites->Loaded; }));

    EXPECT_FALSE(t.Users->DeleteUser(t.Users->FindByID(7)));
    EXPECT_FALSE(t.Users->FindByID(7)->Deleted);
    EXPECT_FALSE(t.Users->SetRecordProperty(7, QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_FALSE(t.UserGroups->DeleteGroup(t.UserGroups->FindByID(5)));
    t.UserGroups->RemoveMemberEverywhere('U', 7);
    t.Acls->DeleteSubjectEntries('U', 7);
    EXPECT_TRUE(t.Acls->HasEntry(500, 'U', 7));
    auto* entry = new TAclRecord();
    entry->Object = 500;
    EXPECT_EQ(t.Acls->AddRecord(entry), 0);
    delete entry;
    EXPECT_EQ(t.Nodes->AddNode(1, 12, QStringLiteral("Folder"), 0)->Owner, nullptr);
    EXPECT_FALSE(t.Sites->DeleteRecord(t.Sites->FindByID(2)));
    EXPECT_FALSE(meta.SetProperty(1, 2, 3, 0, QStringLiteral("ParLvl"), QStringLiteral("20")));
    auto* message = new TChatMessageRecord(t.UserGroups.get());
    message->RecipientID = 7;
    EXPECT_EQ(t.ChatMessages->AddRecord(message), 0);
    delete message;
    Sync();
    EXPECT_EQ(WritesReceived(), 0u);
}

} // namespace
