/*
 * Checks how site nodes in the explorer tree show, badge, expand and caption themselves for one
 * logged-in user. The fixture connects with site, terminal and rights records, then writes each
 * terminal's site into its replica data and rebuilds the tree, so the tests start from two site
 * nodes below the server node. The tests share that user, session and tree, and change the access
 * level or the session's alarm list to see the nodes answer differently.
 */
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeSite.h"
#include "client/ClientAlarmsEx.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "gfx/ResourceImages.h"
#include "tests/app/ContentFixtures.h"

#include <QAction>

namespace {

constexpr std::uint32_t UserID = 7;
constexpr std::uint32_t NorthAcl = 3000;
constexpr std::uint32_t SouthAcl = 3001;

// Sites North (2) and South (3); the user may see and manage North only. Terminals 4 and 7 stand
// in North, 5 in South.
class SiteNodes : public ContentFixture {
protected:
    void SetUp() override
    {
        ContentFixture::SetUp();
        // The one rights record names NorthAcl for user 7. Nothing grants SouthAcl, which is what
        // keeps South hidden in the tests below.
        ASSERT_TRUE(Connect({SitesRecord(2, NorthAcl, "North"), SitesRecord(3, SouthAcl, "South")}, {},
                            {{4, "Four"}, {5, "Five"}, {7, "Seven"}},
                            {AclsRecord(1, NorthAcl, 'U', UserID, 1 | 4)}));
        // The loop below dereferences each terminal without a null check, so all three must have
        // reached the replica first.
        ASSERT_TRUE(PumpUntil([&] { return Replica().Count() == 3; }, 3000));
        user.UserID = UserID;
        user.UserName = "ann";
        SetLevel(10);
        // The session holds a bare pointer to a fixture member. A later SetLevel therefore takes
        // effect without logging in again, and TearDown has to take the pointer back.
        session->Session = &user;
        for (auto [terminal, site] : {std::pair{4, 2}, {5, 3}, {7, 2}}) {
            TTerminalDeviceData* data = Terminal(terminal);
            data->Tag8Value = static_cast<std::uint32_t>(site);
            data->Online = true;
            data->Changed();
        }
        tree->Rebuild();
        server->Item->setExpanded(true);
        // Sites are picked by position, so North must be the server's first child and South its
        // second; the cast gives null for a node of another type.
        north = dynamic_cast<TNodeSite*>(server->Children->GetNode(0));
        south = dynamic_cast<TNodeSite*>(server->Children->GetNode(1));
        ASSERT_TRUE(north && south);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so the session may not
        // exist yet.
        if (session)
            session->Session = nullptr;
        ContentFixture::TearDown();
    }
    void SetLevel(int level)
    {
        user.Level = user.MaxLevel = level;
        host->LocalLevel = level;
    }
    TVuskClientCanTerminals& Replica() { return *TVuskClientCanTerminals::Of(session); }
    TTerminalDeviceData* Terminal(int number)
    {
        return static_cast<TTerminalDeviceData*>(Replica().FindByID(DeviceKey(number, TerminalAddress)));
    }
    // The fields are filled before the sorted insert, so the list places the alarm by its final
    // values. The fixture does not delete it afterwards.
    void AddAlarm(std::int32_t id, std::uint32_t terminal, std::uint8_t level, std::uint8_t state = 2)
    {
        auto* alarm = new TAlarmExItem;
        alarm->ID = id;
        alarm->TerminalID = terminal;
        alarm->Level = level;
        alarm->State = state;
        session->AlarmsClient->InsertSorted(static_cast<rtl::TObject*>(alarm));
    }
    // Counts from the item's left edge to the right edge of the viewport, since a badge may be
    // painted beyond the item's own rectangle. Green must stay below 80, so a yellow such as (255,
    // 220, 0) does not count as red. The node needs an item.
    int RedPixelsInRow(TBaseNode* node)
    {
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect row = tree->visualItemRect(node->Item);
        int red = 0;
        for (int x = row.left(); x < shot.width(); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                red += shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 80;
        return red;
    }

    TScadaUserInfo user;
    TNodeSite* north = nullptr;
    TNodeSite* south = nullptr;
};

TEST_F(SiteNodes, RightsOfTheSiteRecordDecideWhatTheSiteShowsAndOffers)
{
    EXPECT_TRUE(north->IsVisible());
    EXPECT_NE(north->Item, nullptr);
    EXPECT_FALSE(south->IsVisible()) << "no read right";
    // A hidden site stays among the server's children but has no tree item, so code walking the
    // children must expect a null Item.
    EXPECT_EQ(south->Item, nullptr);
    EXPECT_EQ(north->Caption, "North");
    EXPECT_EQ(north->Image, GetResourceImage("TREEVIEW_SITE_20x20", 20, 20));
    EXPECT_NE(north->Image, nullptr);
    EXPECT_TRUE(north->CanDo(TBaseNode::actProperties));
    EXPECT_TRUE(north->CanDo(TBaseNode::actShowAclId));
    for (std::int32_t action : {TBaseNode::actDelete, TBaseNode::actRename, TBaseNode::actDrag, TBaseNode::actCreate})
        EXPECT_FALSE(north->CanDo(action)) << action;
    EXPECT_FALSE(south->CanDo(TBaseNode::actProperties));
    EXPECT_EQ(north->ShowAclId(), static_cast<std::int32_t>(NorthAcl));
    EXPECT_EQ(north->GetSiteID(), 2);
    // Terminals moved below their sites once their site was known: their items follow.
    TBaseNode* four = FindNodeByKey(server, 4, TNodeCanTerm::NodeKind);
    ASSERT_TRUE(four && four->Item);
    EXPECT_EQ(four->Item->parent(), north->Item);
    EXPECT_EQ(FindNodeByKey(server, 5, TNodeCanTerm::NodeKind)->Item, nullptr);
}

TEST_F(SiteNodes, BadgeCountsTheSiteAlarmsInRedElseItsTerminalsSummariesInYellowByLevel)
{
    tree->SetAlarmSummaryFlag(true);
    // The expected 2 are alarms 1 and 2. Alarm 3 differs by its level 5, alarm 4 by its state 3,
    // and alarm 5 belongs to a terminal in South.
    AddAlarm(1, 4, 6);
    AddAlarm(2, 7, 8, TAlarmItem::StateOldActive);
    AddAlarm(3, 4, 5);
    AddAlarm(4, 4, 7, 3);
    AddAlarm(5, 5, 7);
    bool red = false;
    EXPECT_EQ(north->ActiveAlarms(), 2);
    EXPECT_EQ(north->BadgeCount(red), 2);
    EXPECT_TRUE(red);
    EXPECT_EQ(south->ActiveAlarms(), 0) << "a site the user may not see counts nothing";
    EXPECT_GT(RedPixelsInRow(north), 10);
    north->Item->setExpanded(true);
    EXPECT_EQ(RedPixelsInRow(north), 0) << "an expanded site leaves the badge to its content";
    north->Item->setExpanded(false);

    // The summaries count only while the site has no active alarms of its own, so these go first.
    session->AlarmsClient->Clear();
    ASSERT_EQ(north->ActiveAlarms(), 0);
    // At level 10 only the first counts add up: 1 + 3 = 4. At level 20 the second ones join: 1 + 2
    // + 3 + 0 = 6. The nines of terminal 5 would stand out if South leaked in.
    for (auto [terminal, first, second] : {std::tuple{4, 1, 2}, {7, 3, 0}, {5, 9, 9}}) {
        TTerminalAlarmDataItem* summary = session->AlarmsClient->GetTerminalAlarms(terminal, true);
        summary->SubclassCounts.Counts[0] = first;
        summary->SubclassCounts.Counts[1] = second;
    }
    EXPECT_EQ(north->BadgeCount(red), 4);
    // The variable was still true from the earlier call, so this also proves that BadgeCount
    // writes false.
    EXPECT_FALSE(red);
    SetLevel(20);
    EXPECT_EQ(north->BadgeCount(red), 6);
    // The flag of a single terminal turns the badge red and leaves the count at 6.
    session->AlarmsClient->GetTerminalAlarms(7, true)->SubclassCounts.Flag = true;
    EXPECT_EQ(north->BadgeCount(red), 6);
    EXPECT_TRUE(red);
}

TEST_F(SiteNodes, TheFirstExpansionOpensTheFormsGroupOnlyOnce)
{
    TBaseNode* forms = north->Children->GetNode(0);
    ASSERT_EQ(forms->Kind, 20);
    TBaseNode* terminal = north->Children->GetNode(2);
    ASSERT_EQ(terminal->Kind, TNodeCanTerm::NodeKind);
    // Moves a terminal in front of the forms group, pushing it from index 0 to 1, so the expansion
    // must find the group by something other than first place.
    terminal->MoveNode(forms, TVuskTreeView::amInsert);
    ASSERT_EQ(north->Children->GetNode(1), forms);

    north->Item->setExpanded(true);
    EXPECT_TRUE(forms->Item->isExpanded());
    // The group is closed by hand before the site is, so a second automatic opening would show
    // after the site expands again.
    forms->Item->setExpanded(false);
    north->Item->setExpanded(false);
    north->Item->setExpanded(true);
    EXPECT_FALSE(forms->Item->isExpanded());
}

TEST_F(SiteNodes, SystemSetupNeedsAccessLevel30)
{
    QAction item;
    item.setProperty("Tag", 2032);
    // The same action goes through both levels: a new QAction is enabled, so 29 proves the
    // disabling and 30 the enabling again.
    for (auto [level, enabled] : {std::pair{29, false}, {30, true}}) {
        SetLevel(level);
        north->UpdateSystemSetup(&item);
        EXPECT_EQ(item.isEnabled(), enabled) << level;
    }
}

} // namespace

TEST_F(SiteNodes, HostGroupsBelowTheSitesFollowTheLanguage)
{
    std::vector<TBaseNode*> groups;
    for (int i = 0; i < north->Children->Count(); ++i)
        if (TBaseNode* child = north->Children->GetNode(i); child->Kind == 20 && child->CaptionTextID != 0)
            groups.push_back(child);
    // Without a group the loops below would check nothing and pass.
    ASSERT_FALSE(groups.empty());
    std::vector<QString> english;
    // Captions are copied, as the nodes themselves change with the language. The node pointers are
    // used again afterwards, so the switch must not recreate the nodes.
    for (TBaseNode* group : groups)
        english.push_back(group->Caption);
    ASSERT_TRUE(core->SetLanguage(1));
    NotifyEvent(0, 1, 1, 0);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i]->Caption, VuskCore->GetText(groups[i]->CaptionTextID));
        EXPECT_NE(groups[i]->Caption, english[i]) << "still in English";
    }
}
