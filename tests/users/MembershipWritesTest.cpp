// A membership the user manager stores takes writes to two tables: the users grid's "Lid van Groep"
// posts the user (table 4) and then each group it changed (table 17). Here the server takes the
// first and not the second, in each way a write can fail; and a station that opens its user
// manager again reads the tables as the server holds them now.
#include "UserManagerFixture.h"

#include "client/UserGroupsList.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupHost.h"
#include "platform/ui/ModalResult.h"
#include "controls/VuskComboBox.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/ModalWait.h"
#include "platform/ui/ScreenSources.h"
#include "users/GroupsInfoList.h"
#include "app/core/WaitPanel.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

constexpr std::uint16_t UsersTable = 4;
constexpr std::uint16_t GroupsTable = 17;
constexpr std::int32_t Kees = 13;
constexpr std::int32_t Kas = 5;

std::uint16_t TableOf(const fake::Frame& frame)
{
    return static_cast<std::uint16_t>(fake::U32At(frame.payload, 6) & 0xFFFF);
}

} // namespace

class MembershipWrites : public UserManagerFixture {
protected:
    void TearDown() override
    {
        sys::SetErrorMessageHandler(previousErrors);
        UserManagerFixture::TearDown();
    }
    void CatchErrors()
    {
        previousErrors = sys::SetErrorMessageHandler([this](const QString& text) { errors << text; });
    }
    // Whether the server's table holds the user in the group.
    bool Stored(std::int32_t group, std::int32_t user)
    {
        const QByteArray member = "U" + QByteArray::number(user) + ",";
        for (const fake::TreeNode& record : tables.Records(GroupsTable))
            if (fake::U32At(record.payload, 0) == static_cast<std::uint32_t>(group))
                for (const fake::TreeNode& child : record.children)
                    if (child.id == 3 && child.payload.contains(member))
                        return true;
        return false;
    }
    // The server's groups with Kas holding `members` ("U12,U13,"), as another station left them.
    std::vector<fake::TreeNode> GroupsWithKasHolding(const QByteArray& members)
    {
        std::vector<fake::TreeNode> groups = tables.Records(GroupsTable);
        for (fake::TreeNode& record : groups)
            if (fake::U32At(record.payload, 0) == Kas)
                for (fake::TreeNode& child : record.children)
                    if (child.id == 3)
                        child.payload = "\"UserGroups=" + members + "\"";
        return groups;
    }
    std::size_t GroupSubscriptions() const
    {
        const std::vector<fake::Frame> asked = server.ReceivedWith('t', 4);
        return std::count_if(asked.begin(), asked.end(), [](const fake::Frame& f) { return TableOf(f) == GroupsTable; });
    }
    // The tables of the posts the server received, in order.
    std::vector<std::uint16_t> PostedTables() const
    {
        std::vector<std::uint16_t> posted;
        for (const fake::Frame& f : server.ReceivedWith('t', 6))
            posted.push_back(TableOf(f));
        return posted;
    }
    // "Lid van Groep" on kees's row: its check list drops down, Kas is ticked, OK.
    void TickKasForKees()
    {
        TVuskDrawGrid* grid = manager->grdUsers;
        Select(Kees, 9);
        grid->SetEditState(1);
        TVuskCheckListBox* list = manager->lstOptions;
        bool ticked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
            if (ticked || !editor || !editor->DropDownHostOpen())
                return;
            ticked = true;
            EXPECT_EQ(list->ShownCount(), 1) << "Kas, the one ordinary group";
            EXPECT_FALSE(list->Checked(0));
            list->SetChecked(0, true);
            editor->SetDropDownResult(ui::mrOk);
        });
        watch.start(5);
        grid->ShowEditor();
        PumpUntil([&] { return ticked; }, 3000);
        watch.stop();
        ASSERT_TRUE(ticked) << "the check list dropped down";
    }

    // The groups tab, Kas's "Leden" cell current: Kas is the one group the grid lists.
    TGroupRow* ShowKasInGroupsTab()
    {
        manager->mnuSelectTab->SetSelectedIndex(1);
        manager->mnuSelectTabClick();
        TVuskDrawGrid* grid = manager->grdGroups;
        if (manager->FGroupsInfo->Count() != 1)
            return nullptr;
        grid->SetRow(grid->FixedRows());
        grid->SetCol(grid->IndexOfVisibleColumnId(4));
        return manager->FGroupsInfo->GetRow(0);
    }
    // The members of Kas as its "Leden" cell shows them.
    QString KasMembersShown()
    {
        QString members;
        if (manager->FGroupsInfo->Count() > 0)
            manager->grdGroupsGetBoundText(nullptr, manager->grdGroups->FindColumnById(4),
                                           manager->FGroupsInfo->GetRow(0), members);
        return members;
    }
    // Kees chosen in the filter combo of the open members picker, as its list hands him.
    void ChooseKees()
    {
        for (std::size_t i = 0; i < manager->FFilterCandidates.size(); ++i)
            if (manager->FFilterCandidates[i]->Name == QLatin1String("kees"))
                manager->cboFilter->SetItemIndex(static_cast<int>(i));
        manager->cboFilterClick();
    }
    // "Leden" on Kas's row: the picker drops down, kees is chosen, and `close` ends the picker
    // while it shows.
    void ChooseKeesInLeden(const std::function<void(QWidget* picker)>& close)
    {
        ASSERT_TRUE(ShowKasInGroupsTab()) << "Kas; the system group is left out";
        TVuskDrawGrid* grid = manager->grdGroups;
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
            if (closed || !editor || !editor->DropDownHostOpen())
                return;
            closed = true;
            ChooseKees();
            EXPECT_EQ(grid->EditState(), 1) << "kees chosen";
            EXPECT_TRUE(KasMembersShown().contains(QStringLiteral("kees")));
            close(manager->panMembers->window());
        });
        watch.start(5);
        grid->setFocus();
        grid->ShowEditor();
        PumpUntil([&] { return closed; }, 3000);
        watch.stop();
        ASSERT_TRUE(closed) << "the members picker dropped down";
        ASSERT_TRUE(PumpUntil([&] { return !manager->panMembers->isVisible(); }, 3000)) << "the picker closed";
    }

    QStringList errors;
    sys::ErrorMessageHandler previousErrors;
};

// The members picker has no OK: closed by Escape or by a click outside it, it stores the member
// chosen in it at once, in one write of the group, so a user manager opened afresh lists him.
TEST_F(MembershipWrites, TheLedenPickerStoresItsChoiceHoweverItCloses)
{
    const struct {
        const char* how;
        std::function<void(QWidget*)> close;
    } roads[] = {
        {"Escape",
         [this](QWidget*) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(manager->cboFilter, &escape);
         }},
        {"a click on the users grid",
         [this](QWidget* picker) {
             // The pointer leaves the picker; once it takes presses outside, one lands elsewhere.
             QWidget* elsewhere = manager->grdGroups->viewport();
             const QPoint point(5, 5);
             const QPoint global = elsewhere->mapToGlobal(point);
             ASSERT_FALSE(picker->geometry().contains(global));
             ui::SetCursorPosSource([global] { return global; });
             const bool capturing = PumpUntil([&] { return static_cast<TfrmVuskPopupHost*>(picker)->Capturing(); }, 3000);
             EXPECT_TRUE(capturing) << "the picker takes presses outside it";
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QApplication::sendEvent(elsewhere, &press);
             ui::SetCursorPosSource({});
         }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.how);
        tables.SetRecords(GroupsTable, GroupsWithKasHolding("U12,"));
        ASSERT_NO_FATAL_FAILURE(Open());
        server.ClearReceived();
        ASSERT_NO_FATAL_FAILURE(ChooseKeesInLeden(r.close));
        EXPECT_TRUE(PumpUntil([&] { return Stored(Kas, Kees); }, 5000)) << "kees stored in Kas";
        EXPECT_TRUE(PumpUntil([&] { return manager->grdGroups->EditState() == 0; }, 3000)) << "the row posted";
        PumpFor(50);
        EXPECT_EQ(PostedTables(), (std::vector<std::uint16_t>{GroupsTable})) << "one write, the group's";
        EXPECT_EQ(KasMembersShown(), QStringLiteral("kees, piet"));
        delete manager;
        manager = nullptr;

        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_TRUE(ShowKasInGroupsTab());
        EXPECT_TRUE(KasMembersShown().contains(QStringLiteral("kees"))) << KasMembersShown().toStdString();
        EXPECT_TRUE(session->Tables->UserGroups->FindByID(Kas)->HasMember('U', Kees));
        delete manager;
        manager = nullptr;
    }
}

// The user is taken; the group is refused ('t'11, any code), left unanswered, or the link drops
// before its answer. The user is told where he works, the grid and the station's groups list show
// kees outside Kas as the server keeps him, and the server holds nothing of the group's change.
TEST_F(MembershipWrites, AGroupWriteTheServerDoesNotTakeAfterTheUserIsToldAndNotShown)
{
    const struct {
        const char* how;
        std::function<void(fake::FakeServer&, const fake::Frame&)> fail;
        QString refusal; // the table's own message, for a refusal
        bool dropsLink = false;
    } cases[] = {
        {"refused, access denied",
         [](fake::FakeServer& s, const fake::Frame& r) {
             s.Answer(r, fake::Message('t', 11, fake::U32(0) + fake::U16(GroupsTable) + fake::U32(100) + fake::U32(0)));
         },
         QStringLiteral("*Actie mislukt, Toegang geweigerd!")},
        {"refused, a code without words of its own",
         [](fake::FakeServer& s, const fake::Frame& r) {
             s.Answer(r, fake::Message('t', 11, fake::U32(0) + fake::U16(GroupsTable) + fake::U32(7) + fake::U32(0)));
         },
         QStringLiteral("*Actie mislukt! (Foutcode=7)")},
        {"answered with neither done nor refused",
         [](fake::FakeServer& s, const fake::Frame& r) {
             s.Answer(r, fake::Message('t', 13, fake::U32(0) + fake::U16(GroupsTable) + fake::U32(0) + fake::U32(0)));
         },
         {}},
        {"unanswered", [](fake::FakeServer& s, const fake::Frame&) { s.TakeUnanswered(); }, {}},
        {"the link dropped", [](fake::FakeServer& s, const fake::Frame&) { s.CloseLink(); }, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        server.ClearReceived();
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_TRUE(PumpUntil([&] { return GroupSubscriptions() > 0; }, 5000)) << "the groups read as the window opens";
        server.On('t', 6, [this, &c](fake::FakeServer& s, const fake::Frame& request) {
            if (TableOf(request) == GroupsTable)
                c.fail(s, request);
            else
                tables.Serve(s, request);
        });
        server.ClearReceived();
        errors.clear();
        CatchErrors();
        ASSERT_NO_FATAL_FAILURE(TickKasForKees());
        const QString told = CoreText(28786).arg(QStringLiteral("kees"), QStringLiteral("Kas"));
        EXPECT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(told); }, 5000))
            << "told in the user manager: " << told.toStdString();
        // Without a link the groups are read when the session is back, as every table is.
        if (!c.dropsLink)
            EXPECT_TRUE(PumpUntil([&] { return GroupSubscriptions() > 0; }, 5000)) << "the groups read afresh";
        EXPECT_EQ(PostedTables(), (std::vector<std::uint16_t>{UsersTable, GroupsTable}));
        EXPECT_EQ(manager->grdUsers->EditState(), 0);
        EXPECT_FALSE(Stored(Kas, Kees));
        EXPECT_EQ(Text(Kees, 9), QStringLiteral("Service")) << "kees shown outside Kas";
        EXPECT_FALSE(session->Tables->UserGroups->FindByID(Kas)->HasMember('U', Kees));
        if (!c.refusal.isEmpty())
            EXPECT_EQ(errors, QStringList{c.refusal});
        sys::SetErrorMessageHandler(previousErrors);
        delete manager;
        manager = nullptr;
        delete PopupStrip();
        if (c.dropsLink) {
            ASSERT_TRUE(PumpUntil([&] { return server.LinkOpen() && session->LinkUp.load(); }, 8000)) << "back online";
        }
        server.On('t', 6, [this](fake::FakeServer& s, const fake::Frame& request) { tables.Serve(s, request); });
    }
}

// Another station moves kees into Kas and piet out of it, on a link of its own: this station is
// not told. Its user manager, closed and opened again, shows the groups as the server holds them.
TEST_F(MembershipWrites, AUserManagerOpenedAgainShowsTheMembershipsTheServerHoldsNow)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Text(12, 9), QStringLiteral("Kas"));
    EXPECT_EQ(Text(Kees, 9), QStringLiteral("Service"));
    delete manager;
    manager = nullptr;

    tables.SetRecords(GroupsTable, GroupsWithKasHolding("U13,"));
    const std::size_t asked = server.ReceivedWith('t', 4).size();

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(PumpUntil([&] { return Text(Kees, 9) == QStringLiteral("Kas, Service") && Text(12, 9).isEmpty(); }, 3000))
        << "kees " << Text(Kees, 9).toStdString() << ", piet " << Text(12, 9).toStdString();
    std::vector<std::uint16_t> subscribed;
    const std::vector<fake::Frame> subscriptions = server.ReceivedWith('t', 4);
    for (std::size_t i = asked; i < subscriptions.size(); ++i)
        subscribed.push_back(TableOf(subscriptions[i]));
    std::sort(subscribed.begin(), subscribed.end());
    EXPECT_EQ(subscribed, (std::vector<std::uint16_t>{UsersTable, GroupsTable})) << "both tables asked afresh";
    const TUserGroupRecord* kas = session->Tables->UserGroups->FindByID(Kas);
    EXPECT_TRUE(kas->HasMember('U', Kees));
    EXPECT_FALSE(kas->HasMember('U', 12));
}

// The membership's other writes fail alike: the users grid's user write, after which no group write
// goes, and the groups grid's "Leden", whose one write is the group's. Each is told, naming what
// the server did not confirm, and kees is shown outside Kas as the server keeps him.
TEST_F(MembershipWrites, TheUserWriteAndTheLedenWriteNotTakenAreToldAlike)
{
    const struct {
        const char* road;
        std::vector<std::uint16_t> posted;
        QString told;
    } roads[] = {
        {"Lid van Groep, the user refused", {UsersTable}, CoreText(28784).arg(QStringLiteral("kees"))},
        {"Leden, the group refused", {GroupsTable}, CoreText(28785).arg(QStringLiteral("Kas"))},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_NO_FATAL_FAILURE(Open());
        server.ClearReceived();
        CatchErrors();
        tables.Refuse(100);
        if (r.posted.front() == UsersTable) {
            ASSERT_NO_FATAL_FAILURE(TickKasForKees());
        } else {
            ASSERT_NO_FATAL_FAILURE(ChooseKeesInLeden([this](QWidget*) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(manager->cboFilter, &escape);
            }));
        }
        EXPECT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(r.told); }, 5000))
            << "told in the user manager: " << r.told.toStdString();
        EXPECT_EQ(errors, QStringList{QStringLiteral("*Actie mislukt, Toegang geweigerd!")});
        EXPECT_EQ(PostedTables(), r.posted);
        EXPECT_FALSE(Stored(Kas, Kees));
        EXPECT_FALSE(session->Tables->UserGroups->FindByID(Kas)->HasMember('U', Kees));
        EXPECT_EQ(Text(Kees, 9), QStringLiteral("Service"));
        EXPECT_FALSE(KasMembersShown().contains(QStringLiteral("kees"))) << KasMembersShown().toStdString();
        sys::SetErrorMessageHandler(previousErrors);
        errors.clear();
        delete manager;
        manager = nullptr;
        delete PopupStrip();
    }
}

// A slow server: the user stops waiting for the group's write on the wait panel, and the server
// stores it all the same before it reads the groups out again. The user is told that the write
// was not confirmed and then what the server now holds, which the grid shows.
TEST_F(MembershipWrites, ALedenWriteStoredAfterTheWaitIsCancelledIsToldAsTheServerHoldsIt)
{
    tables.SetRecords(GroupsTable, GroupsWithKasHolding("U12,"));
    ASSERT_NO_FATAL_FAILURE(Open());
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    server.On('t', 6, [this, cancelled](fake::FakeServer& s, const fake::Frame& request) {
        // The server works through its requests in turn: the write holds up what comes after it.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (TableOf(request) == GroupsTable && !*cancelled && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tables.Serve(s, request);
    });
    struct ServeAgain {
        fake::FakeServer& server;
        fake::FakeTables& tables;
        ~ServeAgain()
        {
            server.On('t', 6, [t = &tables](fake::FakeServer& s, const fake::Frame& request) { t->Serve(s, request); });
        }
    } serveAgain{server, tables};
    // The wait panel as the main window puts it up; the wait outlasts the panel's delay.
    const sys::ModalWait::PanelHook previousPanel = sys::ModalWait::SetPanelHook(&TWaitPanel::Show);
    struct PanelBack {
        const sys::ModalWait::PanelHook& previous;
        ~PanelBack() { sys::ModalWait::SetPanelHook(previous); }
    } panelBack{previousPanel};
    session->RequestTimeoutMs = 600000;
    bool panelShown = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = dynamic_cast<TWaitPanel*>(widget); panel && panel->isVisible()) {
                user.stop();
                panelShown = true;
                panel->cmdCancel->click();
                *cancelled = true;
                return;
            }
    });
    user.start(20);
    server.ClearReceived();
    ASSERT_NO_FATAL_FAILURE(ChooseKeesInLeden([this](QWidget*) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(manager->cboFilter, &escape);
    }));
    const QString notConfirmed = CoreText(28785).arg(QStringLiteral("Kas"));
    const QString heldNow = CoreText(28787).arg(QStringLiteral("Kas"), QStringLiteral("kees, piet"));
    EXPECT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(notConfirmed); }, 8000))
        << "told: " << notConfirmed.toStdString();
    EXPECT_TRUE(PumpUntil([&] { return PopupStrip() && PopupStrip()->FindMessage(heldNow); }, 8000))
        << "told: " << heldNow.toStdString();
    user.stop();
    EXPECT_TRUE(panelShown) << "the wait panel showed";
    EXPECT_TRUE(Stored(Kas, Kees));
    EXPECT_EQ(PostedTables(), (std::vector<std::uint16_t>{GroupsTable}));
    EXPECT_EQ(manager->grdGroups->EditState(), 0);
    EXPECT_EQ(KasMembersShown(), QStringLiteral("kees, piet"));
    EXPECT_TRUE(session->Tables->UserGroups->FindByID(Kas)->HasMember('U', Kees));
}

// The users grid draws each user's groups from the groups table: a change of that table, here
// one the server sends while the window is open, repaints the grid.
TEST_F(MembershipWrites, TheUsersGridIsRepaintedWhenTheGroupsChange)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(PumpUntil([&] { return GroupSubscriptions() > 0; }, 5000));
    PumpFor(100);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    manager->grdUsers->viewport()->installEventFilter(&counter);
    PumpFor(50);
    counter.paints = 0;
    const std::vector<fake::TreeNode> groups = GroupsWithKasHolding("U12,U13,");
    tables.SetRecords(GroupsTable, groups);
    server.Send(fake::FakeTables::Content(0, GroupsTable, 0, 0, groups));
    EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0 && Text(Kees, 9) == QStringLiteral("Kas, Service"); }, 3000))
        << counter.paints << " paints, kees in " << Text(Kees, 9).toStdString();
    manager->grdUsers->viewport()->removeEventFilter(&counter);
}
