// The users grid's rows: which users are listed, how a row is checked, copied and posted to the
// fake server's users table, and how group changes and refusals come out.
#include "ChatFixtures.h"

#include "app/core/PopupMessages.h"
#include "client/UsersList.h"
#include "controls/VuskColumn.h"
#include "model/KPTObject.h"
#include "platform/sys/ErrorMessage.h"
#include "users/UserFormCodes.h"
#include "users/UsersInfoList.h"

// Runs the row list against the fake server without the user manager window. The grid is there
// because the list's edit states and current row live in it; the groups, the level limit and the
// right to change, which the list takes from outside, are set by the tests themselves.
class UserRowsFixture : public ChatFixture {
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        if (HasFatalFailure())
            return;
        tables.KeepWrites(4);
        tables.KeepWrites(17);
        // The list gets its grid before its users, so the rows are filled with the grid already
        // attached.
        grid = EditingGrid(rows);
        rows.FGroupsList = session->Tables->UserGroups.get();
        // The same level as the writer's on the next line, so client and server agree unless a
        // test sets them apart.
        rows.FLevelLimit = 40;
        tables.SetWriter(fake::TableWriter{12, 40, 0xFFFF});
        // Comes last because it fills the rows, which by then need the groups and the level limit.
        rows.SetUsersList(session->Tables->Users.get());
    }
    void TearDown() override
    {
        // The list is a member and outlives this method, so it must let go of the session's users
        // before the base class ends the session. The grid is parted from the list on both sides
        // before it is destroyed, so neither keeps a pointer to the other.
        rows.SetUsersList(nullptr);
        grid->SetDataList(nullptr);
        rows.Grid = nullptr;
        grid.reset();
        delete PopupStrip();
        ChatFixture::TearDown();
    }
    // Searches by user name, with upper and lower case told apart, and returns null for a user who
    // is not listed.
    TUserRow* RowOf(const QString& name) const
    {
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.GetRow(i)->User->UserName == name)
                return rows.GetRow(i);
        return nullptr;
    }
    // The index counts from zero in the list; callers add one for the grid, whose row 0 is the
    // header.
    int RowIndexOf(const QString& name) const
    {
        for (int i = 0; i < rows.Count(); ++i)
            if (rows.GetRow(i)->User->UserName == name)
                return i;
        return -1;
    }
    // The user record a post carried: its 30-byte header and its texts.
    static std::pair<QByteArray, QString> PostedUser(const fake::Frame& frame)
    {
        // The post's stream is a tree of nodes. The user record is the top node with ID 1 and
        // exactly 30 bytes, and its child 1 holds the user name.
        TKPTObject tree;
        tree.LoadFromBytes(frame.stream);
        for (TKPTNode* node : tree.Children())
            if (node->ID == 1 && node->Size() == 30) {
                QString name;
                node->GetChildString(1, name);
                // The bytes are copied here, because the tree that owns them ends with this
                // method.
                return {QByteArray(reinterpret_cast<const char*>(node->Data()), 30), name};
            }
        return {};
    }
    // Picks the writes to one table: the low 16 bits of the number at offset 6 name it, 4 for
    // users and 17 for groups.
    std::vector<fake::Frame> Posts(std::uint16_t table) const
    {
        std::vector<fake::Frame> posts;
        for (const fake::Frame& f : server.ReceivedWith('t', 6))
            if ((fake::U32At(f.payload, 6) & 0xFFFF) == table)
                posts.push_back(f);
        return posts;
    }

    // Released in TearDown while the list still exists. Left to the destructor, the list would go
    // first, being declared after it.
    std::unique_ptr<TVuskDrawGrid> grid;
    TUsersInfoList rows;
};

// The table holds four users throughout; the test is about which of them get a row.
TEST_F(UserRowsFixture, DeletedAndOEMUsersAreLeftOutUntilOEMUsersAreShown)
{
    // piet, kees and joop; anna is an OEM user.
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_EQ(RowOf(QStringLiteral("anna")), nullptr);
    rows.FShowOEM = true;
    // Changing the flag does not list anew by itself, so each change here is followed by a
    // refresh.
    rows.Refresh();
    ASSERT_NE(RowOf(QStringLiteral("anna")), nullptr);
    EXPECT_TRUE(RowOf(QStringLiteral("anna"))->IsOEM);
    // Only marks the record, which stays in the table; the row must disappear all the same.
    session->Tables->Users->FindByID(15)->Deleted = true;
    rows.Refresh();
    EXPECT_EQ(RowOf(QStringLiteral("joop")), nullptr);
}

// Column 2 sorts by user name, 5 by level and 7 puts anna, the one OEM user, last. Column 4, the
// e-mail address, has no order of its own and falls back on the ID, as do equal rows in column 7.
TEST_F(UserRowsFixture, TheSortColumnsOrderTheRowsAndEmailSortsByID)
{
    rows.FShowOEM = true;
    // The levels run against the IDs, so a sort that fell back on the ID would show: by level the
    // order is 13 (10), 14 (15), 15 (20), 12 (30).
    for (const auto& [id, level] : {std::pair{12, 30}, std::pair{13, 10}, std::pair{14, 15}, std::pair{15, 20}})
        session->Tables->Users->FindByID(id)->Level = static_cast<std::uint16_t>(level);
    const struct {
        int column;
        std::vector<std::uint32_t> ids;
    } cases[] = {{2, {14, 15, 13, 12}}, {4, {12, 13, 14, 15}}, {5, {13, 14, 15, 12}}, {7, {12, 13, 15, 14}}};
    for (const auto& c : cases) {
        rows.FSortColumn = static_cast<std::int16_t>(c.column);
        rows.Refresh();
        rows.Sort();
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < rows.Count(); ++i)
            ids.push_back(rows.GetRow(i)->User->RecordID());
        EXPECT_EQ(ids, c.ids) << c.column;
    }
}

// The name decides whether a row is valid, while levels that are too high are corrected and never
// make it invalid.
TEST_F(UserRowsFixture, ValidateRowChecksTheNameAndClampsTheLevels)
{
    session->Tables->Users->FindByID(15)->Deleted = true; // joop's name still blocks
    const struct {
        int mode;
        const char* own; // the row's user, null for a new one
        QString name;
        bool report;
        bool valid;
    } cases[] = {
        {TUsersInfoList::InsertNew, nullptr, "PIET", true, true},   // differs in case only
        {TUsersInfoList::InsertNew, nullptr, "joop", true, false},  // a deleted user's name
        {TUsersInfoList::InsertNew, nullptr, "", true, false},      // empty
        {TUsersInfoList::InsertNew, nullptr, "", false, true},      // empty, not reported
        {TUsersInfoList::EditExisting, "kees", "kees", true, true}, // own name kept
        {TUsersInfoList::EditExisting, "kees", "piet", true, false},
    };
    // Each case checks a local record in a row of its own, so the table is not touched and no case
    // affects the next.
    for (const auto& c : cases) {
        TUserRecord user;
        user.SetUserName(c.name);
        user.Level = 50;
        user.MaxLevel = 45;
        TUserRow row;
        row.User = &user;
        rows.FEditMode = c.mode;
        // The user being edited is left out of the search for duplicates; otherwise kees could not
        // keep his own name.
        rows.FKeptRecord = c.own ? RowOf(QString::fromLatin1(c.own))->User : nullptr;
        EXPECT_EQ(rows.ValidateRow(&row, c.report), c.valid) << c.name.toStdString() << " " << c.mode;
        // Both levels come down to the limit of 40, from 45 and 50. This happens in the refused
        // cases as well, and also when nothing is reported.
        EXPECT_EQ(user.MaxLevel, 40);
        EXPECT_EQ(user.Level, 40);
        // The row lets go of the local record, which it does not own.
        row.User = nullptr;
    }
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(CoreText(3259)), nullptr);
}

// Follows a new user from the empty row to the server and back, and checks the posted record at
// fixed offsets, since the server reads it by position.
TEST_F(UserRowsFixture, ANewUserHasOnlyTheAlarmsRightAndIsPostedByteForByte)
{
    grid->NewRow(true);
    // State 2 is a new row, where 1 is the edit of an existing one.
    ASSERT_EQ(grid->EditState(), 2);
    TUserRow* row = static_cast<TUserRow*>(grid->GetRowObject(grid->Row()));
    EXPECT_EQ(row->User->Authorization, 1u);
    // A user who does not exist yet has no memberships to change, so unlike an edited row this one
    // has no list of changes.
    EXPECT_EQ(row->GroupChanges, nullptr);
    row->User->SetUserName(QStringLiteral("marie"));
    row->User->SetName(QStringLiteral("Marie Jansen"));
    row->User->Level = row->User->MaxLevel = 20;
    // Drops what the session sent while it was set up, so the count below covers this post alone.
    server.ClearReceived();
    ASSERT_TRUE(rows.PostItem(row));
    const auto posts = Posts(4);
    ASSERT_EQ(posts.size(), 1u);
    const auto [header, name] = PostedUser(posts[0]);
    // ID 0 in the first four bytes marks the record as new; the server gives the real one.
    EXPECT_EQ(fake::U32At(header, 0), 0u); // a new record
    // Bytes 12 to 15 hold the two levels as 16-bit numbers; the rights fill the last four of the
    // 30, from offset 26.
    EXPECT_EQ(header.mid(12, 4), fake::U16(20) + fake::U16(20));
    EXPECT_EQ(fake::U32At(header, 26), 1u);
    EXPECT_EQ(name, QStringLiteral("marie"));
    // The table holds the new user under the server's ID.
    const TUserRecord* stored = nullptr;
    // Searched by name, as the ID the server chose is not known beforehand.
    for (int i = 0; i < session->Tables->Users->Count(); ++i)
        if (session->Tables->Users->UserAt(i)->UserName == QStringLiteral("marie"))
            stored = session->Tables->Users->UserAt(i);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->RecordID(), 0u);
}

TEST_F(UserRowsFixture, CopyingAUserTakesLevelsRightsAndTheMailDomainOnly)
{
    for (const auto& [mail, expected] : {std::pair{QStringLiteral("kees@kas.example"), QStringLiteral("@kas.example")},
                                         std::pair{QStringLiteral("kees"), QString()}}) {
        TUserRecord* kees = session->Tables->Users->FindByID(13);
        kees->SetEmail(mail);
        kees->Authorization = 0x5;
        kees->Level = 30;
        kees->MaxLevel = 45;
        rows.CopyUser(RowOf(QStringLiteral("kees")));
        ASSERT_EQ(grid->EditState(), 2);
        TUserRow* copy = static_cast<TUserRow*>(grid->GetRowObject(grid->Row()));
        EXPECT_EQ(copy->User->Email, expected);
        EXPECT_EQ(copy->User->Authorization, 0x5u);
        EXPECT_EQ(copy->User->MaxLevel, 40); // clamped to the operator's level
        // Already below the limit, so it is taken over as it is; only the highest level of 45 had
        // to come down.
        EXPECT_EQ(copy->User->Level, 30);
        EXPECT_TRUE(copy->User->UserName.isEmpty());
        grid->CancelEdit();
        // Cancelling takes the unfinished row away again, so the second pass starts from the same
        // three.
        EXPECT_EQ(rows.Count(), 3);
    }
}

// The user record goes to the server first and the group changes follow only once it has been
// accepted, so a refusal leaves the groups alone too.
TEST_F(UserRowsFixture, AnEditIsPostedWithItsGroupChangesAndARefusalRollsBack)
{
    const int index = RowIndexOf(QStringLiteral("kees"));
    ASSERT_GE(index, 0);
    grid->SetRow(index + 1);
    // The refused pass has to come first: it expects the old name in the table, which the accepted
    // pass replaces.
    for (bool refused : {true, false}) {
        grid->SetEditState(1);
        TUserRow* row = rows.GetRow(index);
        // The edit works on a copy. That is what makes the rollback possible, as the table's
        // record is not touched before the server agrees.
        ASSERT_EQ(row->User, rows.FWorkCopy.get());
        row->User->SetName(QStringLiteral("Kees de Vries"));
        row->GroupChanges->push_back({5, true});
        row->GroupChanges->push_back({6, false});
        server.ClearReceived();
        // Refuses one write, which is the user record.
        if (refused)
            tables.Refuse(1);
        EXPECT_EQ(rows.PostItem(row), !refused);
        EXPECT_EQ(Posts(4).size(), 1u);
        if (refused) {
            EXPECT_EQ(grid->EditState(), 0);
            EXPECT_EQ(session->Tables->Users->FindByID(13)->Name, QStringLiteral("kees"));
            // Both group changes were pending, so an empty list here shows that they were held
            // back.
            EXPECT_TRUE(Posts(17).empty());
        } else {
            // A successful post leaves the edit state alone; closing the edit is up to the caller.
            grid->SetEditState(0);
            EXPECT_EQ(session->Tables->Users->FindByID(13)->Name, QStringLiteral("Kees de Vries"));
            // Each changed group goes by itself.
            EXPECT_EQ(Posts(17).size(), 2u);
            // What the server keeps: kees joined Kas and left Service.
            auto members = [&](std::uint32_t group) {
                // Reads the server's own records: the first four bytes are the group's ID and
                // child 3 is the member list as text. A member is written as a letter, his ID and
                // a comma, so "U13," does not match user 130.
                for (const fake::TreeNode& record : tables.Records(17))
                    if (fake::U32At(record.payload, 0) == group)
                        for (const fake::TreeNode& child : record.children)
                            if (child.id == 3)
                                return QString::fromUtf8(child.payload);
                return QString();
            };
            EXPECT_TRUE(members(5).contains(QStringLiteral("U13,")));
            EXPECT_FALSE(members(6).contains(QStringLiteral("U13,")));
        }
    }
}

// Another station's change that reaches the table while kees's row is edited leaves the edit open.
// Posted then, the edit is stored when the change was to another user; when it was to kees
// himself, or kees is gone, the operator is told, nothing is posted and the rows show what the
// server holds: the other station's change is not undone unseen.
TEST_F(UserRowsFixture, AnotherStationsChangeDuringAnEditIsKeptAndToldWhenItHitTheEditedUser)
{
    const struct {
        const char* what;
        int changed; // the record renamed at the other station (1 kees, 3 joop); -1: kees deleted
        bool stored;
        std::int32_t told;
    } cases[] = {{"another user renamed", 3, true, 0},
                 {"the edited user renamed", 1, false, UserChangedElsewhereTextID},
                 {"the edited user deleted", -1, false, UserGoneElsewhereTextID}};
    // Each user without an e-mail address, as the server says it.
    std::vector<fake::TreeNode> initial = tables.Records(4);
    for (fake::TreeNode& record : initial)
        record.children.push_back(fake::TreeNode{4, {}, {}});
    TUsersList& users = *session->Tables->Users;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the server back to the starting records, as the pass before has renamed or removed
        // someone.
        tables.SetRecords(4, initial);
        users.Open();
        // Waits until the client's table shows the starting names again. Starting the edit earlier
        // would let the reset itself arrive as a change from elsewhere.
        ASSERT_TRUE(PumpUntil([&] {
            return rows.Count() == 3 && users.FindByID(13) && users.FindByID(15)->Name == QStringLiteral("joop") &&
                   users.FindByID(13)->Name == QStringLiteral("kees");
        }, 3000));
        delete PopupStrip();
        const int index = RowIndexOf(QStringLiteral("kees"));
        grid->SetRow(index + 1);
        grid->SetEditState(1);
        TUserRow* row = rows.GetRow(index);
        // The edit touches the address and the other station the full name, so both changes can be
        // told apart afterwards.
        row->User->SetEmail(QStringLiteral("kees@kas.nl"));

        std::vector<fake::TreeNode> records = initial;
        // The records stand in the order piet, kees, anna, joop, so index 1 is kees and 3 is joop;
        // child 1 is the full name.
        if (c.changed < 0)
            records.erase(records.begin() + 1);
        else
            records[static_cast<std::size_t>(c.changed)].children[1].payload = "Nieuwe naam";
        tables.SetRecords(4, records);
        // Asks for the table again while the edit is open, which brings in the other station's
        // change.
        users.Open();
        ASSERT_TRUE(PumpUntil([&] {
            const TUserRecord* user = users.FindByID(c.changed == 3 ? 15 : 13);
            return c.changed < 0 ? !user : user && user->Name == QStringLiteral("Nieuwe naam");
        }, 3000)) << "the other station's change in the table";
        EXPECT_EQ(grid->EditState(), 1) << "the edit was ended by the table's change";
        // The table has been rewritten, yet the row must still point at the work copy; otherwise
        // the operator's input would be lost before he posts.
        EXPECT_EQ(row->User, rows.FWorkCopy.get());

        server.ClearReceived();
        EXPECT_EQ(rows.PostItem(row), c.stored);
        EXPECT_EQ(Posts(4).size(), c.stored ? 1u : 0u);
        if (c.stored) {
            grid->SetEditState(0);
            EXPECT_EQ(users.FindByID(13)->Email, QStringLiteral("kees@kas.nl"));
            // Posting kees must not bring back joop's old name.
            EXPECT_EQ(users.FindByID(15)->Name, QStringLiteral("Nieuwe naam"));
            continue;
        }
        // Named as the table names him now.
        const QString name = c.changed < 0 ? QStringLiteral("kees") : QStringLiteral("Nieuwe naam");
        EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(c.told).arg(name)));
        EXPECT_EQ(grid->EditState(), 0);
        // The rows are rebuilt after the refusal and not within it, so the test has to pump for
        // them.
        ASSERT_TRUE(PumpUntil([&] { return rows.Count() == (c.changed < 0 ? 2 : 3); }, 3000)) << "the rows rebuilt";
        // Found by user name, which stays the same when the full name changes. There is no such
        // row when kees was deleted.
        if (TUserRow* kees = RowOf(QStringLiteral("kees"))) {
            EXPECT_EQ(kees->User->Name, QStringLiteral("Nieuwe naam"));
            EXPECT_TRUE(kees->User->Email.isEmpty());
        }
        // A row left on the work copy would show the dropped edit as if it were stored.
        for (int i = 0; i < rows.Count(); ++i)
            EXPECT_NE(rows.GetRow(i)->User, rows.FWorkCopy.get());
    }
}

// Replaces the check that the list calls before a change. A new row, a post and a delete must each
// ask it.
TEST_F(UserRowsFixture, WithoutTheRightNoChangeStartsAndNothingIsSent)
{
    rows.CanChange = [] { return false; };
    server.ClearReceived();
    grid->NewRow(true);
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(rows.Count(), 3);
    TUserRow* row = RowOf(QStringLiteral("kees"));
    EXPECT_FALSE(rows.PostItem(row));
    EXPECT_FALSE(rows.DeleteItem(row));
    // Gives a frame sent by mistake time to arrive before the empty lists are checked.
    PumpFor(30);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    EXPECT_TRUE(server.ReceivedWith('t', 7).empty());
}

// A station that lets a write through which the writer may not make gets the server's refusal,
// said as one, and neither the server nor the list changes.
TEST_F(UserRowsFixture, TheServerRefusesUserWritesBeyondTheWritersRightsAndLevel)
{
    // A writer is a user ID, a level and a mask of rights. Against kees's level 20 and the two
    // rights in play, bit 1 (managing users) and bit 3, each refused case breaks one rule: 0xFFF7
    // lacks only bit 3 and 0xFFFD only bit 1. The last two stay just within the rules.
    const struct {
        const char* what;
        fake::TableWriter writer;
        std::function<void(TUserRecord&)> edit;
        bool taken;
    } cases[] = {
        {"a rename of a user above the writer", {12, 10, 0xFFFF}, [](TUserRecord& u) { u.SetName("Baas"); }, false},
        {"a level above the writer's own", {12, 20, 0xFFFF}, [](TUserRecord& u) { u.Level = u.MaxLevel = 30; }, false},
        {"a right the writer lacks", {12, 40, 0xFFF7}, [](TUserRecord& u) { u.Authorization |= 0x8; }, false},
        {"a change without the user-management right", {12, 40, 0xFFFD},
         [](TUserRecord& u) { u.SetName("Baas"); }, false},
        {"a right the writer holds", {12, 20, 0x000A}, [](TUserRecord& u) { u.Authorization |= 0x8; }, true},
        {"a lower level from a writer of the user's own", {12, 20, 0x0002}, [](TUserRecord& u) { u.Level = 10; }, true},
    };
    const int index = RowIndexOf(QStringLiteral("kees"));
    ASSERT_GE(index, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the server learns of this writer. The list keeps its limit of 40, so it lets the
        // write through and the refusal really comes from the server.
        tables.SetWriter(c.writer);
        // Record 1 is kees as the server holds him now, taken anew in each pass because an
        // accepted write changes him.
        const QByteArray held = tables.Records(4)[1].payload;
        // A copy of its own, since the table's record is the very thing that must turn out
        // unchanged.
        TUserRecord before;
        before.Assign(*session->Tables->Users->FindByID(13));
        grid->SetRow(index + 1);
        grid->SetEditState(1);
        TUserRow* row = rows.GetRow(index);
        ASSERT_EQ(row->User, rows.FWorkCopy.get());
        c.edit(*row->User);
        QStringList errors;
        // Catches the error texts in a list, which also shows that exactly one was raised. The
        // earlier handler goes back right after the post, before the list ends with the pass.
        sys::ErrorMessageHandler previous = sys::SetErrorMessageHandler([&](const QString& text) { errors << text; });
        EXPECT_EQ(rows.PostItem(row), c.taken);
        sys::SetErrorMessageHandler(previous);
        TUserRecord* kees = session->Tables->Users->FindByID(13);
        if (c.taken) {
            grid->SetEditState(0);
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_NE(tables.Records(4)[1].payload, held);
            continue;
        }
        EXPECT_EQ(errors, QStringList{QStringLiteral("*Actie mislukt, Toegang geweigerd!")});
        EXPECT_EQ(grid->EditState(), 0);
        EXPECT_EQ(tables.Records(4)[1].payload, held);
        EXPECT_EQ(kees->Name, before.Name);
        EXPECT_EQ(kees->MaxLevel, before.MaxLevel);
        EXPECT_EQ(kees->Authorization, before.Authorization);
        // After a refusal the row points at the table's record again and no longer at the work
        // copy.
        EXPECT_EQ(rows.GetRow(index)->User, kees);
    }
}

// The same rules for the two other writes: deleting a user and changing a group's members.
TEST_F(UserRowsFixture, TheServerRefusesDeletesAndGroupChangesBeyondTheWritersRightsAndLevel)
{
    QStringList errors;
    sys::ErrorMessageHandler previous = sys::SetErrorMessageHandler([&](const QString& text) { errors << text; });
    // Kees (20) stands above a writer of level 10.
    tables.SetWriter(fake::TableWriter{12, 10, 0xFFFF});
    EXPECT_FALSE(rows.DeleteItem(RowOf(QStringLiteral("kees"))));
    EXPECT_NE(RowOf(QStringLiteral("kees")), nullptr);
    // The row is still there, and so are all four records at the server: the refused delete took
    // nothing away on either side.
    EXPECT_EQ(tables.Records(4).size(), 4u);
    // Without the user-management right no group changes.
    tables.SetWriter(fake::TableWriter{12, 40, 0xFFFD});
    TUserGroupRecord* kas = session->Tables->UserGroups->FindByID(5);
    ASSERT_NE(kas, nullptr);
    // Changes the client's group record directly and sends it without the row list, so only the
    // server's check stands in the way.
    kas->AddMember('U', 13);
    EXPECT_FALSE(session->Tables->UserGroups->UpdateRecord(kas));
    sys::SetErrorMessageHandler(previous);
    // One message for the refused delete and one for the refused group.
    EXPECT_EQ(errors.size(), 2) << errors.join(QLatin1Char('|')).toStdString();
    // Looks at the server's group 5, because the client's record was given the member before it
    // was sent.
    for (const fake::TreeNode& record : tables.Records(17))
        for (const fake::TreeNode& child : record.children)
            EXPECT_FALSE(child.id == 3 && child.payload.contains("U13,") && fake::U32At(record.payload, 0) == 5);
}
