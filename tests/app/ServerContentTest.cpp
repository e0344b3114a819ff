#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeNodeBase.h"
#include "app/explorer/NodeSite.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "tests/app/ContentFixtures.h"

namespace {

class ServerContent : public ContentFixture {
protected:
    // Every node below the server, depth first.
    std::vector<TBaseNode*> Nodes() const
    {
        std::vector<TBaseNode*> nodes;
        std::function<void(TBaseNode*)> walk = [&](TBaseNode* node) {
            for (int i = 0; i < node->Children->Count(); ++i) {
                nodes.push_back(node->Children->GetNode(i));
                walk(node->Children->GetNode(i));
            }
        };
        walk(server);
        return nodes;
    }
    TVuskClientCanTerminals& Replica() { return *TVuskClientCanTerminals::Of(session); }
};

// The user-forms group stores its order, naming one ID twice, one below its bounds and one that no
// record has; children come before their parents in the list.
std::vector<fake::TreeNode> OneSiteRecords()
{
    return {NodesRecord(100, 0, 9, "", "\"Structure=100,1002,500,1001,1002,77777\"", 100),
            NodesRecord(1003, 1002, 10, "Inner"), NodesRecord(1001, 100, 10, "First"),
            NodesRecord(1002, 100, 12, "Folder"), NodesRecord(500, 100, 10, "Low"),
            NodesRecord(1201, 120, 13, "Report"), NodesRecord(1301, 1302, 10, "Deep"),
            NodesRecord(1302, 1303, 12, "Middle"), NodesRecord(1303, 120, 12, "Top"),
            NodesRecord(1500, 4242, 10, "Lost"), NodesRecord(1501, 4242, 20, "Odd kind")};
}

TEST_F(ServerContent, OneSitePlacesRecordsInStoredOrderByParentAndLeftoversAside)
{
    ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")}, OneSiteRecords(), {{4, "Four"}, {5, "Five"}}));
    ASSERT_TRUE(PumpUntil([&] { return Replica().Count() == 2 && server->Children->Count() == 5; }, 3000))
        << Outline(server);
    EXPECT_EQ(Outline(server), "20:100(12:1002(10:1003) 10:1001 10:500) 21:120(13:1201 12:1303(12:1302(10:1301))) "
                               "20:999(10:1500) 50:4 50:5");
    EXPECT_EQ(server->Children->GetNode(1)->Caption, "Reports");
    EXPECT_EQ(FindNodeByData<TNodeNodeBase>(server, 1003)->Caption, "Inner");

    // Built again from unchanged tables, the tree keeps every node where it is.
    const std::vector<TBaseNode*> before = Nodes();
    builder.RebuildContent(*server);
    builder.SyncTerminalNodes(*server);
    EXPECT_EQ(Nodes(), before);

    // System Forms go first; a group is made once.
    TNodeHost* system = server->GetHostGroup(TNodeHost::SystemForms, 1);
    EXPECT_EQ(server->Children->GetNode(0), system);
    EXPECT_EQ(server->GetHostGroup(TNodeHost::SystemForms, 1), system);
    EXPECT_EQ(system->Kind, 20);

    // The lost form's parent arrives: the form leaves the group of unplaced entries, which goes.
    std::vector<fake::TreeNode> records = OneSiteRecords();
    records.push_back(NodesRecord(4242, 100, 12, "Found"));
    fake.Send(fake::FakeTables::Content(0, TNodesList::NodesTableID, 0, 0, records));
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Nodes->FindByID(4242) != nullptr; }, 3000));
    PumpFor(50);
    EXPECT_EQ(Outline(server), "20:80 20:100(12:1002(10:1003) 10:1001 10:500 12:4242(10:1500)) "
                               "21:120(13:1201 12:1303(12:1302(10:1301))) 50:4 50:5");
}

TEST_F(ServerContent, SitesHoldTheirGroupsAndTerminalsUntilFewerThanTwoRemain)
{
    ASSERT_TRUE(Connect({SitesRecord(2, 0, "North"), SitesRecord(3, 0, "South"), SitesRecord(4, 0, "East")},
                        {NodesRecord(3100, 3, 9, "", "\"Structure=3100,3001\"", 100), NodesRecord(3001, 3100, 10, "S"),
                         NodesRecord(2001, 100, 10, "N"), NodesRecord(1600, 105, 10, "Saved")},
                        {{4, "Four"}, {5, "Five"}}));
    ASSERT_TRUE(PumpUntil([&] { return Replica().Count() == 2; }, 3000));
    // The terminals' sites come with their device data.
    for (auto [terminal, site] : {std::pair{4, 2}, {5, 3}}) {
        auto* data = static_cast<TTerminalDeviceData*>(Replica().FindByID(DeviceKey(terminal, TerminalAddress)));
        data->Tag8Value = static_cast<std::uint32_t>(site);
        data->Changed();
    }
    EXPECT_EQ(Outline(server), "8:2(20:100(10:2001) 21:120 50:4) 8:3(20:3100(10:3001) 21:120 50:5) "
                               "8:4(20:100 21:120) 20:105(10:1600)");
    for (auto [index, name] : {std::pair{0, "North"}, {1, "South"}, {2, "East"}})
        EXPECT_EQ(server->Children->GetNode(index)->Caption, name);

    // A new terminal of a site appears below it; a terminal that leaves loses its node.
    TTerminalDeviceData* six = AddTerminal(Replica(), 6);
    six->Tag8Value = 4;
    six->Changed();
    Replica().Delete(Replica().IndexOf(Replica().FindByID(DeviceKey(4, TerminalAddress))));
    EXPECT_EQ(Outline(server), "8:2(20:100(10:2001) 21:120) 8:3(20:3100(10:3001) 21:120 50:5) "
                               "8:4(20:100 21:120 50:6) 20:105(10:1600)");

    // Down to one site: the site nodes go with what they hold, the content hangs below the server,
    // where the record of a site's own group is not found: its entries are unplaced.
    fake.Send(fake::FakeTables::Content(0, TSitesList::SitesTableID, 0, 0, {SitesRecord(3, 0, "South")}));
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Sites->Count() == 1; }, 3000));
    PumpFor(50);
    EXPECT_EQ(Outline(server), "20:105(10:1600) 20:100(10:2001) 21:120 20:999(10:3001) 50:5 50:6");
}

} // namespace
