/*
 * Checks how the client decides whether the current user holds a right on a node of the explorer
 * tree. Each load puts the same tree, sites and groups on a fake server, adds the access entries,
 * protocol and user level of one case, and opens a new session. The answer comes from the client's
 * replicas, so a test may ask only after they have loaded. Together the cases fix the precedence:
 * the user's own entries, then numbered groups, then built-in groups, then the levels above.
 */
#include "client/AclsList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "tests/client/RightsFixtures.h"
#include "tests/client/SessionFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t User = 7;
constexpr std::uint32_t RootKey = 2000000005; // the built-in group of system root 999
// Access entries name a node by its key and not by its number: entries for 3030 apply to node 30.
constexpr std::uint32_t SiteKey = 3000;
constexpr std::uint32_t FolderKey = 2020;
constexpr std::uint32_t FormKey = 3030;
constexpr std::uint32_t OddKindKey = 3131;
constexpr std::uint32_t BuiltInLevel20 = 2000000002;

// The explorer tree every case shares:
//   site 2 (no entries) > root 1 (object 999) > folder 20 (2020) > form 30 (3030), node 31 of kind 11 (3131)
//                                             > folder 21 > form 32          (no keys)
//   site 3 (3000)       > root 2 (object 999) > form 40                      (no key)
//   form 50 directly under the saved-forms root 105; nodes 60 and 61 each other's parent.
std::vector<fake::TreeNode> TreeNodes()
{
    // The arguments are number, parent, kind, object and key. The parent of a root is a site,
    // other parents are nodes: the 2 in node 1 means site 2, the 2 in node 40 means root 2.
    return {NodeNode(1, 2, 9, 999, 0),          NodeNode(2, 3, 9, 999, 0),      NodeNode(20, 1, 12, 0, FolderKey),
            NodeNode(30, 20, 10, 0, FormKey),   NodeNode(31, 20, 11, 0, OddKindKey), NodeNode(21, 1, 12, 0, 0),
            NodeNode(32, 21, 10, 0, 0),         NodeNode(40, 2, 10, 0, 0),      NodeNode(50, 105, 10, 0, 0),
            NodeNode(60, 61, 12, 0, 6060),      NodeNode(61, 60, 12, 0, 6161)};
}

// Group 5 holds the user, group 6 holds group 5, group 7 (the user's own number) holds the user.
std::vector<fake::TreeNode> GroupNodes()
{
    // A member is a letter and a number closed by a comma, U for a user and G for a group. The
    // user is thus in group 6 by way of group 5. Group 7 exposes any mix-up of user and group
    // numbers.
    return {GroupNode(5, QStringLiteral("U7,")), GroupNode(6, QStringLiteral("G5,")), GroupNode(7, QStringLiteral("U7,"))};
}

// A session at protocol 146 whose replicas hold the tree, the sites, the groups, the user and the
// entries of one case, all loaded from the fake server.
class NodeRights : public SessionFixture {
protected:
    fake::FakeTables tables{server};
    TScadaUserInfo* user = nullptr;

    void Load(std::uint16_t protocol, std::int32_t level, bool administrator, std::vector<fake::TreeNode> acls)
    {
        // The tables are filled before the lists register their handlers further down, since that
        // is when the lists start to load.
        tables.SetRecords(TNodesList::NodesTableID, TreeNodes());
        tables.SetRecords(TSitesList::SitesTableID,
                          {SiteNode(2, 0, QStringLiteral("Plain")), SiteNode(3, SiteKey, QStringLiteral("Keyed"))});
        tables.SetRecords(TUserGroupsList::UserGroupsTableID, GroupNodes());
        tables.SetRecords(TUsersList::UsersTableID, {UserNode(User, static_cast<std::uint16_t>(level)), UserNode(8, 50)});
        tables.SetRecords(TAclsList::AclsTableID, std::move(acls));
        // EdgeCases calls Load once per row, so the session of the row before has to end first.
        EndSession();
        Open(protocol);
        session->ServerInfo.ServerVersion = MakeServerVersion(147, 1);
        session->ServerInfo.ServerVersion2 = MakeServerVersion(147, 1);
        session->Online = true;
        user = AddUser(User, QStringLiteral("ann"), level, level);
        user->AccountFlags = administrator ? 1 : 0;
        session->Session = user;
        TVuskClientTables& t = *session->Tables;
        std::vector<TDBNotificationList*> lists{t.Nodes.get(), t.Sites.get(), t.Users.get()};
        if (protocol >= 146) // older servers have no access-control entries and no user groups
            lists.insert(lists.end(), {t.UserGroups.get(), t.Acls.get()});
        for (TDBNotificationList* list : lists)
            list->RegisterHandlers();
        // The lists load while events are pumped. On a time-out the assertion leaves only Load;
        // the calling test goes on.
        ASSERT_TRUE(PumpUntil([&] { return std::all_of(lists.begin(), lists.end(), [](auto* l) { return l->Loaded; }); },
                              3000));
    }
    void TearDown() override { EndSession(); }
    bool Ask(std::int32_t node, std::uint32_t rights)
    {
        return session->HasNodeRight(session->Tables->Nodes->FindByID(node), rights);
    }
};

// Each row loads a fresh session and asks one question. In the last row the only entry names user
// 8, so nothing decides, and the walk from node 60 to 61 and back has to end by itself in a
// refusal.
TEST_F(NodeRights, EdgeCases)
{
    using fake::TreeNode;
    struct Case {
        const char* what;
        std::uint16_t protocol;
        std::int32_t level;
        bool administrator;
        // AclNode takes entry number, key, subject letter, subject number, allowed bits and
        // optional denied bits; an entry with neither kind of bits is an exclusion. AclNodeApplied
        // has a flag after the key, and only with 1 does the entry reach the levels below.
        std::vector<TreeNode> acls;
        std::int32_t node;
        std::uint32_t rights;
        bool expected;
    };
    // Take an entry that allows 1 and denies 2. For the user, asking for 3 is refused, as one
    // denied bit is enough. For a group, asking for 3 is granted through bit 1, and only asking
    // for 2 is refused. A group entry allowing 4 does not decide a question for 1, so the search
    // moves up from form 30 to folder 20. Among group entries order counts: an exclusion hides the
    // grants after it, not those before.
    const Case cases[] = {
        {"protocol 145 reads for everybody", 145, 0, false, {}, 32, 1, true},
        {"protocol 145 writes from level 20", 145, 19, false, {}, 32, 2, false},
        {"protocol 145 at level 20", 145, 20, false, {}, 32, 2, true},
        {"administrator at level 30", 146, 30, true, {}, 32, 4, true},
        {"administrator below 30", 146, 29, true, {}, 32, 4, false},
        {"nothing decides", 146, 50, false, {}, 32, 1, false},
        {"root entries reach below", 146, 50, false, {AclNodeApplied(1, RootKey, 1, 'U', User, 1)}, 32, 1, true},
        {"root entries for the root only", 146, 50, false, {AclNodeApplied(1, RootKey, 0, 'U', User, 1)}, 32, 1, false},
        {"kind 11 is never walked", 146, 50, false, {AclNode(1, OddKindKey, 'U', User, 7)}, 31, 1, false},
        {"saved forms from level 20", 146, 20, false, {}, 50, 2, true},
        {"saved forms below level 20", 146, 19, false, {}, 50, 2, false},
        {"folder entry for the folder only", 146, 50, false, {AclNode(1, FolderKey, 'U', User, 1)}, 30, 1, false},
        {"folder entry for the levels below", 146, 50, false, {AclNodeApplied(1, FolderKey, 1, 'U', User, 1)}, 30, 1,
         true},
        {"group exclusion before the grant", 146, 50, false, {AclNode(1, FormKey, 'G', 5, 0), AclNode(2, FormKey, 'G', 5, 1)},
         30, 1, false},
        {"group exclusion after the grant", 146, 50, false, {AclNode(1, FormKey, 'G', 5, 1), AclNode(2, FormKey, 'G', 5, 0)},
         30, 1, true},
        {"user exclusion hides the user's later entries", 146, 50, false,
         {AclNode(1, FormKey, 'U', User, 0), AclNode(2, FormKey, 'U', User, 1)}, 30, 1, false},
        {"user exclusion leaves the group of the same number", 146, 50, false,
         {AclNode(1, FormKey, 'U', User, 0), AclNode(2, FormKey, 'G', User, 1)}, 30, 1, true},
        {"user exclusion hides the levels above", 146, 50, false,
         {AclNode(1, FormKey, 'U', User, 0), AclNodeApplied(2, FolderKey, 1, 'U', User, 1)}, 30, 1, false},
        {"user deny wins", 146, 50, false, {AclNode(1, FormKey, 'U', User, 1, 2)}, 30, 3, false},
        {"user allow alone", 146, 50, false, {AclNode(1, FormKey, 'U', User, 1, 2)}, 30, 1, true},
        {"group deny of one bit of two", 146, 50, false, {AclNode(1, FormKey, 'G', 5, 1, 2)}, 30, 3, true},
        {"group deny of every bit", 146, 50, false, {AclNode(1, FormKey, 'G', 5, 1, 2)}, 30, 2, false},
        {"user entry before groups", 146, 50, false, {AclNode(1, FormKey, 'G', 5, 1), AclNode(2, FormKey, 'U', User, 0, 1)},
         30, 1, false},
        {"undecided group, folder of others' entries", 146, 50, false,
         {AclNode(1, FormKey, 'G', 5, 4), AclNodeApplied(2, FolderKey, 1, 'U', 8, 1)}, 30, 1, false},
        {"undecided group, folder grants the group", 146, 50, false,
         {AclNode(1, FormKey, 'G', 5, 4), AclNodeApplied(2, FolderKey, 1, 'G', 5, 1)}, 30, 1, true},
        {"nested group", 146, 50, false, {AclNode(1, FormKey, 'G', 6, 1)}, 30, 1, true},
        {"group without the user", 146, 50, false, {AclNode(1, FormKey, 'G', 9, 1)}, 30, 1, false},
        {"built-in group of level 20", 146, 20, false, {AclNode(1, FormKey, 'L', BuiltInLevel20, 1)}, 30, 1, true},
        {"built-in group above the level", 146, 10, false, {AclNode(1, FormKey, 'L', BuiltInLevel20, 1)}, 30, 1, false},
        {"group entries before built-in ones", 146, 50, false,
         {AclNode(1, FormKey, 'L', BuiltInLevel20, 1), AclNode(2, FormKey, 'G', 5, 0, 1)}, 30, 1, false},
        {"other subject kinds are ignored", 146, 50, false, {AclNode(1, FormKey, 'X', User, 1)}, 30, 1, false},
        {"site entries stand for the root", 146, 50, false, {AclNodeApplied(1, SiteKey, 1, 'U', User, 1)}, 40, 1, true},
        {"site entries for the site only", 146, 50, false, {AclNode(1, SiteKey, 'U', User, 1)}, 40, 1, false},
        {"a keyed site hides the root's entries", 146, 50, false, {AclNodeApplied(1, RootKey, 1, 'U', User, 1)}, 40, 1,
         false},
        {"parents in a circle", 146, 50, false, {AclNodeApplied(1, 6161, 1, 'U', 8, 1)}, 60, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.protocol, c.level, c.administrator, c.acls);
        EXPECT_EQ(Ask(c.node, c.rights), c.expected);
    }
}

TEST_F(NodeRights, NoNodeOrNoUserIsRefused)
{
    // The entry grants the right first, so the refusals below come from the missing node and the
    // missing user alone.
    Load(146, 50, false, {AclNode(1, FormKey, 'U', User, 1)});
    EXPECT_TRUE(Ask(30, 1));
    EXPECT_FALSE(session->HasNodeRight(nullptr, 1));
    session->Session = nullptr;
    EXPECT_FALSE(Ask(30, 1));
}

TEST_F(NodeRights, ChangedEntriesAreAnnounced)
{
    Load(146, 50, false, {});
    // Loading may already have raised this event, so the wait is for a count above the present
    // one.
    const int before = CountEvents(1, 11, 0);
    server.Send(fake::FakeTables::Content(0, TAclsList::AclsTableID, 0, 0, {AclNode(1, FormKey, 'U', User, 1)}));
    ASSERT_TRUE(PumpUntil([&] { return CountEvents(1, 11, 0) > before; }, 3000));
    // The right is asked for as soon as the event is counted, so the replica must hold the new
    // entry by the time the change is announced.
    EXPECT_TRUE(Ask(30, 1));
}

} // namespace
