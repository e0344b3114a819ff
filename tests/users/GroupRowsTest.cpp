// The groups grid's rows: member candidates without cycles, their order, new groups and copies
// posted to the fake server's groups table.
#include "ChatFixtures.h"

#include "controls/VuskColumn.h"
#include "model/KPTObject.h"
#include "users/GroupsInfoList.h"

// Replaces the groups of the chat fixture with a set that has a nested, an OEM and a deleted
// group, and ties the rows to an editable grid without opening a window.
class GroupRowsFixture : public ChatFixture {
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Kas (5) holds piet; Service (6, OEM) holds kees; Teelt (7) holds Kas; Oud (8) was deleted.
        auto group = [](std::uint32_t id, std::uint32_t oem, const QString& name, const QString& members) {
            return fake::TreeNode{1, fake::U32(id) + fake::U32(oem) + QByteArray(1, 0),
                                  {fake::TreeNode{1, name.toUtf8(), {}}, fake::TreeNode{2, QByteArray("opmerking"), {}},
                                   fake::TreeNode{3, QStringLiteral("\"UserGroups=%1\"").arg(members).toUtf8(), {}}}};
        };
        tables.SetRecords(17, {group(5, 0, QStringLiteral("Kas"), QStringLiteral("U12,")),
                               group(6, 3, QStringLiteral("Service"), QStringLiteral("U13,")),
                               group(7, 0, QStringLiteral("teelt"), QStringLiteral("G5,")),
                               group(8, 0, QStringLiteral("Oud"), QString())});
        tables.KeepWrites(17);
        // The base opened the list on its own two groups; opening it again fetches the new set.
        session->Tables->UserGroups->Open();
        ASSERT_TRUE(PumpUntil([this] { return session->Tables->UserGroups->FindByID(8) != nullptr; }, 3000));
        // Deletion and expiry are set on the client's records once they have arrived; the server's
        // records keep their old state.
        session->Tables->UserGroups->FindByID(8)->Deleted = true;
        session->Tables->Users->FindByID(15)->LastValidDate = rtl::Now() - 2; // joop expired
        grid = EditingGrid(rows);
        // The users are set before the groups list is attached, so they are there for the
        // candidates of its rows.
        rows.FUsersList = session->Tables->Users.get();
        rows.SetGroupsList(session->Tables->UserGroups.get());
    }
    void TearDown() override
    {
        // The rows let go of the session's list before the base fixture ends the session, and grid
        // and rows are unlinked before the grid is freed.
        rows.SetGroupsList(nullptr);
        grid->SetDataList(nullptr);
        rows.Grid = nullptr;
        grid.reset();
        ChatFixture::TearDown();
    }
    TGroupRow* RowOf(const QString& name) const
    {
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.GetRow(i)->Group->Name == name)
                return rows.GetRow(i);
        return nullptr;
    }
    // Writes each candidate as kind and name, with * for a member and ~ for an inactive one, so
    // "Ujoop~" is an inactive user. Level groups are left out.
    static QStringList Candidates(const TGroupRow& row)
    {
        QStringList list;
        for (const TMemberCandidate& c : row.Candidates)
            if (c.Kind != 'L')
                list << QStringLiteral("%1%2%3%4").arg(QChar(c.Kind)).arg(c.Name).arg(c.Member ? "*" : "").arg(
                            c.Inactive ? "~" : "");
        return list;
    }

    std::unique_ptr<TVuskDrawGrid> grid;
    TGroupsInfoList rows;
};

TEST_F(GroupRowsFixture, CandidatesMakeNoCycleAndComeInTheirOrder)
{
    // Ordinary groups only: Kas and teelt (Service is OEM, Oud deleted, the level groups built in).
    ASSERT_EQ(rows.Count(), 2);
    // Kas: teelt holds Kas, so it is no candidate; Kas is not its own; users by name, the
    // expired one inactive.
    EXPECT_EQ(Candidates(*RowOf(QStringLiteral("Kas"))),
              (QStringList{"GService", "Uanna", "Ujoop~", "Ukees", "Upiet*"}));
    // Kas may be a member here, because Kas does not hold teelt; only the opposite direction would
    // close a circle.
    EXPECT_EQ(Candidates(*RowOf(QStringLiteral("teelt"))),
              (QStringList{"GKas*", "GService", "Uanna", "Ujoop~", "Ukees", "Upiet"}));
    // The level groups close the list, by ID.
    const std::vector<TMemberCandidate>& all = RowOf(QStringLiteral("Kas"))->Candidates;
    // Kas has five candidates before the level groups, as listed above, so the check on ID order
    // starts at index 5.
    ASSERT_GT(all.size(), 5u);
    EXPECT_EQ(all.back().Kind, 'L');
    EXPECT_TRUE(std::is_sorted(all.begin() + 5, all.end(),
                               [](const TMemberCandidate& a, const TMemberCandidate& b) { return a.ID < b.ID; }));
    // An OEM row offers OEM groups and users only.
    rows.FShowOEM = true;
    rows.Refresh();
    // The row is looked up after Refresh, since Service is listed only with OEM groups shown.
    ASSERT_NE(RowOf(QStringLiteral("Service")), nullptr);
    // Anna is the only user with an OEM number, and Service is not offered to itself.
    EXPECT_EQ(Candidates(*RowOf(QStringLiteral("Service"))), (QStringList{"Uanna"}));
}

// The level groups are offered as members, each under a caption that says which it is: the level
// by its own name, the right by its name.
TEST_F(GroupRowsFixture, TheLevelGroupsAreCandidatesWithCaptionsThatTellThemApart)
{
    QStringList levels;
    for (const TMemberCandidate& c : RowOf(QStringLiteral("Kas"))->Candidates)
        if (c.Kind == 'L')
            levels << c.Name;
    // The comparison also fixes the order, with the levels before the rights.
    EXPECT_EQ(levels, (QStringList{"Iedereen", "Gebruiker en hoger", "Bediener en hoger", "Servicemonteur en hoger",
                                   "Inbedrijfsteller en hoger", "Ontwikkelaar en hoger", "Recht Formulierbeheer",
                                   "Recht Gebuikers"}));
}

TEST_F(GroupRowsFixture, ANewGroupWithoutANameIsStoredAsGroupZero)
{
    server.ClearReceived();
    grid->NewRow(true);
    // State 2 is a row being added; an existing row under edit has state 1.
    ASSERT_EQ(grid->EditState(), 2);
    auto* row = static_cast<TGroupRow*>(grid->GetRowObject(grid->Row()));
    for (TMemberCandidate& c : row->Candidates)
        c.Member = c.Kind == 'U' && c.Name == QStringLiteral("kees");
    ASSERT_TRUE(rows.PostItem(row));
    const auto posts = server.ReceivedWith('t', 6);
    ASSERT_EQ(posts.size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(posts[0].stream);
    TKPTNode* record = tree.Children()[0];
    QString name;
    QString properties;
    record->GetChildString(1, name);
    record->GetChildString(3, properties);
    // A group still without a name gets the caption followed by its ID, which is 0 until the
    // server assigns one.
    EXPECT_EQ(name, CoreText(3238) + QStringLiteral("0"));
    EXPECT_TRUE(properties.contains(QStringLiteral("U13,")));
}

TEST_F(GroupRowsFixture, ACopyTakesOnlyTheRemarkAndOEMRowsAreNotDeleted)
{
    rows.CopyGroup(RowOf(QStringLiteral("Kas")));
    // The copy is a new row under edit, so nothing is stored until it is posted.
    ASSERT_EQ(grid->EditState(), 2);
    auto* copy = static_cast<TGroupRow*>(grid->GetRowObject(grid->Row()));
    EXPECT_EQ(copy->Group->Remark, QStringLiteral("opmerking"));
    EXPECT_TRUE(copy->Group->Name.isEmpty());
    EXPECT_TRUE(copy->Group->Members.empty());
    grid->CancelEdit();
    // Cancelling removes the copy and leaves the two ordinary groups.
    EXPECT_EQ(rows.Count(), 2);
    rows.FShowOEM = true;
    rows.Refresh();
    server.ClearReceived();
    // The row is visible with OEM groups shown, yet the delete is refused before any frame goes
    // out.
    EXPECT_FALSE(rows.DeleteItem(RowOf(QStringLiteral("Service"))));
    EXPECT_TRUE(server.ReceivedWith('t', 7).empty());
}

TEST_F(GroupRowsFixture, UncheckingAndCheckingAMemberAgainChangesNothingAndARefusalRestores)
{
    TGroupRow* kas = RowOf(QStringLiteral("Kas"));
    for (int i = 0; i < rows.Count(); ++i)
        if (rows.GetRow(i) == kas)
            grid->SetRow(i + 1);
    grid->SetEditState(1);
    // Fetched again after editing starts, because the row then points at a work copy instead of
    // the stored group.
    kas = static_cast<TGroupRow*>(grid->GetRowObject(grid->Row()));
    ASSERT_EQ(kas->Group, rows.FWorkCopy.get());
    auto piet = std::find_if(kas->Candidates.begin(), kas->Candidates.end(),
                             [](const TMemberCandidate& c) { return c.Name == QStringLiteral("piet"); });
    // Off and on again has to end in the same member list, not in a second entry for piet.
    piet->Member = false;
    piet->Member = true;
    tables.Refuse(1);
    server.ClearReceived();
    // The frame does go out, as the count below shows; the post fails because the server refuses
    // it.
    EXPECT_FALSE(rows.PostItem(kas));
    EXPECT_EQ(grid->EditState(), 0);
    const auto posts = server.ReceivedWith('t', 6);
    ASSERT_EQ(posts.size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(posts[0].stream);
    QString properties;
    tree.Children()[0]->GetChildString(3, properties);
    EXPECT_TRUE(properties.contains(QStringLiteral("UserGroups=U12,")));
    // The stored group still has its one member, since the edit was made on the work copy.
    EXPECT_EQ(session->Tables->UserGroups->FindByID(5)->Members.size(), 1u);
}

TEST_F(GroupRowsFixture, WithoutTheRightNoGroupChangeStarts)
{
    // The list asks this hook before a change, so new, post and delete are all stopped here.
    rows.CanChange = [] { return false; };
    server.ClearReceived();
    grid->NewRow(true);
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_FALSE(rows.PostItem(RowOf(QStringLiteral("Kas"))));
    EXPECT_FALSE(rows.DeleteItem(RowOf(QStringLiteral("Kas"))));
    // Gives a late write time to arrive before its absence is checked.
    PumpFor(30);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    EXPECT_TRUE(server.ReceivedWith('t', 7).empty());
}
