// The user manager's groups grid: member and all-users texts, the OEM row colour, which cells
// may be edited, the members panel (filter combo, members grid, sizing) and the all-users list.
#include "UserManagerFixture.h"

#include "controls/VuskComboBox.h"
#include "foundation/GlobalDataList.h"
#include "controls/VuskListBox.h"
#include "platform/ui/KeyCodes.h"
#include "users/GroupsInfoList.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Each member entry ends in its own comma, as in "U12,U14,G7,". The remark is the same for all
// groups, so tests can recognise it after a cancel.
fake::TreeNode Group(std::uint32_t id, std::uint32_t oem, const QString& name, const QString& members)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(oem) + QByteArray(1, 0),
                          {fake::TreeNode{1, name.toUtf8(), {}}, fake::TreeNode{2, QByteArray("opmerking"), {}},
                           fake::TreeNode{3, QStringLiteral("\"UserGroups=%1\"").arg(members).toUtf8(), {}}}};
}

} // namespace

// Kas (5) holds Teelt, anna (OEM) and piet; Service (6, OEM group) holds kees; Teelt (7) holds
// joop, who is locked.
class GroupsGridFixture : public UserManagerFixture {
protected:
    void SetUp() override
    {
        UserManagerFixture::SetUp();
        // A failure in the base leaves no usable session, so the rest must not run.
        if (HasFatalFailure())
            return;
        tables.SetRecords(17, {Group(5, 0, QStringLiteral("Kas"), QStringLiteral("U12,U14,G7,")),
                               Group(6, 3, QStringLiteral("Service"), QStringLiteral("U13,")),
                               Group(7, 0, QStringLiteral("Teelt"), QStringLiteral("U15,"))});
        session->Tables->UserGroups->Open();
        ASSERT_TRUE(PumpUntil([this] { return session->Tables->UserGroups->FindByID(7) != nullptr; }, 3000));
    }
    void TearDown() override
    {
        // The setting is global and outlives the window; left on, the next test would start with
        // OEM groups shown.
        SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(false));
        UserManagerFixture::TearDown();
    }
    // OEM groups are listed only while OEM users are shown.
    void OpenGroups(std::uint16_t level = 40, bool showOEM = false)
    {
        // The level is set before the window opens. A test that opens twice must delete the
        // manager in between.
        user.Level = user.MaxLevel = level;
        ASSERT_NO_FATAL_FAILURE(Open());
        manager->mnuSelectTab->SetSelectedIndex(1);
        manager->mnuSelectTabClick();
        if (showOEM)
            manager->mnuShowOEMInfoClick();
        // A fatal failure leaves only this function, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(manager->FGroupsInfo->Count(), showOEM ? 3 : 2);
    }
    // Finds the row by group ID, since its position changes with sorting and with OEM groups
    // shown. Returns null for a group that is not listed.
    TGroupRow* Row(std::int32_t id) const
    {
        for (int i = 0; i < manager->FGroupsInfo->Count(); ++i)
            if (manager->FGroupsInfo->GetRow(i)->Group->ID == id)
                return manager->FGroupsInfo->GetRow(i);
        return nullptr;
    }
    int GridRow(std::int32_t id) const
    {
        for (int i = 0; i < manager->FGroupsInfo->Count(); ++i)
            if (manager->FGroupsInfo->GetRow(i)->Group->ID == id)
                return i + manager->grdGroups->FixedRows();
        return -1;
    }
    // Goes through the window's own handler, so it returns what the cell would show. Column 4
    // holds the members and column 5 all users.
    QString Text(std::int32_t id, int columnID) const
    {
        QString text;
        manager->grdGroupsGetBoundText(nullptr, manager->grdGroups->FindColumnById(columnID), Row(id), text);
        return text;
    }
    // Makes the group's cell current and prepares its editor as the grid does.
    void OpenEditor(std::int32_t id, int columnID)
    {
        TVuskDrawGrid* grid = manager->grdGroups;
        grid->SetRow(GridRow(id));
        // SetCol takes a position among the visible columns, so the column ID is translated first.
        grid->SetCol(grid->IndexOfVisibleColumnId(columnID));
        QString text;
        // The text itself is not used; the call is made because it fills the picker for this
        // group.
        manager->grdGroupsGetBoundEditText(grid, grid->FindColumnById(columnID), Row(id), text);
    }
    // The groups and users the picker offers; `levels`: the level groups it offers after them.
    QStringList FilterItems(bool levels = false) const
    {
        QStringList names;
        for (const TMemberCandidate* c : manager->FFilterCandidates)
            if ((c->Kind == 'L') == levels)
                names << c->Name;
        return names;
    }
    QStringList MemberRows() const
    {
        QStringList names;
        for (int i = 0; i < manager->FMemberRows->Count(); ++i)
            names << static_cast<const TMemberCandidate*>(manager->FMemberRows->Get(i))->Name;
        return names;
    }
    void Choose(const QString& name)
    {
        // Relies on the combo's items standing in the same order as FFilterCandidates. The click
        // handler runs even if the name is not offered, with the item index unchanged.
        for (std::size_t i = 0; i < manager->FFilterCandidates.size(); ++i)
            if (manager->FFilterCandidates[i]->Name == name)
                manager->cboFilter->SetItemIndex(static_cast<int>(i));
        manager->cboFilterClick();
    }
};

TEST_F(GroupsGridFixture, MemberAndAllUsersTexts)
{
    // In the expected texts %1 stands for the caption before a group's name and %2 for the single
    // text that replaces hidden OEM users. Level 50 adds the IDs. Joop reaches the all-users text
    // of Kas through Teelt and is listed there although he is locked.
    const struct {
        std::uint16_t level;
        bool showOEM;
        bool showInactive;
        QString kasMembers;
        QString kasAllUsers;
        QString teeltMembers;
    } cases[] = {
        {40, false, false, "%1Teelt, anna, piet", "%2, piet, joop", ""},
        {50, false, true, "%1Teelt (7), anna (14), piet (12)", "%2, piet, joop", "joop (15)"},
        {50, true, false, "%1Teelt (7), anna (14), piet (12)", "piet, anna, joop", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(OpenGroups(c.level, c.showOEM));
        manager->mnuGrpShowInActiveUsers->setChecked(c.showInactive);
        EXPECT_EQ(Text(5, 4), c.kasMembers.arg(CoreText(3238)));
        EXPECT_EQ(Text(5, 5), QString(c.kasAllUsers).replace(QStringLiteral("%2"), CoreText(3268)));
        // Joop is Teelt's only member, so the cell is empty unless inactive users are shown.
        EXPECT_EQ(Text(7, 4), c.teeltMembers);
        if (c.showOEM)
            EXPECT_EQ(Text(6, 1), QStringLiteral("3"));
        delete manager;
        manager = nullptr;
        // OpenGroups toggles the setting, so each round has to start with it off.
        SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(false));
    }
}

TEST_F(GroupsGridFixture, OnlyTheOEMLevelEditsOEMGroupsAndNobodyTheirNumbers)
{
    // Columns 0 and 1 are refused even at level 50. At level 40 the OEM group refuses its name in
    // column 2 but allows column 5, whose editor only lists users.
    const struct {
        std::uint16_t level;
        std::int32_t group;
        int column;
        bool allowed;
    } cases[] = {
        {40, 5, 2, true},  {40, 5, 0, false}, {50, 5, 1, false}, {40, 6, 2, false},
        {40, 6, 5, true},  {50, 6, 3, true},  {50, 6, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.group << " " << c.column);
        ASSERT_NO_FATAL_FAILURE(OpenGroups(c.level, true));
        // Starts as true, so a refusal can only come from the handler.
        bool allow = true;
        manager->grdGroupsCanEdit(nullptr, manager->grdGroups->FindColumnById(c.column), Row(c.group), allow);
        EXPECT_EQ(allow, c.allowed);
        delete manager;
        manager = nullptr;
        SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(false));
    }
}

TEST_F(GroupsGridFixture, AnOEMGroupRowIsPaintedInItsColour)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups(40, true));
    TVuskDrawGrid* grid = manager->grdGroups;
    const QImage picture = Save(manager, QStringLiteral("usermgr-groups"));
    const auto colourAt = [&](std::int32_t id) {
        // Samples the remark cell three pixels in from its lower right corner, away from the text
        // and the grid line.
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(3), GridRow(id));
        // The cell's position is relative to the grid's viewport, while the picture shows the
        // whole window, so the point is mapped first.
        return picture.pixelColor(grid->viewport()->mapTo(manager, QPoint(cell.Right - 3, cell.Bottom - 3)));
    };
    EXPECT_EQ(colourAt(6), QColor(200, 233, 114));
    EXPECT_NE(colourAt(5), QColor(200, 233, 114));
}

TEST_F(GroupsGridFixture, ANameIsNeverClearedButARemarkIs)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    TVuskDrawGrid* grid = manager->grdGroups;
    grid->SetRow(GridRow(5));
    grid->SetEditState(1);
    // Fetched after editing starts, so the changes go to the group being edited.
    TGroupRow* row = Row(5);
    manager->grdGroupsSetBoundEditText(grid, grid->FindColumnById(2), row, QString());
    manager->grdGroupsSetBoundEditText(grid, grid->FindColumnById(3), row, QString());
    // Both cells were given an empty text; the name ignores it and the remark takes it.
    EXPECT_EQ(row->Group->Name, QStringLiteral("Kas"));
    EXPECT_TRUE(row->Group->Remark.isEmpty());
    grid->CancelEdit();
    // Cancelling brings back the stored remark, so the row is looked up again.
    EXPECT_EQ(Row(5)->Group->Remark, QStringLiteral("opmerking"));
}

TEST_F(GroupsGridFixture, AChosenMemberLeavesTheComboTakesItsPlaceAndReachesTheServer)
{
    // The server has to keep what is written, because its own records are read at the end.
    tables.KeepWrites(17);
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    OpenEditor(5, 4);
    // kees is offered; joop (locked) and the OEM group only on request; the level groups last,
    // each by its caption.
    EXPECT_EQ(FilterItems(), (QStringList{QStringLiteral("kees")}));
    const QStringList levels = FilterItems(true);
    EXPECT_EQ(levels.size(), 8);
    EXPECT_EQ(levels.value(0), QStringLiteral("Iedereen"));
    // Choose uses one index for both lists, so they must be equally long.
    EXPECT_EQ(manager->FFilterCandidates.size(), std::size_t(manager->cboFilter->Items().Count()));
    for (int i = 0; i < manager->cboFilter->Items().Count(); ++i)
        EXPECT_FALSE(manager->cboFilter->Items().Strings(i).isEmpty()) << "an item without a caption";
    manager->mnuGrpShowInActiveUsers->setChecked(true);
    // The check box alone does not refill the picker, so the editor is opened again.
    OpenEditor(5, 4);
    EXPECT_EQ(FilterItems(), (QStringList{QStringLiteral("joop"), QStringLiteral("kees")}));
    EXPECT_EQ(MemberRows(), (QStringList{QStringLiteral("Teelt"), QStringLiteral("anna"), QStringLiteral("piet")}));
    // Three members and the header.
    EXPECT_EQ(manager->grdMembers->RowCount(), 4);

    Choose(QStringLiteral("kees"));
    // Choosing a member puts the row into edit; nothing has been sent yet.
    EXPECT_EQ(manager->grdGroups->EditState(), 1);
    EXPECT_EQ(FilterItems(), (QStringList{QStringLiteral("joop")}));
    // Kees is placed by name between anna and piet, which makes him index 2 below.
    EXPECT_EQ(MemberRows(),
              (QStringList{QStringLiteral("Teelt"), QStringLiteral("anna"), QStringLiteral("kees"), QStringLiteral("piet")}));
    EXPECT_EQ(manager->grdMembers->RowCount(), 5);

    // Delete and choose again: the candidate goes back to the combo and returns.
    auto* kees = static_cast<TMemberCandidate*>(manager->FMemberRows->Get(2));
    // Only button 1 removes a member; button 0 leaves him in place.
    manager->grdMembersBtnClick(manager->grdMembers, kees, 0); // not the delete button
    EXPECT_TRUE(kees->Member);
    manager->grdMembersBtnClick(manager->grdMembers, kees, 1);
    EXPECT_FALSE(kees->Member);
    EXPECT_EQ(FilterItems(), (QStringList{QStringLiteral("joop"), QStringLiteral("kees")}));
    EXPECT_EQ(manager->grdMembers->RowCount(), 4);
    Choose(QStringLiteral("kees"));
    ASSERT_TRUE(manager->grdGroups->Post());
    // Waits until the change has come back from the server into the client's table.
    ASSERT_TRUE(PumpUntil(
        [this] {
            const TUserGroupRecord* kas = session->Tables->UserGroups->FindByID(5);
            return kas && kas->HasMember('U', 13);
        },
        3000));
    // Also reads the server's records: child 3 of group 5 is the property text that holds the
    // members.
    bool stored = false;
    for (const fake::TreeNode& record : tables.Records(17))
        if (fake::U32At(record.payload, 0) == 5)
            for (const fake::TreeNode& child : record.children)
                stored = stored || (child.id == 3 && child.payload.contains("U13"));
    EXPECT_TRUE(stored);
}

// A member chosen in the picker reaches the server when the picker closes, and when the window is
// closed before the row is left.
TEST_F(GroupsGridFixture, AMemberChosenIsStoredWhenThePickerClosesOrTheWindowCloses)
{
    tables.KeepWrites(17);
    // Whether the server holds kees (13) in the group.
    const auto stored = [this](std::uint32_t group) {
        for (const fake::TreeNode& record : tables.Records(17))
            if (fake::U32At(record.payload, 0) == group)
                for (const fake::TreeNode& child : record.children)
                    if (child.id == 3 && child.payload.contains("U13"))
                        return true;
        return false;
    };
    // Each road uses a group of its own; otherwise the second would find kees already stored by
    // the first.
    const struct {
        const char* road;
        std::int32_t group;
        bool byOK;
    } roads[] = {{"the picker closed", 5, true}, {"the window closed before the row is left", 7, false}};
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_NO_FATAL_FAILURE(OpenGroups());
        OpenEditor(r.group, 4);
        Choose(QStringLiteral("kees"));
        TVuskDrawGrid* grid = manager->grdGroups;
        ASSERT_EQ(grid->EditState(), 1);
        // Choosing alone must not store anything, or the check after closing would prove nothing.
        ASSERT_FALSE(stored(static_cast<std::uint32_t>(r.group)));
        // The grid row is not left and Post is not called here; either way of closing has to post
        // the edit by itself.
        if (r.byOK)
            manager->MembersPickerClosed();
        else
            manager->close();
        EXPECT_TRUE(PumpUntil([&] { return stored(static_cast<std::uint32_t>(r.group)); }, 3000))
            << "the member chosen was not stored";
        EXPECT_EQ(grid->EditState(), 0);
        delete manager;
        manager = nullptr;
    }
}

TEST_F(GroupsGridFixture, WithoutTheRightNoMemberIsChosenOrRemoved)
{
    // Taken away before the window opens and kept for the whole test.
    user.Rights = 0;
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    OpenEditor(5, 4);
    Choose(QStringLiteral("kees"));
    // The members stand as Teelt, anna, piet, so index 2 is piet.
    auto* piet = static_cast<TMemberCandidate*>(manager->FMemberRows->Get(2));
    manager->grdMembersBtnClick(manager->grdMembers, piet, 1);
    // Neither attempt may put the row into edit, since an edited row would later be posted.
    EXPECT_EQ(manager->grdGroups->EditState(), 0);
    EXPECT_TRUE(piet->Member);
    EXPECT_EQ(MemberRows(), (QStringList{QStringLiteral("Teelt"), QStringLiteral("anna"), QStringLiteral("piet")}));
    EXPECT_TRUE(PopupShows(28711));
}

TEST_F(GroupsGridFixture, DigitsOneToNineAndLettersSeedTheFilter)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    // The filter gets the key as pressed, and the text gets its case from Shift when the key is
    // released: K gives "k", or "K" with Shift. 0 and space seed neither.
    const struct {
        std::uint16_t key;
        bool shift;
        QString filter;
        QString text;
    } cases[] = {
        {'K', false, "K", "k"}, {'K', true, "K", "K"}, {'1', false, "1", "1"},
        {'9', false, "9", "9"}, {'0', false, "", ""},  {ui::VK_SPACE, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TVuskDrawGrid* grid = manager->grdGroups;
        grid->SetRow(GridRow(5));
        grid->SetCol(grid->IndexOfVisibleColumnId(4));
        // The handler takes the key by reference and can swallow it by setting it to 0, so each
        // call gets a fresh copy.
        std::uint16_t key = c.key;
        manager->grdGroupsKeyDown(grid, key, {});
        EXPECT_EQ(key, c.key) << "the key passes";
        QString text;
        // Opening the editor applies the key remembered by the key-down handler to the filter.
        manager->grdGroupsGetBoundEditText(grid, grid->FindColumnById(4), Row(5), text);
        EXPECT_EQ(manager->cboFilter->FilterText(), c.filter);
        ui::TShiftState shift;
        if (c.shift)
            shift.Include(ui::ssShift);
        key = c.key;
        manager->cboFilterKeyUp(manager->cboFilter, key, shift);
        EXPECT_EQ(manager->cboFilter->Text(), c.text);
        // A key that seeded the text is forgotten; one that did not stays remembered.
        EXPECT_EQ(manager->FGroupsGridKey, c.text.isEmpty() ? c.key : 0);
        // Emptied so that the next case does not add to this one's text.
        manager->cboFilter->SetText({});
    }
    // The all-users column lets only Esc, the arrows and F4 through.
    TVuskDrawGrid* grid = manager->grdGroups;
    grid->SetCol(grid->IndexOfVisibleColumnId(5));
    // A swallowed key comes back as 0, so A and Enter must end at 0 while Down, Escape and F4 keep
    // their value.
    for (const auto& [typed, passes] : {std::pair<std::uint16_t, bool>{'A', false}, {ui::VK_DOWN, true},
                                        {ui::VK_ESCAPE, true}, {ui::VK_F4, true}, {ui::VK_RETURN, false}}) {
        std::uint16_t key = typed;
        manager->grdGroupsKeyDown(grid, key, {});
        EXPECT_EQ(key != 0, passes) << typed;
    }
}

TEST_F(GroupsGridFixture, TheMembersPanelIsSizedForSixRowsAndShortenedNearTheBottom)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    OpenEditor(5, 4);
    const int rowHeight = manager->grdMembers->DefaultRowHeight();
    // Three members and a header need only four rows, yet the panel has room for six. With rows of
    // 20 that is 6 * 21 + 26 = 152 pixels, of which the members grid gets 128.
    EXPECT_EQ(manager->panMembers->height(), 6 * (rowHeight + 1) + 26) << "3 members";
    EXPECT_EQ(manager->grdMembers->height(), manager->panMembers->height() - 24);

    // Twenty members from a cell in the lower half of the desktop.
    const int desktop = manager->screen()->geometry().height();
    // The rule depends on where the cell stands on the screen, so the window is moved down until
    // the full panel no longer fits.
    manager->move(manager->x(), desktop / 2 - 40);
    PumpFor(20);
    // Twenty members and the header; only the row count is set, as the height does not depend on
    // what the rows hold.
    manager->grdMembers->SetRowCount(21);
    manager->FitMembersPanel();
    const TVuskDrawGrid* grid = manager->grdGroups;
    const rtl::TRect cell = grid->CellRect(grid->Col(), grid->Row());
    const int y = grid->viewport()->mapToGlobal(QPoint(cell.Left, cell.Top)).y();
    const int full = 21 * (rowHeight + 1) + 26;
    // Makes sure that this screen really produces the shortened case; on another size the expected
    // value below would not apply.
    ASSERT_TRUE(y + full >= desktop - 100 && full >= y) << "the case the rule shortens";
    // On a desktop 1080 high the halves divide at 490. A cell at y 560 gives a panel of 560 - 50 =
    // 510; one at y 450 with rows of 20 gives 1080 - 200 - 450 - 20 = 410.
    const int expected = y < (desktop - 100) / 2 ? desktop - 200 - y - grid->DefaultRowHeight() : y - 50;
    EXPECT_EQ(manager->panMembers->height(), expected);
    EXPECT_LT(manager->panMembers->height(), full);
}

TEST_F(GroupsGridFixture, TheAllUsersListShowsWhoIsInTheGroupAndHidesOEMUsersInOneLine)
{
    ASSERT_NO_FATAL_FAILURE(OpenGroups());
    const auto items = [this] {
        QStringList texts;
        for (int i = 0; i < manager->lstBoxUsers->Items().Count(); ++i)
            texts << manager->lstBoxUsers->Items().Strings(i);
        return texts;
    };
    OpenEditor(5, 5);
    // One line stands for the hidden OEM user, placed after the names.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("piet"), CoreText(3268)})) << "joop is locked";
    // This column only shows users, so the picker's filter must stay hidden.
    EXPECT_FALSE(manager->cboFilter->isVisible());
    manager->mnuGrpShowInActiveUsers->setChecked(true);
    manager->mnuShowOEMInfoClick();
    // Both settings changed after the list was filled, so the editor is opened again to rebuild
    // it.
    OpenEditor(5, 5);
    EXPECT_EQ(items(), (QStringList{QStringLiteral("piet"), QStringLiteral("anna"), QStringLiteral("joop")}));
    // The list is as high as its three items, each with one pixel added.
    EXPECT_EQ(manager->lstBoxUsers->height(), 3 * (manager->lstBoxUsers->ItemHeight() + 1));
    manager->mnuShowOEMInfoClick();
}

// Piet (20) neither adds nor removes a member above him: kees (50) is not offered, anna (50)
// stays, and a change of either that reached the row all the same is not posted.
TEST_F(GroupsGridFixture, NoUserAboveTheOperatorJoinsOrLeavesAGroup)
{
    tables.KeepWrites(17);
    ASSERT_NO_FATAL_FAILURE(OpenGroups(20));
    // The levels are raised on the client's records before the editor opens, so the picker is
    // built with them.
    for (std::int32_t id : {13, 14}) {
        TUserRecord* above = session->Tables->Users->FindByID(id);
        above->Level = above->MaxLevel = 50;
    }
    OpenEditor(5, 4);
    EXPECT_EQ(FilterItems(), QStringList{}) << "kees is out of reach";
    // The members stand as Teelt, anna, piet, so index 1 is anna; the name is checked because the
    // rest depends on it.
    auto* anna = static_cast<TMemberCandidate*>(manager->FMemberRows->Get(1));
    ASSERT_EQ(anna->Name, QStringLiteral("anna"));
    manager->grdMembersBtnClick(manager->grdMembers, anna, 1);
    EXPECT_TRUE(anna->Member);
    EXPECT_TRUE(PopupShows(28755));
    // The refusal comes before the row goes into edit.
    EXPECT_EQ(manager->grdGroups->EditState(), 0);

    TVuskDrawGrid* grid = manager->grdGroups;
    grid->SetEditState(1);
    // Sets the member directly in the row and so passes by the picker, to show that posting checks
    // the level again.
    for (TMemberCandidate& c : Row(5)->Candidates)
        if (c.Kind == 'U' && c.ID == 13)
            c.Member = true;
    // Marks the row as changed, so that Post has a change to judge.
    grid->SetRowModified(true);
    // Earlier frames are not cleared, so the count is compared with its value before the post.
    const std::size_t posts = server.ReceivedWith('t', 6).size();
    EXPECT_FALSE(grid->Post());
    // Gives a post that was sent after all the time to reach the server before counting.
    server.Barrier();
    PumpFor(30);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), posts);
    EXPECT_FALSE(session->Tables->UserGroups->FindByID(5)->HasMember('U', 13));
}
