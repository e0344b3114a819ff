#include "app/explorer/ExplorerSearches.h"
#include "app/core/VuskCore.h"
#include "gfx/ResourceImages.h"
#include "tests/app/RecordFixtures.h"

namespace {

class HostGroups : public RecordFixture {
protected:
    static std::vector<std::int32_t> ChildIDs(TBaseNode* node)
    {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < node->Children->Count(); ++i)
            ids.push_back(node->Children->GetNode(i)->ID);
        return ids;
    }
    static std::vector<int> Kinds(const TKindSet& set)
    {
        std::vector<int> kinds;
        for (int k = 0; k < 256; ++k)
            if (set.test(static_cast<std::size_t>(k)))
                kinds.push_back(k);
        return kinds;
    }
};

} // namespace

TEST_F(HostGroups, EachHostNumberHasItsSection)
{
    struct Case {
        std::int32_t number, kind;
        const char* caption;
        std::vector<int> creatable;
        std::uint32_t lowest, highest;
        const char* glyph;
        int glyphSize;
        std::int32_t state;
        bool properties;
    };
    const Case cases[] = {
        {80, 20, "System Forms", {}, 1000, 4999, "TREEVIEW_FOLDERGR_C", 20, 120, false},
        {100, 20, "User forms", {10, 12, 14}, 1000, 14999, "TREEVIEW_FOLDERGR_C", 20, 120, false},
        {105, 20, "Saved Forms", {}, 1000, 14999, "TREEVIEW_FOLDERGR_C", 20, 120, false},
        {120, 21, "Reports", {13}, 1000, 14999, "TREEVIEW_FOLDERGR_C", 20, 120, true},
        {999, 20, "Unplaced", {}, 0, 0, "TREEVIEW_CONNECT_L", 20, 20, false},
        {300, 9, "", {}, 0, 0, "TREEVIEW_FOLDERGR_C", 20, 120, false},
    };
    SetTables({});
    TNodeServer* node = StartServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        TNodeHost* host = AddHost(node, c.number);
        EXPECT_EQ(host->HostNumber(), c.number);
        EXPECT_EQ(host->ID, c.number);
        EXPECT_EQ(host->Kind, c.kind);
        EXPECT_EQ(host->Caption, c.caption);
        EXPECT_EQ(Kinds(host->CreatableKinds), c.creatable);
        EXPECT_EQ(host->LowestStructureID, c.lowest);
        EXPECT_EQ(host->HighestStructureID, c.highest);
        EXPECT_EQ(host->Image, GetResourceImage(QLatin1String(c.glyph), c.glyphSize, c.glyphSize));
        EXPECT_EQ(host->StateNumber, c.state);
        EXPECT_EQ(host->OnProperties.IsEmpty(), !c.properties);
    }
}

TEST_F(HostGroups, CreatableKindsFollowTheSession)
{
    SetTables({});
    TNodeServer* node = StartServer(1, 5); // level 5: no change right
    TNodeHost* user = AddHost(node, TNodeHost::UserForms);
    TNodeHost* reports = AddHost(node, TNodeHost::Reports);
    EXPECT_EQ(Kinds(user->CreatableKinds), (std::vector<int>{10, 12, 14})) << "kept without the change right";
    EXPECT_EQ(Kinds(reports->CreatableKinds), std::vector<int>{13});

    node->Session()->Terminals->Valid = false; // loading again: nothing may be made
    node->Notify(TNodeNodeBase::RightsChangedCode, node, 0, TBaseNode::ndDown);
    EXPECT_TRUE(user->CreatableKinds.none());
    EXPECT_TRUE(reports->CreatableKinds.none());

    node->Session()->Terminals->Valid = true;
    node->Notify(TNodeNodeBase::RightsChangedCode, node, 0, TBaseNode::ndDown);
    EXPECT_TRUE(user->CreatableKinds.none()) << "ready without the change right leaves the sets";
    node->Session()->Session->Level = node->Session()->Session->MaxLevel = 10;
    node->Notify(TNodeNodeBase::RightsChangedCode, node, 0, TBaseNode::ndDown);
    EXPECT_EQ(Kinds(user->CreatableKinds), (std::vector<int>{10, 12, 14}));
    EXPECT_EQ(Kinds(reports->CreatableKinds), std::vector<int>{13});

    // Arranging needs level 20.
    EXPECT_FALSE(user->CanDo(TBaseNode::actDrag));
    node->Session()->Session->Level = node->Session()->Session->MaxLevel = 20;
    EXPECT_TRUE(user->CanDo(TBaseNode::actDrag));
    EXPECT_TRUE(user->CanDo(TBaseNode::actCreate));
}

TEST_F(HostGroups, TheStoredStructureOrdersTheRecords)
{
    // Host 100 names 1003 first, 1001 twice, 20000 (out of bounds), text and an unknown ID;
    // 1004 is not named. Host 80 names 5000, beyond its bounds.
    SetTables({RecordNode(100, 0, 9, 100, 0, {"Structure=100,1003,1001,1001,20000,abc,,777,1002,1005"}),
               RecordNode(1001, 100, 12), RecordNode(1002, 100, 10), RecordNode(1003, 100, 12),
               RecordNode(1004, 100, 10), RecordNode(1005, 1001, 10), RecordNode(20000, 100, 10),
               RecordNode(80, 0, 9, 80, 0, {"Structure=80,5000,1006"}), RecordNode(5000, 80, 10),
               RecordNode(1006, 80, 10)});
    TNodeServer* node = StartServer();
    auto* user = new TNodeHost(node);
    user->SetParent(node);
    user->SetHostNumber(TNodeHost::UserForms);
    tree->AddNode(node->Children.get(), user);
    auto* system = new TNodeHost(node);
    system->SetParent(node);
    system->SetHostNumber(TNodeHost::SystemForms);
    tree->AddNode(node->Children.get(), system);
    TPendingRecords pending(*node->Session()->Tables->Nodes);
    user->LoadStructure(pending);
    system->LoadStructure(pending);

    EXPECT_EQ(ChildIDs(user), (std::vector<std::int32_t>{1003, 1001, 1002}));
    EXPECT_EQ(ChildIDs(NodeOfID(user, 1001)), std::vector<std::int32_t>{1005});
    EXPECT_EQ(ChildIDs(system), std::vector<std::int32_t>{1006});
    std::vector<std::int32_t> left;
    for (TNodeRecord* record : pending.Remaining())
        left.push_back(record->ID);
    EXPECT_EQ(left, (std::vector<std::int32_t>{1004, 20000, 5000}));
    EXPECT_EQ(user->HostRecordID, 100);
    EXPECT_EQ(system->HostRecordID, 80);

    // A move below the host stores the new order; host 80 keeps no record of its own to save.
    const std::size_t writes = server.ReceivedWith('t', 6).size();
    NodeOfID(user, 1002)->MoveNode(NodeOfID(user, 1003), TVuskTreeView::amInsert);
    user->Notify(TBaseNode::ncStructure, user, 0, TBaseNode::ndUp);
    ASSERT_TRUE(PumpUntil([&] { return ServerProperty(100, "Structure") == "100,1002,1003,1001,1005"; }, 3000))
        << ServerProperty(100, "Structure").toStdString();
    system->Notify(TBaseNode::ncStructure, system, 0, TBaseNode::ndUp);
    PumpFor(50);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), writes + 1);
    EXPECT_EQ(system->EnsureRecord(), nullptr);
}

TEST_F(HostGroups, AHostWithoutRecordMakesOneWhenItIsStored)
{
    SetTables({RecordNode(2, 0, 8)});
    TNodeServer* node = StartServer();
    TNodeHost* reports = AddHost(node, TNodeHost::Reports);
    EXPECT_EQ(reports->HostRecordID, 0);
    EXPECT_EQ(reports->Notify(TNodeNodeBase::IsStoredCode, reports, 0, 0), 1);
    EXPECT_EQ(reports->HostRecordID, 120);
    TNodeRecord* record = node->Session()->Tables->Nodes->FindByID(120);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Kind, 9);
    EXPECT_EQ(record->RefID, 120u);
    EXPECT_EQ(record->ParentID, 0u);

    // A refused post leaves no record; the next attempt tries again.
    TNodeHost* user = AddHost(node, TNodeHost::UserForms);
    tables.Refuse(5);
    EXPECT_EQ(user->EnsureRecord(), nullptr);
    EXPECT_EQ(user->HostRecordID, 0);
    EXPECT_NE(user->EnsureRecord(), nullptr);
    EXPECT_EQ(user->HostRecordID, 100);
}

TEST_F(HostGroups, EmptySavedFormsAndUnplacedSectionsGo)
{
    SetTables({RecordNode(105, 0, 9, 105), RecordNode(1001, 105, 10)});
    TNodeServer* node = StartServer();
    TNodeHost* saved = AddHost(node, TNodeHost::SavedForms);
    TNodeHost* unplaced = AddHost(node, TNodeHost::Unplaced);
    TNodeHost* user = AddHost(node, TNodeHost::UserForms);
    TNodeHost::RemoveIfEmpty(user);
    TNodeHost::RemoveIfEmpty(unplaced);
    EXPECT_EQ(ChildIDs(node), (std::vector<std::int32_t>{105, 100}));
    PlaceRecords(saved);
    TNodeHost::RemoveIfEmpty(saved);
    EXPECT_EQ(ChildIDs(node), (std::vector<std::int32_t>{105, 100}));
    saved->Children->ClearNodes();
    TNodeHost::RemoveIfEmpty(saved);
    EXPECT_EQ(ChildIDs(node), std::vector<std::int32_t>{100});
}

TEST_F(HostGroups, AclIdsAndPropertiesOfTheReportsHost)
{
    SetTables({RecordNode(120, 0, 9, 120, 4040)}, {},
              {AclNode(1, 4040, 'U', UserID, 5), AclNode(2, 2000000021, 'U', 99, 1)});
    tables.SetRecords(TUserGroupsList::UserGroupsTableID,
                      {GroupNode(5, QStringLiteral("U7,")), GroupNode(2000000021, QStringLiteral("U7,"))});
    TNodeServer* node = StartServer();
    TNodeHost* reports = AddHost(node, TNodeHost::Reports);
    EXPECT_TRUE(reports->IsVisible());
    EXPECT_EQ(reports->ShowAclId(), 4040);
    EXPECT_TRUE(reports->CanDo(TBaseNode::actProperties));
    EXPECT_TRUE(reports->CanDo(TBaseNode::actShowAclId)) << "the user is in the AclId viewers' group";

    tables.SetRecords(TUserGroupsList::UserGroupsTableID, {GroupNode(5, QStringLiteral("U7,"))});
    StopServer(node);
    node = StartServer();
    reports = AddHost(node, TNodeHost::Reports);
    EXPECT_FALSE(reports->CanDo(TBaseNode::actShowAclId));
}
