// The user manager on the demo installation, opened as its users open it: no command about a user
// above the operator is offered, and none of the roads to one sends a frame about that user; the
// administrator's Ctrl+Delete asks what the menu asks and deletes the one user it names, never his
// own account, and Return on its question deletes nothing.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskEdit.h"
#include "demo/plant/DemoStations.h"
#include "tests/support/LeftClick.h"
#include "tests/support/RightClick.h"
#include "users/FormUserMgr.h"
#include "users/GroupsInfoList.h"
#include "users/UsersInfoList.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

namespace {

constexpr std::int32_t OperatorID = 11;
constexpr std::int32_t ServiceID = 12;
constexpr std::int32_t AdminID = 13;

class UserManagerReachRoad : public OperatorRoad {
protected:
    void TearDown() override
    {
        SetDialogRunner({});
        OperatorRoad::TearDown();
    }
    // Server node ▸ "Gebruikersbeheer...", as the operator chooses it; the manager once it lists
    // the demo's three users.
    TfrmUserMgr* OpenFromTheServerNode(TVuskClient* session, TNodeServer* node = nullptr)
    {
        TVuskTreeView* tree = form->ExplorerTree();
        node = node ? node : TopServer();
        if (!node)
            return nullptr;
        bool offered = false;
        QTimer::singleShot(0, tree, [&] {
            QAction* found = nullptr;
            for (QAction* item : tree->PopupMenu()->actions())
                found = item->text() == CoreText(2036) ? item : found;
            tree->PopupMenu()->close();
            offered = found && found->isEnabled();
            if (offered)
                found->trigger();
        });
        tree->DoContextPopup(tree->visualItemRect(node->GetTreeNode()).center());
        EXPECT_TRUE(offered) << "Gebruikersbeheer... on the server node";
        TfrmUserMgr* manager = nullptr;
        const bool listed = PumpUntil([&] {
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                if ((manager = dynamic_cast<TfrmUserMgr*>(window->widget())))
                    return manager->FSession == session && manager->FUsersInfo->Count() == 3;
            return false;
        }, 5000);
        EXPECT_TRUE(listed) << "the user manager with the demo's three users";
        return listed ? manager : nullptr;
    }
    // The user logs in as `answer` says and opens the user manager from the server node.
    TfrmUserMgr* LoggedInManager(TVuskClient*& session, const TBandAnswer& answer = TypeOperatorAndLogIn)
    {
        TNodeServer* node = LoggedInAtTheExplorer(answer);
        if (!node)
            return nullptr;
        session = node->Session();
        // "Gebruikersbeheer..." is offered once the session is ready.
        EXPECT_TRUE(PumpUntil([&] { return session->IsReady(); }, 8000)) << "the session ready";
        return session->IsReady() ? OpenFromTheServerNode(session) : nullptr;
    }
    // A second station on the demo's port, logged in as `answer` says; its server node once online.
    TNodeServer* SecondStation(std::uint16_t port, const TBandAnswer& answer)
    {
        TNodeServer* node = AddServerNode(2);
        TVuskClient* second = node->Session();
        second->Port = port;
        second->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        second->ShutdownWaitMs = 1000;
        AnswerLogins(answer);
        second->SetOnline(true);
        const bool online = PumpUntil([&] { return Online(second); }, 8000);
        answering.stop();
        EXPECT_TRUE(online) << "the second station online";
        return online ? node : nullptr;
    }
    // Whether the demo server holds service (12) in Kasbeheer (1).
    static bool DemoHoldsServiceInKasbeheer(fake::DemoStations& stations)
    {
        for (const fake::TreeNode& record : stations.Plant().SharedTables()->Records(TUserGroupsList::UserGroupsTableID))
            if (fake::U32At(record.payload, 0) == 1)
                for (const fake::TreeNode& child : record.children)
                    if (child.id == 3 && child.payload.contains("U12,"))
                        return true;
        return false;
    }
    static int GridRow(TfrmUserMgr* manager, std::int32_t id)
    {
        for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
            if (manager->FUsersInfo->GetRow(i)->User->ID == id)
                return i + manager->grdUsers->FixedRows();
        return 0;
    }
    // A right click on the user's name, as the operator opens the users menu; the menu closes again.
    static void MenuOn(TfrmUserMgr* manager, std::int32_t id)
    {
        TVuskDrawGrid* grid = manager->grdUsers;
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(2), GridRow(manager, id));
        RightClickAt(grid->viewport(), QPoint(cell.Left + 4, cell.Top + 4));
        manager->TntPopupMenu1->hide();
    }
    // The users table's deletes the server received.
    std::size_t UserDeletes() const
    {
        std::size_t count = 0;
        for (const fake::Frame& f : server.ReceivedWith('t', 7))
            if ((fake::U32At(f.payload, 6) & 0xFFFF) == TUsersList::UsersTableID ||
                (fake::U32At(f.payload, 2) & 0xFFFF) == TUsersList::UsersTableID)
                ++count;
        return count;
    }
    // A click on the user's name (or another cell of his row), then Ctrl+Delete as the X keyboard
    // sends it (with the DEL character as its text) to where the keys go.
    static void CtrlDeleteOn(TfrmUserMgr* manager, std::int32_t id, int columnId = 1)
    {
        TVuskDrawGrid* grid = manager->grdUsers;
        grid->setFocus();
        ClickMiddleOf(grid->viewport(), grid->CellRect(grid->IndexOfVisibleColumnId(columnId), GridRow(manager, id)));
        ASSERT_EQ(grid->Row(), GridRow(manager, id));
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent ctrlDelete(type, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
            QApplication::sendEvent(keys, &ctrlDelete);
        }
    }
    // Every frame that would change a user: a password reset, a disabling, a users table write.
    std::size_t UserFrames() const
    {
        std::size_t count = server.ReceivedWith('U', 53).size() + server.ReceivedWith('U', 58).size();
        for (char code : {6, 7})
            for (const fake::Frame& f : server.ReceivedWith('t', code))
                if ((fake::U32At(f.payload, 6) & 0xFFFF) == TUsersList::UsersTableID ||
                    (fake::U32At(f.payload, 2) & 0xFFFF) == TUsersList::UsersTableID)
                    ++count;
        return count;
    }
};

} // namespace

TEST_F(UserManagerReachRoad, NoCommandAboutAUserAboveTheOperatorIsOfferedOrSent)
{
    TVuskClient* session = nullptr;
    TfrmUserMgr* manager = LoggedInManager(session);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(session->HasRight(1)) << "the demo gives the operator the user-management right";
    // Were anything sent, every question and dialog is answered yes with a good new password.
    SetDialogRunner([manager](QDialog&) {
        for (TVuskEdit* edit : {manager->edtPassword1, manager->edtPassword2}) {
            edit->setText(QStringLiteral("nieuw-wachtwoord"));
            edit->setModified(true);
        }
        return mrYes;
    });
    const std::size_t before = UserFrames();

    const struct {
        std::int32_t id;
        bool offered;
    } rows[] = {{AdminID, false}, {ServiceID, false}, {OperatorID, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        MenuOn(manager, r.id);
        for (QAction* item : {manager->mnuUserCopy, manager->mnuUserDisableToggle, manager->mnuUserResetPassword,
                              manager->mnuUserDelete})
            EXPECT_EQ(item->isEnabled(), r.offered) << item->text().toStdString();
    }
    Grab("user-manager-operator");

    // The roads around the menu, on the administrator's row.
    MenuOn(manager, AdminID);
    manager->mnuUserResetPasswordClick();
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(28755)));
    manager->mnuUserDisableToggleClick();
    manager->mnuUserDeleteClick();
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(28721).arg(QStringLiteral("Administrator"))))
        << "a delete's refusal says delete";
    manager->mnuResetValidDateClick();
    manager->mnuUserCopyClick();
    TVuskDrawGrid* grid = manager->grdUsers;
    grid->SetRow(GridRow(manager, AdminID));
    grid->SetCol(grid->IndexOfVisibleColumnId(2));
    grid->setFocus();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent ctrlDelete(type, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::sendEvent(grid, &ctrlDelete);
    }
    grid->SetEditState(TUsersInfoList::EditExisting);
    manager->grdUsersBtnClick(grid, manager->FUsersInfo->GetRow(GridRow(manager, AdminID) - 1), 0);
    grid->Post();
    server.Barrier();
    PumpFor(100);
    EXPECT_EQ(UserFrames(), before) << "no frame about a user above the operator";
    EXPECT_EQ(manager->FUsersInfo->Count(), 3);
    const TUserRecord* admin = session->Tables->Users->FindByID(AdminID);
    ASSERT_NE(admin, nullptr);
    EXPECT_FALSE(admin->Locked);
    EXPECT_FALSE(admin->Deleted);
}

TEST_F(UserManagerReachRoad, CtrlDeleteAsksAsTheMenuDoesAndDeletesTheOneUserItNames)
{
    TVuskClient* session = nullptr;
    TfrmUserMgr* manager = LoggedInManager(session, TypeAdminAndLogIn);
    ASSERT_NE(manager, nullptr);
    QStringList asked;
    int answer = mrNo;
    SetDialogRunner([&](QDialog& dialog) {
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked << dialog.windowTitle() + QLatin1Char('|') + (label ? label->text() : box ? box->text() : QString());
        return answer;
    });
    const auto question = [](const QString& name) {
        return CoreText(10113) + QLatin1Char('|') + CoreText(3207).replace(QStringLiteral("%s1"), name);
    };
    const TUserGroupRecord* kasbeheer = session->Tables->UserGroups->FindByID(1);
    ASSERT_TRUE(kasbeheer && kasbeheer->HasMember('U', OperatorID)) << "the demo's group holds the operator";

    // No: the question the menu asks, and nothing sent. A click on the UserID, a fixed cell,
    // picks the row as a click on the name does.
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        asked.clear();
        ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(manager, ServiceID, column));
        EXPECT_EQ(asked, QStringList{question(QStringLiteral("Ruud Verbeek"))});
    }
    // His own account is not deleted from the session it is logged in with: no question, and
    // the refusal says why.
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(manager, AdminID, 1));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(28722).arg(QStringLiteral("Administrator"))));
    // Return on the question answers No.
    SetDialogRunner([&](QDialog& dialog) {
        dialog.show();
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
        dialog.hide();
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(manager, ServiceID));
    server.Barrier();
    PumpFor(50);
    EXPECT_EQ(UserDeletes(), 0u);
    EXPECT_EQ(manager->FUsersInfo->Count(), 3);
    SetDialogRunner([&](QDialog& dialog) {
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked << dialog.windowTitle() + QLatin1Char('|') + (label ? label->text() : box ? box->text() : QString());
        return answer;
    });

    // Yes: the one user deleted, and with him his membership.
    answer = mrYes;
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(CtrlDeleteOn(manager, OperatorID));
    EXPECT_EQ(asked, QStringList{question(QStringLiteral("Operator"))});
    ASSERT_TRUE(PumpUntil([&] { return !session->Tables->UserGroups->FindByID(1)->HasMember('U', OperatorID); }, 5000))
        << "the operator out of Kasbeheer";
    server.Barrier();
    PumpFor(50);
    EXPECT_EQ(UserDeletes(), 1u);
    EXPECT_EQ(manager->FUsersInfo->Count(), 2);
    for (std::int32_t kept : {ServiceID, AdminID}) {
        const TUserRecord* user = session->Tables->Users->FindByID(kept);
        ASSERT_NE(user, nullptr);
        EXPECT_FALSE(user->Deleted) << kept;
    }
    EXPECT_FALSE(manager->grdUsers->EditorMode()) << "no editor on the row after";
}

// A group that holds a user above the operator is refused on either road, before the question
// and again after it, as deleting it would end that user's membership: here the service engineer
// joins "Kasbeheer" at another station while the operator's question is open.
TEST_F(UserManagerReachRoad, AGroupHoldingAUserAboveTheOperatorIsNotDeletedOnAnyRoad)
{
    TVuskClient* session = nullptr;
    TfrmUserMgr* manager = LoggedInManager(session);
    ASSERT_NE(manager, nullptr);
    manager->mnuSelectTab->SetSelectedIndex(1);
    manager->mnuSelectTabClick();
    ASSERT_EQ(manager->FGroupsInfo->Count(), 1);
    TVuskDrawGrid* grid = manager->grdGroups;
    const rtl::TRect name = grid->CellRect(grid->IndexOfVisibleColumnId(2), grid->FixedRows());
    TUserGroupRecord* kasbeheer = session->Tables->UserGroups->FindByID(1);
    ASSERT_TRUE(kasbeheer && kasbeheer->Name == QStringLiteral("Kasbeheer"));

    const auto groupDeletes = [&] {
        std::size_t count = 0;
        for (const fake::Frame& f : server.ReceivedWith('t', 7))
            count += (fake::U32At(f.payload, 6) & 0xFFFF) == TUserGroupsList::UserGroupsTableID ||
                     (fake::U32At(f.payload, 2) & 0xFFFF) == TUserGroupsList::UserGroupsTableID;
        return count;
    };
    const auto ctrlDelete = [&] {
        grid->setFocus();
        ClickMiddleOf(grid->viewport(), name);
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
            QApplication::sendEvent(keys, &key);
        }
    };
    const auto menuDelete = [&] {
        RightClickAt(grid->viewport(), QPoint(name.Left + 4, name.Top + 4));
        manager->TntPopupMenu2->hide();
        manager->mnuGroupDelete->trigger();
    };
    const QString refusal = CoreText(28790).arg(QStringLiteral("Kasbeheer"), QStringLiteral("Ruud Verbeek"));
    const auto refused = [&] { return PopupStrip() && PopupStrip()->FindMessage(refusal); };

    // The service engineer joins at another station while the question is open: the answer Yes
    // is refused all the same.
    QStringList asked;
    SetDialogRunner([&](QDialog& dialog) {
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked << (label ? label->text() : box ? box->text() : QString());
        plant.Plant().SharedTables()->Edit(TUserGroupsList::UserGroupsTableID, [](std::vector<fake::TreeNode>& records) {
            for (fake::TreeNode& child : records.front().children)
                if (child.id == 3)
                    child.payload = QByteArrayLiteral("\"UserGroups=U11,U12,\"");
        });
        server.Send(fake::FakeTables::Content(0, TUserGroupsList::UserGroupsTableID, 0, 0,
                                              plant.Tables().Records(TUserGroupsList::UserGroupsTableID)));
        EXPECT_TRUE(PumpUntil([&] { return kasbeheer->HasMember('U', ServiceID); }, 5000)) << "he joined";
        return mrYes;
    });
    ctrlDelete();
    EXPECT_EQ(asked, QStringList{CoreText(3256).replace(QStringLiteral("%s1"), QStringLiteral("Kasbeheer"))});
    ASSERT_TRUE(refused()) << "refused after the question";

    // From now on neither road asks: each is refused before the question.
    asked.clear();
    PopupStrip()->ClearMessages();
    ctrlDelete();
    EXPECT_TRUE(refused()) << "Ctrl+Delete";
    PopupStrip()->ClearMessages();
    menuDelete();
    EXPECT_TRUE(refused()) << "the menu's Verwijderen...";
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
    server.Barrier();
    PumpFor(50);
    EXPECT_EQ(groupDeletes(), 0u);
    EXPECT_EQ(manager->FGroupsInfo->Count(), 1);
    EXPECT_FALSE(kasbeheer->Deleted);
}

// On the multi-station demo, a member the administrator adds to Kasbeheer through its Leden
// picker, closed with OK, is in the group for a second station that reads the tables afresh.
TEST_F(UserManagerReachRoad, AMemberAddedThroughThePickerIsInTheGroupForTheNextStation)
{
    fake::DemoStations stations;
    stationPort = stations.Port();
    TVuskClient* session = nullptr;
    TfrmUserMgr* manager = LoggedInManager(session, TypeAdminAndLogIn);
    ASSERT_NE(manager, nullptr);
    manager->mnuSelectTab->SetSelectedIndex(1);
    manager->mnuSelectTabClick();
    TVuskDrawGrid* grid = manager->grdGroups;
    int row = -1;
    for (int i = 0; i < manager->FGroupsInfo->Count(); ++i)
        if (manager->FGroupsInfo->GetRow(i)->Group->Name == QLatin1String("Kasbeheer"))
            row = i;
    ASSERT_GE(row, 0) << "Kasbeheer in the groups grid";
    void* kasbeheer = manager->FGroupsInfo->GetRow(row);
    ASSERT_FALSE(manager->FGroupsInfo->GetRow(row)->Group->HasMember('U', ServiceID));

    const auto stored = [&] { return DemoHoldsServiceInKasbeheer(stations); };

    // Leden: its picker opens on the group's members, service is ticked, the picker closes.
    TVuskColumn* members = grid->FindColumnById(4);
    grid->SetRow(row + grid->FixedRows());
    grid->SetCol(grid->IndexOfVisibleColumnId(4));
    QString text;
    manager->grdGroupsGetBoundEditText(grid, members, kasbeheer, text);
    int candidate = -1;
    for (std::size_t i = 0; i < manager->FFilterCandidates.size(); ++i)
        if (manager->FFilterCandidates[i]->Kind == 'U' && manager->FFilterCandidates[i]->ID == ServiceID)
            candidate = static_cast<int>(i);
    ASSERT_GE(candidate, 0) << "service among the picker's candidates";
    manager->cboFilter->SetItemIndex(candidate);
    manager->cboFilterClick();
    ASSERT_EQ(grid->EditState(), 1) << "the group being edited";
    ASSERT_FALSE(stored()) << "nothing stored before the picker closes";
    manager->MembersPickerClosed();
    ASSERT_TRUE(PumpUntil(stored, 5000)) << "the demo server holding service in Kasbeheer";

    // A second station connects while the first stays and reads the groups table.
    TNodeServer* node = SecondStation(stations.Port(), TypeOperatorAndLogIn);
    ASSERT_NE(node, nullptr);
    TVuskClient* second = node->Session();
    EXPECT_EQ(stations.OpenLinks(), 2) << "two stations on the demo at once";
    second->Tables->UserGroups->Open();
    const auto listed = [&] {
        const TUserGroupRecord* group = second->Tables->UserGroups->FindByID(1);
        return group && group->HasMember('U', ServiceID);
    };
    EXPECT_TRUE(PumpUntil(listed, 5000)) << "the second station listing service in Kasbeheer";
    EXPECT_TRUE(Online(session)) << "the first station still online";
    second->SetOnline(false);
}

// The tester's road on the multi-station demo. The operator's station has its user manager open
// and closes it; the administrator's station puts service into Kasbeheer through the users grid's
// "Lid van Groep" and looks at the group's "Leden"; the demo tells no other station of the writes.
// The operator's user manager, opened again, lists service in Kasbeheer in both grids.
TEST_F(UserManagerReachRoad, AMembershipStoredAtOneStationIsListedWhereTheUserManagerIsOpenedAgain)
{
    fake::DemoStations stations;
    stationPort = stations.Port();
    TVuskClient* operatorSession = nullptr;
    TfrmUserMgr* manager = LoggedInManager(operatorSession);
    ASSERT_NE(manager, nullptr);
    const auto groupsText = [](TfrmUserMgr* m) {
        QString text;
        for (int i = 0; i < m->FUsersInfo->Count(); ++i)
            if (TUserRow* row = m->FUsersInfo->GetRow(i); row->User->ID == ServiceID)
                m->grdUsersGetBoundText(nullptr, m->grdUsers->FindColumnById(9), row, text);
        return text;
    };
    EXPECT_FALSE(groupsText(manager).contains(QStringLiteral("Kasbeheer")));
    const auto managerOpen = [&] {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if (dynamic_cast<TfrmUserMgr*>(window->widget()))
                return true;
        return false;
    };
    // As its window's close button closes it.
    const auto closeManager = [&](TfrmUserMgr* m) {
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if (window->widget() == m)
                window->close();
    };
    closeManager(manager);
    ASSERT_TRUE(PumpUntil([&] { return !managerOpen(); }, 3000)) << "the manager closed";

    // The administrator at a station of his own.
    TNodeServer* adminNode = SecondStation(stations.Port(), TypeAdminAndLogIn);
    ASSERT_NE(adminNode, nullptr);
    TVuskClient* admin = adminNode->Session();
    ASSERT_TRUE(PumpUntil([&] { return admin->IsReady(); }, 8000)) << "the administrator's session ready";
    ASSERT_EQ(stations.OpenLinks(), 2);
    TfrmUserMgr* adminManager = OpenFromTheServerNode(admin, adminNode);
    ASSERT_NE(adminManager, nullptr);

    // Lid van Groep on service's row: the check list drops down, Kasbeheer is ticked, OK.
    TVuskDrawGrid* users = adminManager->grdUsers;
    users->SetRow(GridRow(adminManager, ServiceID));
    users->SetCol(users->IndexOfVisibleColumnId(9));
    users->SetEditState(TUsersInfoList::EditExisting);
    bool ticked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TVuskGridInplaceEdit* editor = users->GetInplaceEditor();
        if (ticked || !editor || !editor->DropDownHostOpen())
            return;
        TVuskCheckListBox* list = adminManager->lstOptions;
        for (int i = 0; i < list->ShownCount(); ++i)
            if (list->ItemText(i) == QLatin1String("Kasbeheer")) {
                list->SetChecked(i, true);
                ticked = true;
            }
        editor->SetDropDownResult(ticked ? ui::mrOk : ui::mrCancel);
    });
    watch.start(5);
    users->ShowEditor();
    ASSERT_TRUE(PumpUntil([&] { return ticked && users->EditState() == 0; }, 5000)) << "Kasbeheer ticked and stored";
    watch.stop();
    const auto stored = [&] { return DemoHoldsServiceInKasbeheer(stations); };
    ASSERT_TRUE(PumpUntil(stored, 5000)) << "the demo server holding service in Kasbeheer";
    EXPECT_TRUE(groupsText(adminManager).contains(QStringLiteral("Kasbeheer")));

    // Leden of Kasbeheer lists him; the picker closes with OK, nothing left to store.
    adminManager->mnuSelectTab->SetSelectedIndex(1);
    adminManager->mnuSelectTabClick();
    TVuskDrawGrid* groups = adminManager->grdGroups;
    ASSERT_EQ(adminManager->FGroupsInfo->Count(), 1);
    TGroupRow* kasbeheer = adminManager->FGroupsInfo->GetRow(0);
    groups->SetRow(groups->FixedRows());
    groups->SetCol(groups->IndexOfVisibleColumnId(4));
    QString text;
    adminManager->grdGroupsGetBoundEditText(groups, groups->FindColumnById(4), kasbeheer, text);
    bool listed = false;
    for (int i = 0; i < adminManager->FMemberRows->Count(); ++i)
        listed = listed || static_cast<const TMemberCandidate*>(adminManager->FMemberRows->Get(i))->ID == ServiceID;
    EXPECT_TRUE(listed) << "service among Kasbeheer's Leden";
    adminManager->grdGroupsSetBoundEditText(groups, groups->FindColumnById(4), kasbeheer, QString());
    PumpFor(50);
    closeManager(adminManager);
    ASSERT_TRUE(PumpUntil([&] { return !managerOpen(); }, 3000)) << "its manager closed";
    EXPECT_TRUE(stored());

    // The operator's station opens its user manager again. This process is one station, whose
    // login the administrator took over, so the manager is bound to the operator's session as the
    // view registry binds it; the session is still the one whose tables were read before.
    ASSERT_TRUE(Online(operatorSession));
    manager = new TfrmUserMgr(nullptr);
    manager->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(operatorSession), 0);
    std::unique_ptr<TfrmUserMgr> reopened(manager);
    manager->resize(1118, 482);
    manager->show();
    EXPECT_TRUE(PumpUntil([&] { return groupsText(manager).contains(QStringLiteral("Kasbeheer")); }, 5000))
        << "service's groups at the operator: " << groupsText(manager).toStdString();
    manager->mnuSelectTab->SetSelectedIndex(1);
    manager->mnuSelectTabClick();
    ASSERT_EQ(manager->FGroupsInfo->Count(), 1);
    QString members;
    manager->grdGroupsGetBoundText(nullptr, manager->grdGroups->FindColumnById(4), manager->FGroupsInfo->GetRow(0),
                                   members);
    EXPECT_TRUE(members.contains(QStringLiteral("Ruud Verbeek"))) << members.toStdString();
    admin->SetOnline(false);
}
