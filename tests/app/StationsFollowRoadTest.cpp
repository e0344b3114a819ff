// Two administrators' stations on the multi-station demo at once. What one stores, the other
// shows within seconds without a new login: a user renamed, a group or a site deleted, a site
// renamed, in the user manager and in the explorer. A post of a row that the other station changed
// or deleted since the edit began is told and stores nothing, so no station undoes another's
// change unseen, and a write of a record the demo no longer holds is refused.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/PopupMessages.h"
#include "app/explorer/NodeSite.h"
#include "app/explorer/NodeHost.h"
#include "client/ClientCore.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "demo/plant/DemoStations.h"
#include "platform/sys/ErrorMessage.h"
#include "users/FormUserMgr.h"
#include "users/GroupsInfoList.h"
#include "users/UserFormCodes.h"
#include "users/UsersInfoList.h"

#include <optional>

namespace {

constexpr std::int32_t ServiceID = 12;
constexpr std::int32_t KasbeheerID = 1;
constexpr std::int32_t NorthSite = 2;
constexpr std::int32_t SouthSite = 3;
constexpr std::int32_t RecordNotFoundTextID = 139702;

class StationsFollowRoad : public OperatorRoad {
protected:
    void SetUp() override
    {
        OperatorRoad::SetUp();
        stationPort = stations.Port();
    }
    void TearDown() override
    {
        managers.clear(); // before the sessions they show
        delete PopupStrip();
        OperatorRoad::TearDown();
    }
    // The administrator logged in at both stations.
    void TwoStationsLoggedIn()
    {
        a = LoggedInAtTheExplorer(TypeAdminAndLogIn);
        ASSERT_NE(a, nullptr);
        b = AddServerNode(2);
        b->Session()->Port = stations.Port();
        b->Session()->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        b->Session()->ShutdownWaitMs = 1000;
        AnswerLogins(TypeAdminAndLogIn);
        b->Session()->SetOnline(true);
        ASSERT_TRUE(PumpUntil([&] { return a->Session()->IsReady() && b->Session()->IsReady(); }, 8000))
            << "both stations' sessions ready";
        answering.stop();
        ASSERT_EQ(stations.OpenLinks(), 2);
    }
    // The administrator logged in at both stations, each with its user manager open.
    void TwoStationsWithTheirUserManagers()
    {
        ASSERT_NO_FATAL_FAILURE(TwoStationsLoggedIn());
        for (TNodeServer* node : {a, b}) {
            node->Session()->Tables->Users->Open();
            node->Session()->Tables->UserGroups->Open();
            auto* manager = new TfrmUserMgr(nullptr);
            managers.emplace_back(manager);
            manager->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(node->Session()), 0);
            manager->setParent(nullptr, Qt::Window);
            manager->resize(1118, 482);
            manager->show();
            // Two stations share one process here: a grid of one would lose the focus to the
            // other's window, and a grid that loses it posts its row.
            for (QWidget* grid : {static_cast<QWidget*>(manager->grdUsers), static_cast<QWidget*>(manager->grdGroups)}) {
                grid->setFocusPolicy(Qt::NoFocus);
                grid->clearFocus();
            }
        }
        ASSERT_TRUE(PumpUntil([&] {
            return Manager(a)->FUsersInfo->Count() == 3 && Manager(b)->FUsersInfo->Count() == 3 &&
                   Manager(a)->FGroupsInfo->Count() == 1 && Manager(b)->FGroupsInfo->Count() == 1;
        }, 5000)) << "both user managers listing the demo's users and Kasbeheer";
    }
    // A write of station A, whose wait for the demo's answer disables A's own window only: here
    // both stations share one, and a grid of B that lost the focus to A's wait would post its row.
    static bool AWrites(const std::function<bool()>& write)
    {
        const sys::ModalWait::FormHook hook = sys::ModalWait::SetFormHook({});
        const bool written = write();
        sys::ModalWait::SetFormHook(hook);
        return written;
    }
    TfrmUserMgr* Manager(TNodeServer* node) const { return managers[node == a ? 0 : 1].get(); }
    // The user's row in the station's users grid, made current and put into edit: his working copy.
    TUserRecord* EditUser(TNodeServer* node, std::int32_t id)
    {
        TUsersInfoList& rows = *Manager(node)->FUsersInfo;
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.GetRow(i)->User->ID == id) {
                Manager(node)->grdUsers->SetRow(i + Manager(node)->grdUsers->FixedRows());
                Manager(node)->grdUsers->SetEditState(TUsersInfoList::EditExisting);
                return rows.GetRow(i)->User;
            }
        return nullptr;
    }
    TUserGroupRecord* EditGroup(TNodeServer* node, std::int32_t id)
    {
        TGroupsInfoList& rows = *Manager(node)->FGroupsInfo;
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.GetRow(i)->Group->ID == id) {
                Manager(node)->grdGroups->SetRow(i + Manager(node)->grdGroups->FixedRows());
                Manager(node)->grdGroups->SetEditState(TGroupsInfoList::EditExisting);
                return rows.GetRow(i)->Group;
            }
        return nullptr;
    }
    // The row changed and left, as the grid posts it.
    static void LeaveRow(TVuskDrawGrid* grid)
    {
        grid->SetRowModified(true);
        grid->CheckBrowseMode();
    }
    // The user's text child `child` as the demo holds it.
    QString DemoUserText(std::int32_t id, std::uint16_t child)
    {
        for (const fake::TreeNode& record : stations.Plant().SharedTables()->Records(TUsersList::UsersTableID))
            if (fake::U32At(record.payload, 0) == static_cast<std::uint32_t>(id))
                for (const fake::TreeNode& c : record.children)
                    if (c.id == child)
                        return QString::fromUtf8(c.payload);
        return {};
    }
    bool DemoHoldsGroup(std::int32_t id)
    {
        for (const fake::TreeNode& record : stations.Plant().SharedTables()->Records(TUserGroupsList::UserGroupsTableID))
            if (fake::U32At(record.payload, 0) == static_cast<std::uint32_t>(id))
                return true;
        return false;
    }
    static bool Told(std::int32_t textID, const QString& name)
    {
        return PopupStrip() && PopupStrip()->FindMessage(CoreText(textID).arg(name));
    }
    // The captions of the site nodes below the station's server node, and whether the terminal of
    // that name hangs below its server node, directly or in a site.
    static QStringList SiteCaptions(TNodeServer* node)
    {
        QStringList captions;
        for (int i = 0; i < node->Children->Count(); ++i)
            if (auto* site = dynamic_cast<TNodeSite*>(node->Children->GetNode(i)))
                captions << site->Caption;
        return captions;
    }
    // Whether the terminal hangs directly below the server node (the tree shows it where the open
    // view asks for terminals).
    static bool HoldsTerminal(TNodeServer* node, const QString& name)
    {
        TBaseNode* found = FindNodeMatching(node, [&](TBaseNode* n) {
            auto* terminal = dynamic_cast<TNodeCanTerm*>(n);
            return terminal && terminal->TerminalEntry && terminal->TerminalEntry->GetData() &&
                   terminal->TerminalEntry->GetData()->Name == name;
        });
        return found && found->Parent == node;
    }
    // Whether the node has an item in the tree, as the operator sees it.
    static bool Shown(TBaseNode* node) { return node && node->GetTreeNode() && !node->GetTreeNode()->isHidden(); }

    fake::DemoStations stations;
    TNodeServer* a = nullptr;
    TNodeServer* b = nullptr;
    std::vector<std::unique_ptr<TfrmUserMgr>> managers;
};

} // namespace

// A renames service; B's grid shows the new name within seconds, and B's e-mail address goes
// with it: both stay. B's next edit, begun before A renames service again, is told when B leaves
// the row and stores nothing, so A's rename and B's first address stay. An address B clears is
// cleared at A.
TEST_F(StationsFollowRoad, AUserChangedAtOneStationIsShownAtTheOtherAndNotUndone)
{
    ASSERT_NO_FATAL_FAILURE(TwoStationsWithTheirUserManagers());
    EditUser(a, ServiceID)->SetName(QStringLiteral("Ruud A"));
    LeaveRow(Manager(a)->grdUsers);
    ASSERT_EQ(DemoUserText(ServiceID, 2), QStringLiteral("Ruud A"));
    const auto bShows = [&](const QString& name) {
        return PumpUntil([&] {
            TUserRecord* user = b->Session()->Tables->Users->FindByID(ServiceID);
            return user && user->Name == name && Manager(b)->grdUsers->EditState() == 0;
        }, 3000);
    };
    ASSERT_TRUE(bShows(QStringLiteral("Ruud A"))) << "station B told of the rename";

    EditUser(b, ServiceID)->SetEmail(QStringLiteral("b@example.org"));
    LeaveRow(Manager(b)->grdUsers);
    EXPECT_EQ(DemoUserText(ServiceID, 2), QStringLiteral("Ruud A"));
    EXPECT_EQ(DemoUserText(ServiceID, 4), QStringLiteral("b@example.org"));
    EXPECT_TRUE(PumpUntil([&] {
        return a->Session()->Tables->Users->FindByID(ServiceID)->Email == QStringLiteral("b@example.org");
    }, 3000)) << "station A told of the e-mail address";

    // B begins an edit; A renames service meanwhile; B leaves the row.
    EditUser(b, ServiceID)->SetEmail(QStringLiteral("c@example.org"));
    EditUser(a, ServiceID)->SetName(QStringLiteral("Ruud B"));
    LeaveRow(Manager(a)->grdUsers);
    ASSERT_TRUE(PumpUntil([&] { return b->Session()->Tables->Users->FindByID(ServiceID)->Name == QStringLiteral("Ruud B"); },
                          3000));
    EXPECT_EQ(Manager(b)->grdUsers->EditState(), TUsersInfoList::EditExisting) << "B's edit ended by A's rename";
    LeaveRow(Manager(b)->grdUsers);
    EXPECT_TRUE(Told(UserChangedElsewhereTextID, QStringLiteral("Ruud B")));
    PumpFor(100);
    EXPECT_EQ(DemoUserText(ServiceID, 2), QStringLiteral("Ruud B"));
    EXPECT_EQ(DemoUserText(ServiceID, 4), QStringLiteral("b@example.org"));
    EXPECT_TRUE(bShows(QStringLiteral("Ruud B")));

    // B clears the address: A's copy, which holds one, is cleared too (a kept copy shows no
    // address the demo no longer holds, also after the demo started anew).
    EditUser(b, ServiceID)->SetEmail(QString());
    LeaveRow(Manager(b)->grdUsers);
    EXPECT_TRUE(DemoUserText(ServiceID, 4).isEmpty());
    EXPECT_TRUE(PumpUntil([&] { return a->Session()->Tables->Users->FindByID(ServiceID)->Email.isEmpty(); }, 3000))
        << "station A still shows the address";
}

// B types an e-mail address into service's cell, its editor still open, when A renames service:
// B's typing stays until B leaves the row; the post is told and stores nothing, and A's name stays.
TEST_F(StationsFollowRoad, AUserRenamedWhileTheOtherStationTypesIntoHisCellIsToldWhenItLeavesTheRow)
{
    ASSERT_NO_FATAL_FAILURE(TwoStationsLoggedIn());
    TVuskClient* session = b->Session();
    // Gebruikersbeheer of B's server node, in the main window as the administrator opens it.
    b->ShowUserManager(nullptr);
    TfrmUserMgr* manager = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if (auto* found = dynamic_cast<TfrmUserMgr*>(window->widget()); found && found->isVisible())
                manager = found;
        return manager && manager->FUsersInfo->Count() == 3 && !session->Tables->Users->AwaitingContent &&
               !session->Tables->UserGroups->AwaitingContent;
    }, 5000)) << "B's user manager listing the demo's users as read afresh";
    PumpFor(50);
    TVuskDrawGrid* grid = manager->grdUsers;
    TUsersInfoList& rows = *manager->FUsersInfo;
    const auto rowOf = [&](const auto& pick) {
        for (int i = 0; i < rows.Count(); ++i)
            if (pick(*rows.GetRow(i)->User))
                return i + grid->FixedRows();
        return -1;
    };
    const auto service = [](const TUserRecord& user) { return user.ID == ServiceID; };
    const auto another = [](const TUserRecord& user) { return user.ID != ServiceID; };
    const auto clickEmail = [&](const auto& pick) {
        ClickMiddleOf(grid->viewport(), grid->CellRect(grid->IndexOfVisibleColumnId(3), rowOf(pick)));
    };
    clickEmail(another);
    clickEmail(service);
    clickEmail(service);
    ASSERT_TRUE(grid->EditorMode()) << "a click on the picked cell opens its editor";
    Type(grid->GetInplaceEditor(), QStringLiteral("b@example.org"));
    PumpFor(50);
    ASSERT_TRUE(grid->EditorMode() && grid->EditState() == 0) << "the editor open on a row not yet in edit";

    TUsersList& aUsers = *a->Session()->Tables->Users;
    aUsers.FindByID(ServiceID)->SetName(QStringLiteral("Ruud A"));
    ASSERT_TRUE(AWrites([&] { return aUsers.UpdateRecord(aUsers.FindByID(ServiceID)); }));
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Users->FindByID(ServiceID)->Name == QStringLiteral("Ruud A"); },
                          3000))
        << "station B told of the rename";
    PumpFor(50);
    EXPECT_TRUE(grid->EditorMode()) << "B's editor closed";
    EXPECT_EQ(grid->GetInplaceEditor()->text(), QStringLiteral("b@example.org"));

    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(grid->GetInplaceEditor(), &enter);
    }
    clickEmail(another);
    EXPECT_TRUE(Told(UserChangedElsewhereTextID, QStringLiteral("Ruud A")));
    PumpFor(100);
    EXPECT_EQ(DemoUserText(ServiceID, 2), QStringLiteral("Ruud A"));
    EXPECT_TRUE(DemoUserText(ServiceID, 4).isEmpty()) << "B's address stored over A's rename";
}

// B is editing Kasbeheer when A deletes it: B's groups grid loses it within seconds, B is told when
// it leaves the row, and the group stays deleted. A write of the group that is gone is refused
// by the demo as a server refuses it.
TEST_F(StationsFollowRoad, AGroupDeletedAtOneStationStaysDeletedAndTheEditingStationIsTold)
{
    ASSERT_NO_FATAL_FAILURE(TwoStationsWithTheirUserManagers());
    EditGroup(b, KasbeheerID)->Remark = QStringLiteral("opmerking van B");
    TUserGroupsList& aGroups = *a->Session()->Tables->UserGroups;
    ASSERT_TRUE(aGroups.DeleteGroup(aGroups.FindByID(KasbeheerID)));
    ASSERT_FALSE(DemoHoldsGroup(KasbeheerID));
    TUserGroupsList& bGroups = *b->Session()->Tables->UserGroups;
    ASSERT_TRUE(PumpUntil([&] { return !bGroups.FindByID(KasbeheerID); }, 3000)) << "station B told of the delete";

    LeaveRow(Manager(b)->grdGroups);
    EXPECT_TRUE(Told(GroupGoneElsewhereTextID, QStringLiteral("Kasbeheer")));
    EXPECT_TRUE(PumpUntil([&] { return Manager(b)->FGroupsInfo->Count() == 0; }, 3000)) << "B's grid without Kasbeheer";
    PumpFor(100);
    EXPECT_FALSE(DemoHoldsGroup(KasbeheerID));

    // The group as B held it, posted by its list all the same: the demo says the record is gone.
    QStringList asked;
    const sys::ErrorMessageHandler before = sys::SetErrorMessageHandler([&](const QString& text) { asked << text; });
    TUserGroupRecord stale(&bGroups);
    stale.ID = KasbeheerID;
    stale.Name = QStringLiteral("Kasbeheer");
    EXPECT_FALSE(bGroups.UpdateRecord(&stale));
    sys::SetErrorMessageHandler(before);
    EXPECT_EQ(asked, QStringList{ClientText(RecordNotFoundTextID)}) << "*Action failed, Record not found!";
    EXPECT_FALSE(DemoHoldsGroup(KasbeheerID));
}

// A renames Noord and deletes Zuid. The other station's explorer follows within seconds without a
// new login, and both keep Noord's content: with one site left no site node stands between the
// server and its forms and terminals.
TEST_F(StationsFollowRoad, ASiteRenamedOrDeletedAtOneStationIsFollowedByBothExplorers)
{
    ASSERT_NO_FATAL_FAILURE(TwoStationsWithTheirUserManagers());
    for (TNodeServer* node : {a, b})
        ASSERT_TRUE(PumpUntil([&] {
            return SiteCaptions(node) == QStringList{QStringLiteral("Noord"), QStringLiteral("Zuid")};
        }, 5000)) << "the station's explorer with both sites: " << SiteCaptions(node).join(QLatin1Char('|')).toStdString();
    TSitesList& aSites = *a->Session()->Tables->Sites;
    auto* north = static_cast<TSiteRecord*>(aSites.FindByID(NorthSite));
    north->SetName(QStringLiteral("Noord A"));
    ASSERT_TRUE(aSites.UpdateRecord(north));
    EXPECT_TRUE(PumpUntil([&] {
        return SiteCaptions(b) == QStringList{QStringLiteral("Noord A"), QStringLiteral("Zuid")};
    }, 3000)) << SiteCaptions(b).join(QLatin1Char('|')).toStdString();

    ASSERT_TRUE(aSites.DeleteRecord(aSites.FindByID(SouthSite)));
    for (TNodeServer* node : {a, b}) {
        SCOPED_TRACE(node == a ? "the deleting station" : "the other station");
        EXPECT_TRUE(PumpUntil([&] { return node->Session()->Tables->Sites->Count() == 1 && SiteCaptions(node).isEmpty(); },
                              3000))
            << SiteCaptions(node).join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(HoldsTerminal(node, QStringLiteral("Kas 1 klimaat")));
        EXPECT_TRUE(HoldsTerminal(node, QStringLiteral("Ketelhuis"))) << "a terminal of the deleted site";
        EXPECT_TRUE(Shown(node->GetHostGroup(TNodeHost::UserForms, NorthSite))) << "Noord's forms";
    }
}

namespace {

// Where station B's edit of a site's name stands when the other station's change arrives: the
// name typed into the cell's open editor, or stored into the row by Enter with the row in edit.
enum class EditRoad { TypedInTheEditor, StoredInTheRow };

constexpr std::int32_t RowChangedElsewhereTextID = 28781;
constexpr std::int32_t RowGoneElsewhereTextID = 28782;

class StationsFollowSystemTables : public StationsFollowRoad, public ::testing::WithParamInterface<EditRoad> {
protected:
    // Both stations logged in, B with the Sites page of its system tables open as the engineer
    // reaches it.
    void SitesOpenAtB()
    {
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmSystemSetup2::ViewID))
            standIns.emplace_back(TfrmSystemSetup2::ViewID, entry->ViewClass);
        RegisterSystemSetupView();
        ASSERT_NO_FATAL_FAILURE(TwoStationsLoggedIn());
        TVuskClient* session = b->Session();
        ASSERT_TRUE(PumpUntil([&] {
            return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid;
        }, 8000)) << "B's explorer with its sites and terminals";
        PumpFor(50);
        page = SitesOfTheSetupWindow(b);
        ASSERT_NE(page, nullptr) << "B's system tables listing the demo's two sites";
    }
    // B picks the site's name coming from the other row, opens its editor with a second click and
    // types `name` over it; on the road that stores it, Enter closes the editor and the row stays
    // in edit.
    void BTypes(const QString& site, const QString& from, const QString& name)
    {
        TVuskDrawGrid* grid = page->grdSites;
        ASSERT_NO_FATAL_FAILURE(ClickName(page, from));
        ASSERT_NO_FATAL_FAILURE(ClickName(page, site));
        ASSERT_NO_FATAL_FAILURE(ClickName(page, site));
        ASSERT_TRUE(grid->EditorMode()) << "a click on the picked cell opens its editor";
        ASSERT_EQ(grid->GetInplaceEditor()->text(), site);
        Type(grid->GetInplaceEditor(), name);
        ASSERT_EQ(grid->GetInplaceEditor()->text(), name);
        if (GetParam() == EditRoad::StoredInTheRow) {
            PressEnter(grid);
            ASSERT_FALSE(grid->EditorMode());
            ASSERT_EQ(grid->EditState(), TSystemTableInfoList::EditExisting) << "the row in edit";
        }
    }
    // What B typed is still there: in the open editor, or in the row in edit.
    void BStillHolds(const QString& name)
    {
        TVuskDrawGrid* grid = page->grdSites;
        if (GetParam() == EditRoad::TypedInTheEditor) {
            EXPECT_TRUE(grid->EditorMode() && grid->GetInplaceEditor()->isVisible()) << "B's editor closed";
            EXPECT_EQ(grid->GetInplaceEditor()->text(), name);
        } else {
            EXPECT_EQ(grid->EditState(), TSystemTableInfoList::EditExisting) << "B's edit ended";
            EXPECT_GE(SiteRow(page, name), grid->FixedRows()) << "B's typing gone from the row";
        }
    }
    // Enter, when the editor is still open, then a click on the other row's name: the grid posts
    // the row it leaves.
    void BLeavesTheRowFor(const QString& other)
    {
        TVuskDrawGrid* grid = page->grdSites;
        if (grid->EditorMode())
            PressEnter(grid);
        ClickMiddleOf(grid->viewport(), grid->CellRect(grid->IndexOfVisibleColumnId(2), SiteRow(page, other)));
    }
    static void PressEnter(TVuskDrawGrid* grid)
    {
        QWidget* keys = grid->EditorMode() ? static_cast<QWidget*>(grid->GetInplaceEditor()) : grid;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(keys, &event);
        }
    }
    // The site's name as the demo holds it; none when it holds no such site.
    std::optional<QString> DemoSiteName(std::int32_t id)
    {
        for (const fake::TreeNode& record : stations.Plant().SharedTables()->Records(TSitesList::SitesTableID))
            if (fake::U32At(record.payload, 0) == static_cast<std::uint32_t>(id))
                for (const fake::TreeNode& c : record.children)
                    if (c.id == 1)
                        return QString::fromUtf8(c.payload);
        return std::nullopt;
    }
    static bool ToldOfRow(std::int32_t textID, std::int32_t id, const QString& name)
    {
        return PopupStrip() &&
               PopupStrip()->FindMessage(CoreText(textID).arg(QStringLiteral("%1 \"%2\"").arg(id).arg(name),
                                                              QStringLiteral("Sites")));
    }
    // B's grid shows just these names, with no edit open.
    bool BShows(const QStringList& names)
    {
        return PumpUntil([&] {
            QStringList shown;
            for (int i = 0; i < page->SitesList->Count(); ++i)
                shown << static_cast<TSiteRecord*>(page->SitesList->CellAt(i)->Record)->Name;
            return shown == names && page->grdSites->EditState() == 0 && !page->grdSites->EditorMode();
        }, 3000);
    }
    // A renames the site through its own table.
    void ARenames(std::int32_t id, const QString& name)
    {
        TSitesList& aSites = *a->Session()->Tables->Sites;
        auto* site = static_cast<TSiteRecord*>(aSites.FindByID(id));
        ASSERT_NE(site, nullptr);
        site->SetName(name);
        ASSERT_TRUE(AWrites([&] { return aSites.UpdateRecord(site); }));
        ASSERT_TRUE(PumpUntil([&] {
            auto* at = static_cast<TSiteRecord*>(b->Session()->Tables->Sites->FindByID(id));
            return at && at->Name == name;
        }, 3000)) << "station B told of the rename";
    }

    TfrmSystemTables* page = nullptr;
};

} // namespace

// B is editing Noord's name when A renames it: B's typing stays until B posts; the post is told,
// stores nothing, and B's row shows A's name. B's next edit, with nobody else's change between,
// is stored and followed by A and by B's own explorer.
TEST_P(StationsFollowSystemTables, ASiteRenamedAtOneStationIsNotUndoneByTheOthersEdit)
{
    ASSERT_NO_FATAL_FAILURE(SitesOpenAtB());
    ASSERT_NO_FATAL_FAILURE(BTypes(QStringLiteral("Noord"), QStringLiteral("Zuid"), QStringLiteral("Noord B")));
    ASSERT_NO_FATAL_FAILURE(ARenames(NorthSite, QStringLiteral("Noord A")));
    PumpFor(50);
    BStillHolds(QStringLiteral("Noord B"));
    BLeavesTheRowFor(QStringLiteral("Zuid"));
    EXPECT_TRUE(ToldOfRow(RowChangedElsewhereTextID, NorthSite, QStringLiteral("Noord A")));
    EXPECT_TRUE(BShows({QStringLiteral("Noord A"), QStringLiteral("Zuid")}));
    PumpFor(100);
    EXPECT_EQ(DemoSiteName(NorthSite), QStringLiteral("Noord A")) << "A's rename undone";

    ASSERT_NO_FATAL_FAILURE(BTypes(QStringLiteral("Noord A"), QStringLiteral("Zuid"), QStringLiteral("Noord B")));
    BLeavesTheRowFor(QStringLiteral("Zuid"));
    EXPECT_TRUE(BShows({QStringLiteral("Noord B"), QStringLiteral("Zuid")}));
    EXPECT_EQ(DemoSiteName(NorthSite), QStringLiteral("Noord B"));
    EXPECT_FALSE(ToldOfRow(RowChangedElsewhereTextID, NorthSite, QStringLiteral("Noord B")));
    EXPECT_TRUE(PumpUntil([&] { return SiteCaptions(b) == QStringList{QStringLiteral("Noord B"), QStringLiteral("Zuid")}; },
                          3000))
        << "B's explorer: " << SiteCaptions(b).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(PumpUntil([&] {
        return static_cast<TSiteRecord*>(a->Session()->Tables->Sites->FindByID(NorthSite))->Name == QStringLiteral("Noord B");
    }, 3000)) << "station A told of B's rename";
}

// B is editing Noord's name when A deletes Noord: B's rows stay as they were until B posts; the
// post is told and stores nothing, Noord stays deleted and Zuid keeps its name.
TEST_P(StationsFollowSystemTables, ASiteDeletedAtOneStationStaysDeletedAndTheOthersEditIsTold)
{
    ASSERT_NO_FATAL_FAILURE(SitesOpenAtB());
    ASSERT_NO_FATAL_FAILURE(BTypes(QStringLiteral("Noord"), QStringLiteral("Zuid"), QStringLiteral("Noord B")));
    TSitesList& aSites = *a->Session()->Tables->Sites;
    ASSERT_TRUE(AWrites([&] { return aSites.DeleteRecord(aSites.FindByID(NorthSite)); }));
    ASSERT_TRUE(PumpUntil([&] { return !b->Session()->Tables->Sites->FindByID(NorthSite); }, 3000))
        << "station B told of the delete";
    PumpFor(50);
    BStillHolds(QStringLiteral("Noord B"));
    BLeavesTheRowFor(QStringLiteral("Zuid"));
    EXPECT_TRUE(ToldOfRow(RowGoneElsewhereTextID, NorthSite, QStringLiteral("Noord")));
    EXPECT_TRUE(BShows({QStringLiteral("Zuid")}));
    PumpFor(100);
    EXPECT_EQ(DemoSiteName(NorthSite), std::nullopt) << "Noord back on the demo";
    EXPECT_EQ(DemoSiteName(SouthSite), QStringLiteral("Zuid"));
}

INSTANTIATE_TEST_SUITE_P(Roads, StationsFollowSystemTables,
                         ::testing::Values(EditRoad::TypedInTheEditor, EditRoad::StoredInTheRow),
                         [](const ::testing::TestParamInfo<EditRoad>& info) {
                             return info.param == EditRoad::TypedInTheEditor ? "TypedInTheEditor" : "StoredInTheRow";
                         });
