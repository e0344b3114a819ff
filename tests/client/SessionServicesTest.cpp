#include "client/ImplScadaGroupItem.h"
#include "client/SessionUnitServices.h"
#include "client/TerminalDeviceData.h"
#include "client/UserGroupsList.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/OrderedIDList.h"
#include "platform/rtl/Variant.h"
#include "tests/client/SessionFixtures.h"

#include <gtest/gtest.h>

namespace {

using SessionServices = SessionFixture;

TEST_F(SessionServices, UnreadCountersFollowTheRecipientAndTheLastReadMessage)
{
    Open(146);
    TUserGroupsList& groups = *session->Tables->UserGroups;
    groups.SetLocal(true);
    // Group 10 holds user 1, user 3 and group 11; group 11 holds user 2.
    auto addGroup = [&](std::vector<TUserGroupMember> members) {
        TListItemRef<TUserGroupRecord> group(new TUserGroupRecord(&groups));
        group->Members = std::move(members);
        groups.AddRecord(group.get());
        return static_cast<std::uint32_t>(group->ID);
    };
    const std::uint32_t inner = addGroup({{'U', 2}});
    const std::uint32_t outer = addGroup({{'U', 1}, {'U', 3}, {'G', inner}});
    const std::uint32_t lastRead[] = {5, 5, 7, 0};
    std::vector<TScadaUserInfo*> users;
    for (std::uint32_t id = 1; id <= 4; ++id)
        users.push_back(AddUser(id, QStringLiteral("u%1").arg(id)));

    struct Case {
        const char* what;
        std::uint32_t newID, removedID, recipient;
        char16_t kind;
        std::vector<int> counts; // users 1..4
    };
    const Case cases[] = {
        {"to a group, nested, equal id not counted", 7, 0, outer, u'G', {1, 1, 0, 0}},
        {"to everybody", 7, 0, 0, u'G', {1, 1, 0, 1}},
        {"removed, read by user 3", 0, 6, 0, u'G', {-1, -1, 0, -1}},
        {"to one user", 7, 0, 4, u'U', {0, 0, 0, 1}},
        {"to a user id that is a group", 7, 0, outer, u'U', {1, 1, 0, 0}},
        {"edited: below the replaced id down, between the ids up", 9, 6, 0, u'G', {-1, -1, 1, -1}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < users.size(); ++i) {
            users[i]->LastReadMessageID = lastRead[i];
            users[i]->UnreadCount = 0;
        }
        session->UpdateUnreadCounters(c.newID, c.removedID, c.recipient, c.kind);
        std::vector<int> counts;
        for (const TScadaUserInfo* user : users)
            counts.push_back(user->UnreadCount);
        EXPECT_EQ(counts, c.counts) << c.what;
    }
}

TEST_F(SessionServices, FormNamesMayNotBeEmpty)
{
    Open(146);
    core.Texts[15020] = QStringLiteral("Form name may not be empty!");
    EXPECT_TRUE(session->CheckFormName(QStringLiteral(" ")));
    EXPECT_TRUE(core.Popups.empty());
    EXPECT_FALSE(session->CheckFormName(QString()));
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_EQ(core.Popups[0].Text, QStringLiteral("Form name may not be empty!"));
    EXPECT_EQ(core.Popups[0].Kind, IClientCore::PopupError);
}

TEST_F(SessionServices, RegistersAreAddressedWithinTheSegmentFunction)
{
    Open(146);
    TVuskClientCanTerminals& terminals = *TVuskClientCanTerminals::Of(session.get());
    TTerminalDeviceData* terminal = terminals.CreateItem();
    terminal->ID = DeviceKey(3, TerminalAddress);
    terminal->TerminalID = 3;
    terminals.InsertSorted(terminal);
    terminal->SetConnectionState(TTerminalDeviceData::StateOnline);
    TImplScadaGroupItem group(nullptr);
    group.Terminal = 3;
    group.IndexWord = 0x00030005;

    std::uint16_t word = 77;
    EXPECT_FALSE(session->ReadDeviceWord(&group, 26, word)); // the server does not answer
    EXPECT_EQ(word, 77);
    std::uint16_t direct = 0;
    terminals.ReadBusWord(0, 3, direct, 5, 0x0003001A, 255, 255, 17);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('B', 1).size() >= 2; }, 3000));
    const auto reads = server.ReceivedWith('B', 1);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].payload, reads[1].payload);

    EXPECT_FALSE(session->WriteDeviceWord(&group, 26, 0x1234));
    terminals.SendBusWrite(0, 3, 0x1234, 5, 0x0003001A, 255, 255, 17);
    ASSERT_TRUE(PumpUntil([&] { return server.ReceivedWith('B', 1).size() >= 4; }, 3000));
    const auto writes = server.ReceivedWith('B', 1);
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[2].payload, writes[3].payload);
    EXPECT_NE(writes[2].payload, reads[0].payload);
}

TEST(SessionUnitServices, SetFormClientSendsTheSessionAtOnce)
{
    std::vector<std::pair<unsigned, sys::WParam>> received;
    sys::MessageTarget form([&](unsigned message, sys::WParam w, sys::LParam l) {
        EXPECT_EQ(l, 0);
        received.emplace_back(message, w);
        return sys::LResult{1};
    });
    auto* session = reinterpret_cast<TVuskClient*>(std::uintptr_t{0x1000});
    SetFormClient(session, &form);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, 0x8197u);
    EXPECT_EQ(received[0].second, 0x1000u);
    SetFormClient(session, nullptr);
}

} // namespace

namespace {

TEST_F(SessionServices, SessionValuesBelongToOneSessionEvenAtAReusedAddress)
{
    auto first = std::make_unique<TVuskClient>();
    first->SetSessionValue(QStringLiteral("LastTerminal"), rtl::Variant(std::int32_t{12}));
    std::int32_t terminal = 0;
    ASSERT_TRUE(first->GetSessionInt(QStringLiteral("LastTerminal"), terminal));
    EXPECT_EQ(terminal, 12);
    first->SetSessionValue(QStringLiteral("Label"), rtl::Variant(QStringLiteral("abc")));
    EXPECT_FALSE(first->GetSessionInt(QStringLiteral("Label"), terminal));
    first.reset();
    // Whatever address the next session gets, it starts without values.
    for (int i = 0; i < 4; ++i) {
        auto next = std::make_unique<TVuskClient>();
        rtl::Variant value;
        EXPECT_FALSE(next->GetSessionValue(QStringLiteral("LastTerminal"), value));
    }
}

} // namespace
