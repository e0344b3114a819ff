// The user manager window: binding, the registry's question, tabs and columns by protocol, the
// users grid's cell texts, its editors and rights buttons, and that nothing changes without the
// operator's right and level.
#include "UserManagerFixture.h"
#include "tests/support/GridTextFaults.h"
#include "tests/support/LayoutFaults.h"

#include "app/core/EventChannels.h"
#include "app/core/PopupMessages.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "foundation/GlobalDataList.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/ErrorMessage.h"
#include "users/FormUserMgr.h"
#include "users/UsersInfoList.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <cmath>

// The window is made without Open, so it starts with no session and the first question is asked
// before anything is bound. The answer has to turn twice: to yes when a session arrives, and back
// to no when the user loses his rights.
TEST_F(UserManagerFixture, TheRegistryQueryAnswersTheViewAndTheUserManagementRight)
{
    manager = new TfrmUserMgr(nullptr);
    // Each question takes a fresh record, so no answer can linger from the one before. The window
    // writes into it through the pointer in the message, which works because SendMessage returns
    // only after the handler has run.
    const auto ask = [this] {
        TViewQueryInfo query;
        EXPECT_EQ(manager->Messages().SendMessage(WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&query), 0), 1);
        EXPECT_EQ(query.ViewID, 24);
        return query.ShowMenuBarItem;
    };
    EXPECT_FALSE(ask()); // no session
    // Binds the session with the same message Open uses; the answer may turn to yes only after
    // this.
    manager->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(session), 0);
    EXPECT_TRUE(ask());
    // No message follows this change, so the window must look at the user's rights when it is
    // asked and not remember what they were at binding.
    user.Rights = 0;
    EXPECT_FALSE(ask());
}

// Covers the whole life of a binding: three rows from the server, captions in each language, then
// the loss of the session, which must empty the list and disconnect the grid.
TEST_F(UserManagerFixture, OpensOnTheServersUsersInBothLanguages)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    manager->resize(1118, 482);
    EXPECT_EQ(manager->FUsersInfo->Count(), 3);
    EXPECT_TRUE(manager->grdUsers->Connected());
    // The longest level names of both languages ("Commissioning engineer", "Servicemonteur").
    session->Tables->Users->FindByID(12)->Level = 40;
    // These levels are set straight into the client's table. They only have to be drawn, so
    // nothing is posted.
    session->Tables->Users->FindByID(13)->MaxLevel = 30;
    for (int language : {2, 1}) {
        VuskCore->SetLanguage(language);
        // The captions are read only after this event; the language switch alone is not relied on
        // to renew them.
        NotifyEvent(0, 1, 1, 0);
        // The expected text comes from CoreText under the language just set, so one comparison
        // serves both passes.
        EXPECT_EQ(manager->mnuSelectTab->MenuItems().Strings(0), CoreText(3229));
        EXPECT_EQ(manager->grdUsers->FindColumnById(1)->Caption(), CoreText(3208));
        EXPECT_EQ(GridTextFaultText(*manager->grdUsers), "") << language;
        EXPECT_EQ(LayoutFaultText(manager), "") << language;
        // The language number is part of the picture's name, so the second pass does not overwrite
        // the first one's picture.
        const QImage picture = Save(manager, QStringLiteral("usermgr-%1").arg(language));
        EXPECT_FALSE(picture.isNull());
    }
    // A server-destroyed event of another server changes nothing; of the bound one unbinds.
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID() + 1), 2, TVuskClient::SessionDestroyedCode, 0);
    // The event carried the bound server's ID plus one, so a handler that ignored the ID would
    // already have unbound here.
    EXPECT_EQ(manager->FSession, session);
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, TVuskClient::SessionDestroyedCode, 0);
    EXPECT_EQ(manager->FSession, nullptr);
    // The fixture's session object still exists at this point; the rows have to go because of the
    // event alone.
    EXPECT_EQ(manager->FUsersInfo->Count(), 0);
    EXPECT_FALSE(manager->grdUsers->Connected());
}

// Pins the protocol limit from both sides: 145 gives one tab and no columns 8 and 9, 146 gives two
// tabs and both columns.
TEST_F(UserManagerFixture, AServerWithoutGroupsShowsOneTabAndHidesTheRightsAndMemberColumns)
{
    // Set before Open, since the tabs and columns are settled when the session is bound.
    session->ServerInfo.ProtocolVersion = 145;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(manager->mnuSelectTab->MenuItems().Count(), 1);
    EXPECT_FALSE(manager->grdUsers->FindColumnById(8)->Visible());
    EXPECT_FALSE(manager->grdUsers->FindColumnById(9)->Visible());
    // The null session comes first so that the next message binds anew and works out the tabs from
    // the changed version, instead of meeting a session that is already bound.
    manager->Messages().SendMessage(sys::WM_APP + 410, 0, 0); // unbound
    session->ServerInfo.ProtocolVersion = 146;
    manager->Messages().SendMessage(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(session), 0);
    EXPECT_EQ(manager->mnuSelectTab->MenuItems().Count(), 2);
    EXPECT_TRUE(manager->grdUsers->FindColumnById(8)->Visible());
    EXPECT_TRUE(manager->grdUsers->FindColumnById(9)->Visible());
}

// Asks the grid's text handler directly, without painting. The records are changed in the client's
// table and the texts must follow, first as shown on screen and then as exported.
TEST_F(UserManagerFixture, CellTextsOfTheUsersGrid)
{
    // Level 50 is needed for the first case: only from there on does column 0 add the reference
    // count to the ID.
    user.Level = user.MaxLevel = 50;
    // Must be set before Open, as the window takes it up when it fills its rows.
    SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(true));
    ASSERT_NO_FATAL_FAILURE(Open());
    // Put back at once so that later tests do not inherit it. The open window keeps user 14 listed
    // all the same, which is checked below.
    SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(false));
    VuskCore->SetLanguage(2);
    TUsersList* users = session->Tables->Users.get();
    // A date is a day number with the time of day as its fraction, so rounding down gives today at
    // midnight.
    const double today = std::floor(rtl::Now());
    users->FindByID(13)->Level = 15;
    // Half a day on day zero is noon without a date. Column 7 must stay empty for it and the user
    // must not count as locked.
    users->FindByID(13)->LastValidDate = 0.5;
    users->FindByID(12)->LastValidDate = today - 1;
    users->FindByID(14)->LastValidDate = today;
    // Bits 0 and 2. On screen column 8 gives no text for them; while exporting they read as
    // "[Alarms][Forms]".
    users->FindByID(12)->Authorization = 0b101;
    TUserRow* piet = RowOf(12);
    ASSERT_NE(piet, nullptr);
    ASSERT_NE(RowOf(14), nullptr); // OEM users shown
    EXPECT_TRUE(manager->grdUsers->FindColumnById(6)->Visible());
    // Column 4 shows the level, 5 the highest level, 7 the last valid date and 9 the groups. Level
    // 15 has no name, so it comes out as "Unknown : 15". The reference count is read while this
    // table is built, so nothing between here and the loop may change it.
    const struct {
        std::int32_t id;
        int column;
        QString text;
    } cases[] = {
        {12, 0, QStringLiteral("12(%1)").arg(users->FindByID(12)->RefCount)},
        {13, 4, QStringLiteral("Unknown : 15")},
        {12, 5, CoreText(126)},
        {13, 7, QString()},
        {12, 7, rtl::DateToStr(today - 1)},
        {12, 1, QStringLiteral("piet")},
        {12, 8, QString()},
        {12, 9, QStringLiteral("Kas")},
    };
    // Needed for the column 5 case, which expects the name of level 20.
    users->FindByID(12)->MaxLevel = 20;
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.id, c.column), c.text) << c.id << "/" << c.column;
    // Locked: yesterday's date locks, today's does not, a time of day alone does not.
    EXPECT_TRUE(TfrmUserMgr::IsExpired(piet));
    // User 14's last valid date is today and still counts: the date is the last day of access, not
    // the first day without it.
    EXPECT_FALSE(TfrmUserMgr::IsLocked(RowOf(14)));
    EXPECT_FALSE(TfrmUserMgr::IsLocked(RowOf(13)));
    EXPECT_TRUE(TfrmUserMgr::IsLocked(RowOf(15))); // disabled
    // Exporting changes the texts of the same cells: a locked user's name gains a mark, and the
    // rights, otherwise only drawn, are written out as words.
    manager->FExporting = true;
    EXPECT_EQ(Text(12, 1), QStringLiteral("piet [Locked]"));
    EXPECT_EQ(Text(12, 8), QStringLiteral("[Alarms][Forms]"));
    manager->FExporting = false;
    // Pending changes: out of Kas, into Service (6, a system group, named all the same) and a
    // group that no longer exists.
    piet->GroupChanges = std::make_unique<std::vector<TUserGroupChange>>(
        std::vector<TUserGroupChange>{{5, false}, {6, true}, {99, true}});
    EXPECT_EQ(Text(12, 9), QStringLiteral("Service"));
    // Without pending changes the group cell falls back on the stored memberships.
    piet->GroupChanges.reset();
    // A level below 50 sees no reference count.
    user.Level = user.MaxLevel = 40;
    EXPECT_EQ(Text(12, 0), QStringLiteral("12"));
}

// Checks the drawn pixels, because the rights column gives no text on screen. The dark pixels in
// each button's square tell a set bit from a cleared one.
TEST_F(UserManagerFixture, RightsButtonsAndLockImagesArePainted)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    manager->resize(1118, 300);
    TVuskDrawGrid* grid = manager->grdUsers;
    // The rights are set once the server's users are in, so its table content cannot undo them.
    ASSERT_TRUE(PumpUntil([&] { return RowOf(12) != nullptr; }, 3000));
    RowOf(12)->User->Authorization = 0b101;
    // The bits were written straight into the record, which tells the grid nothing, so a repaint
    // is asked for here.
    grid->viewport()->update();
    const int rightsCol = grid->IndexOfVisibleColumnId(8);
    QImage picture;
    // The first square's glyph is opaque, the second faint: a set bit draws more ink.
    const auto ink = [&](int k) {
        // Looks the row up by user ID at each call, so the order of the list does not matter. The
        // loop has no bound of its own and relies on the earlier check that user 12 is listed.
        int row = 0;
        while (manager->FUsersInfo->GetRow(row)->User->ID != 12)
            ++row;
        // Row 0 of the grid is the header, so list index 0 is grid row 1.
        const rtl::TRect cell = grid->CellRect(rightsCol, row + 1);
        // The cell's rectangle is measured from the viewport, the picture from the whole grid.
        // Without this shift the frame and anything else around the viewport would put the count
        // in the wrong place.
        const QPoint origin = grid->viewport()->mapTo(grid, QPoint(0, 0));
        const int h = cell.Bottom - cell.Top;
        int count = 0;
        // The buttons are squares as wide as the cell is high, side by side from the left. With a
        // height of 20, square 2 starts 40 pixels in and columns 43 to 56 are counted; the margin
        // of 3 keeps the borders out.
        for (int x = cell.Left + k * h + 3; x < cell.Left + k * h + h - 3; ++x)
            for (int y = cell.Top + 3; y < cell.Bottom - 3; ++y)
                if (qGray(picture.pixel(origin + QPoint(x, y))) < 160)
                    ++count;
        return count;
    };
    EXPECT_TRUE(PumpUntil(
        [&] {
            // The picture is taken again at each try and kept in the outer variable, so the checks
            // below use the one in which the first glyph had appeared.
            picture = grid->grab().toImage();
            return ink(0) > 10;
        },
        3000));
    Save(grid, QStringLiteral("usermgr-rights"));
    EXPECT_GT(ink(0), 10);
    EXPECT_EQ(ink(1), 0);
    EXPECT_GT(ink(2), 10);
    // The hint over the fourth square.
    VuskCore->SetLanguage(2);
    // Hints count from zero like the bits, so 3 is the fourth square.
    EXPECT_EQ(manager->RightHint(3), QStringLiteral("Chat messages mngt"));
}

// The list is cut at the operator's level: 20 leaves three entries, the last of them "Operator",
// and 50 leaves six.
TEST_F(UserManagerFixture, LevelPickListsOfferNoLevelAboveTheOperatorsOwn)
{
    VuskCore->SetLanguage(2);
    for (const auto& [level, count] : {std::pair{20, 3}, std::pair{50, 6}}) {
        // Both values are set because Open gives the fake server the lower of the two as the
        // writer's level.
        user.Level = user.MaxLevel = static_cast<std::uint16_t>(level);
        ASSERT_NO_FATAL_FAILURE(Open());
        // The editor opens on the current cell, so the row and column have to be chosen first.
        Select(13, 4);
        manager->grdUsers->ShowEditor();
        TVuskGridInplaceEdit* editor = manager->grdUsers->GetInplaceEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->PickList->Items().Count(), count) << level;
        EXPECT_EQ(editor->PickList->Items().Strings(2), QStringLiteral("Operator"));
        manager->grdUsers->HideEditor();
        // Open overwrites the pointer, so each window is deleted before the next pass makes one.
        delete manager;
        manager = nullptr;
    }
}

// Follows one edit from start to server: the edit state swaps the row's record for a work copy,
// the handlers change that copy, and a single post carries all changes. The table's own record
// takes them over only after that.
TEST_F(UserManagerFixture, EditsPostTheUserAndLowerTheLevelWithMaxLevel)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    TUserRecord* kees = session->Tables->Users->FindByID(13);
    kees->Level = 30;
    kees->MaxLevel = 30;
    TVuskDrawGrid* grid = manager->grdUsers;
    Select(13, 5);
    // From here the row's record is the work copy, while kees still points at the table's record
    // with level 30.
    grid->SetEditState(1);
    TUserRow* row = RowOf(13);
    ASSERT_EQ(row->User, manager->FUsersInfo->FWorkCopy.get());
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    // Stands in for a pick with the mouse. The handler takes the level from the picked object,
    // which is why the text passed next is empty.
    editor->PickedObject = editor->PickList->Items().Objects(1); // User, 10
    manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(5), row, QString());
    EXPECT_EQ(row->User->MaxLevel, 10);
    // The level may not stay above the highest level: lowering that from 30 to 10 pulls the level
    // down from 30 to 10 as well.
    EXPECT_EQ(row->User->Level, 10);
    // A date before today is dropped; today is kept.
    const double today = std::floor(rtl::Now());
    // Column 7 reads its value from the calendar, so again the text argument is empty.
    manager->VuskCalendar1->SetSelectedDate(today - 1);
    manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(7), row, QString());
    EXPECT_EQ(row->User->LastValidDate, 0);
    manager->VuskCalendar1->SetSelectedDate(today);
    manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(7), row, QString());
    EXPECT_EQ(row->User->LastValidDate, today);
    // The fifth rights button does nothing; the first toggles the alarms right.
    const std::uint32_t rights = row->User->Authorization;
    manager->grdUsersBtnClick(grid, row, 4);
    EXPECT_EQ(row->User->Authorization, rights);
    manager->grdUsersBtnClick(grid, row, 0);
    // Compared by flipping bit 0, so the check holds whether or not the user had the right before.
    EXPECT_EQ(row->User->Authorization, rights ^ 1u);
    ASSERT_TRUE(grid->Post());
    // The table's record still held 30 until the post, so reading 10 here shows that the write has
    // come through.
    ASSERT_TRUE(PumpUntil([&] { return kees->MaxLevel == 10; }, 3000));
    EXPECT_EQ(kees->Level, 10);
    EXPECT_EQ(kees->LastValidDate, today);
    EXPECT_EQ(kees->Authorization, rights ^ 1u);
    // Level, date and right were changed by separate calls, yet they leave as one post.
    EXPECT_EQ(UserPosts(), 1u);
}

// Each way into an edit is tried on a user of level 50 by an operator of level 20, and each must
// refuse for itself.
TEST_F(UserManagerFixture, AUserAboveTheEditorsLevelIsNeitherRenamedNorLoweredNorGivenRights)
{
    user.Level = user.MaxLevel = 20;
    ASSERT_NO_FATAL_FAILURE(Open());
    TUserRecord* admin = RowOf(13)->User;
    // Raised after the window has opened, because the answer to Open rewrites the records.
    admin->Level = admin->MaxLevel = 50;
    const QString name = admin->Name;
    const std::uint32_t rights = admin->Authorization;
    TVuskDrawGrid* grid = manager->grdUsers;
    Select(13, 2);
    grid->SetEditState(1);
    EXPECT_NE(RowOf(13)->User, manager->FUsersInfo->FWorkCopy.get()) << "no work copy of a higher user";
    // Called directly, past the grid's own refusal to edit, so this tests the handler's check.
    manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(2), RowOf(13), QStringLiteral("Nieuw"));
    manager->grdUsersBtnClick(grid, RowOf(13), 0);
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(RowOf(13)->User->Name, name);
    EXPECT_EQ(RowOf(13)->User->Authorization, rights);
    EXPECT_EQ(RowOf(13)->User->MaxLevel, 50);
    // A stray post would travel asynchronously. The barrier and the short pumping give it time to
    // arrive, otherwise counting zero would prove nothing.
    server.Barrier();
    PumpFor(30);
    EXPECT_EQ(UserPosts(), 0u);
}

// An operator sees the rows of users above his level read-only: no level list opens on them,
// while his own and lower users' rows stay editable.
TEST_F(UserManagerFixture, NoEditorOpensOnTheRowOfAUserAboveTheEditorsLevel)
{
    // The operator's own level is the border and belongs to the editable side: against 20, the
    // levels 50 and 30 are closed, 20 and 10 open.
    user.Level = user.MaxLevel = 20;
    const struct {
        std::uint16_t maxLevel;
        bool editable;
    } cases[] = {{50, false}, {30, false}, {20, true}, {10, true}};
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open());
        TUserRecord* kees = RowOf(13)->User;
        kees->Level = kees->MaxLevel = c.maxLevel;
        TVuskDrawGrid* grid = manager->grdUsers;
        for (const int columnID : {2, 4, 5}) {
            Select(13, columnID);
            // Starts as true, so a handler that forgets to refuse fails the check for the higher
            // users.
            bool allow = true;
            manager->grdUsersCanEdit(grid, grid->FindColumnById(columnID), RowOf(13), allow);
            EXPECT_EQ(allow, c.editable) << c.maxLevel << " column " << columnID;
        }
        Select(13, 4);
        grid->ShowEditor();
        TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
        // A missing editor and a hidden one both count as not open.
        EXPECT_EQ(editor && editor->isVisible(), c.editable) << c.maxLevel;
        grid->HideEditor();
        delete manager;
        manager = nullptr;
    }
}

// Piet may manage users but holds neither right 2 nor 3: neither the rights buttons nor the
// rights list gives one, and nothing goes to the server for it; a right he holds is given.
TEST_F(UserManagerFixture, NoRightTheEditorLacksIsGivenAndNothingIsSentForIt)
{
    // Bits 0 and 1: the alarms right, which he may therefore pass on, and the user-management
    // right, without which no edit would start at all.
    user.Rights = 0x3;
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<fake::TreeNode> held = tables.Records(4);
    TVuskDrawGrid* grid = manager->grdUsers;
    Select(12, 2);
    manager->grdUsersBtnClick(grid, RowOf(12), 2);
    EXPECT_TRUE(PopupShows(28755));
    // The refused button must not leave an edit open behind its message.
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(RowOf(12)->User->Authorization, 0u);

    grid->SetEditState(1);
    ASSERT_EQ(RowOf(12)->User, manager->FUsersInfo->FWorkCopy.get());
    // Fills the check list by hand, one item per bit, and hands it over as the rights editor
    // would. A mask of 0x9 ticks items 0 and 3.
    const auto listRights = [&](std::uint32_t checked) {
        manager->lstOptions->ClearItems();
        for (int i = 0; i < 5; ++i) {
            manager->lstOptions->AddItem(QString::number(i), i);
            manager->lstOptions->SetChecked(i, (checked & (1u << i)) != 0);
        }
        manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(8), RowOf(12), {});
    };
    // One right he lacks spoils the whole list: bit 0 is his to give, but it is not taken over
    // either.
    listRights(0x9);
    EXPECT_EQ(RowOf(12)->User->Authorization, 0u) << "right 3 is not his to give";
    listRights(0x1);
    EXPECT_EQ(RowOf(12)->User->Authorization, 1u);
    // The handler was called without the editor, so the row is marked as changed by hand before it
    // is posted.
    grid->SetRowModified(true);
    EXPECT_TRUE(grid->Post());
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Users->FindByID(12)->Authorization == 1u; }, 3000));
    EXPECT_EQ(UserPosts(), 1u);
    EXPECT_EQ(tables.Records(4).size(), held.size());
}

// Ticking a group does not record each click: the pending changes are worked out anew against the
// stored memberships, so undoing a tick leaves nothing to send.
TEST_F(UserManagerFixture, TheGroupCheckListKeepsOnlyTheDifferenceFromTheStoredMemberships)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    TVuskDrawGrid* grid = manager->grdUsers;
    Select(12, 9);
    // The edit has to be open before the list is used, since the pending changes belong to the row
    // being edited.
    grid->SetEditState(1);
    TUserRow* row = RowOf(12);
    grid->ShowEditor();
    TVuskCheckListBox* list = manager->lstOptions;
    ASSERT_EQ(list->ShownCount(), 1); // Kas; the system group is left out
    EXPECT_TRUE(list->Checked(0));
    list->SetChecked(0, false);
    manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(9), row, QString());
    ASSERT_EQ(row->GroupChanges->size(), 1u);
    list->SetChecked(0, true);
    manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(9), row, QString());
    // The list itself stays, but empty: leaving Kas and joining it again is no change, not two.
    EXPECT_TRUE(row->GroupChanges->empty());
    grid->CancelEdit();
}

// The key is passed by reference and the handler swallows it by changing it, so the test looks at
// what is left of the key. Column 1 is the user name, column 2 the full name.
TEST_F(UserManagerFixture, ASpaceIsSwallowedOnlyInTheUserName)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const auto& [column, kept] : {std::pair{1, false}, std::pair{2, true}}) {
        Select(13, column);
        QChar key(QLatin1Char(0x20));
        manager->grdUsersKeyPress(manager->grdUsers, key);
        EXPECT_EQ(key == QLatin1Char(' '), kept) << column;
    }
}

// Calls the calendar's handler without an open edit; the message alone shows that the day was
// refused.
TEST_F(UserManagerFixture, TheCalendarRefusesADateInThePast)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    manager->VuskCalendar1->SetSelectedDate(std::floor(rtl::Now()) - 1);
    manager->CalendarDateSelected();
    EXPECT_TRUE(PopupShows(3226));
}

TEST_F(UserManagerFixture, WithoutTheRightOrBelowLevelTenNothingChanges)
{
    // Each case fails one condition and meets the other: no rights at level 40, then all rights at
    // level 0. Either one must be enough to refuse.
    const struct {
        std::uint32_t rights;
        std::uint16_t level;
    } cases[] = {{0, 40}, {0xFFFF, 0}};
    for (const auto& c : cases) {
        user.Rights = c.rights;
        user.Level = user.MaxLevel = c.level;
        ASSERT_NO_FATAL_FAILURE(Open());
        TVuskDrawGrid* grid = manager->grdUsers;
        TUserRow* row = RowOf(13);
        const std::uint32_t rights = row->User->Authorization;
        // Every way to start a change is tried in turn: a rights button, the edit state, the text
        // handler and a new row.
        manager->grdUsersBtnClick(grid, row, 0);
        EXPECT_EQ(grid->EditState(), 0);
        EXPECT_EQ(row->User->Authorization, rights);
        Select(13, 2);
        grid->SetEditState(1);
        manager->grdUsersSetBoundEditText(grid, grid->FindColumnById(2), RowOf(13), QStringLiteral("Nieuw"));
        EXPECT_EQ(grid->EditState(), 0);
        EXPECT_NE(RowOf(13)->User->Name, QStringLiteral("Nieuw"));
        EXPECT_FALSE(manager->FUsersInfo->NewItem(true, -1));
        EXPECT_TRUE(PopupShows(28711));
        server.Barrier();
        PumpFor(30);
        EXPECT_EQ(UserPosts(), 0u);
        delete manager;
        manager = nullptr;
        // The second pass must raise its own message; a strip left over from the first would
        // satisfy the check without it.
        delete PopupStrip();
    }
}

// Sends real mouse events to the header, so the path from click to sort column is covered as well
// as the order itself.
TEST_F(UserManagerFixture, AHeaderClickSortsByItsColumn)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    TVuskDrawGrid* grid = manager->grdUsers;
    const rtl::TRect header = grid->CellRect(grid->IndexOfVisibleColumnId(2), 0);
    const QPoint at((header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2);
    // A click is a press followed by a release. The release reports no button as still held, as Qt
    // does for a real one.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &event);
    }
    // The sort column is numbered one above the column's ID: ID 2, the full name, gives 3.
    EXPECT_EQ(manager->FUsersInfo->FSortColumn, 3);
    // Sorts at once, so the order below does not depend on when the window would do it.
    manager->FUsersInfo->Sort();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
        ids.push_back(manager->FUsersInfo->GetRow(i)->User->ID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{15, 13, 12})); // joop, kees, piet
}
