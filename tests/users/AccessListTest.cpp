// The access list of one object and its frame against the fake server: the ancestor chain and
// the inherited merge, device rows, order, posts that give an object its ACL number, deletes,
// and the rights grid's toggles, commits and refusals.
#include "ChatFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/AclsList.h"
#include "client/ServerVersion.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/TerminalDeviceData.h"
#include "controls/VuskComboBox.h"
#include "users/AclInfoList.h"
#include "users/FrameAcl.h"

#include <QLabel>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

// Added to a small number it names a built-in default ACL: Base + 1, or 2000000001, ends the
// ancestor chain of objects in a site without an ACL of its own.
constexpr std::uint32_t Base = 2000000000u;

// Payload offsets, which the tests read back: id 0, object's ACL number 4, kind 8, applyTo 9,
// subject 10, allow 14, deny 18. Kind is 'G' for a group or 'U' for a user. With applyTo 0 an
// entry holds for its own object and is not passed down to nodes below; with 1 it is.
fake::TreeNode Acl(std::uint32_t id, std::uint32_t object, char kind, std::uint32_t subject, std::uint8_t applyTo,
                   std::uint32_t allow, std::uint32_t deny = 0)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(object) + QByteArray(1, kind) + QByteArray(1, char(applyTo)) +
                                 fake::U32(subject) + fake::U32(allow) + fake::U32(deny),
                          {}};
}

// Payload offsets: id 0, parent 4, kind 8 (two bytes), ref 10, ACL number 14; ServerAclOfNode
// reads the last. An ACL number of 0 means the node has none and takes its rights from above. The
// name travels as a child record.
fake::TreeNode Node(std::uint32_t id, std::uint32_t parent, std::uint16_t kind, std::uint32_t ref, std::uint32_t acl,
                    const QString& name)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(parent) + fake::U16(kind) + fake::U32(ref) + fake::U32(acl),
                          {fake::TreeNode{1, name.toUtf8(), {}}}};
}

fake::TreeNode Site(std::uint32_t id, std::uint32_t acl, const QString& name)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(acl), {fake::TreeNode{1, name.toUtf8(), {}}}};
}

} // namespace

// Site Noord (1) without an ACL holds the user-forms host 3011 > folder 3101 (ACL 200) > form
// 3102; site Zuid (2, ACL 300) holds the user-forms host 3021 > form 3201.
class AccessListFixture : public ChatFixture {
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        if (HasFatalFailure())
            return;
        tables.SetRecords(23, {Site(1, 0, QStringLiteral("Noord")), Site(2, 300, QStringLiteral("Zuid"))});
        tables.SetRecords(14, {Node(3011, 1, 9, 100, 0, QStringLiteral("Formulieren")),
                               Node(3101, 3011, 12, 0, 200, QStringLiteral("Kassen")),
                               Node(3102, 3101, 10, 1, 0, QStringLiteral("Klimaat")),
                               Node(3021, 2, 9, 100, 0, QStringLiteral("Formulieren")),
                               Node(3201, 3021, 10, 2, 0, QStringLiteral("Ketelhuis"))});
        tables.SetRecords(18, {Acl(1, 200, 'G', 5, 1, 3),        // Kas: read and write below
                               Acl(2, 200, 'U', 13, 0, 1),       // kees: this folder only
                               Acl(3, 200, 'U', 12, 1, 4, 4),    // piet: allowed and denied
                               Acl(4, Base + 1, 'U', 15, 1, 0, 2), // joop: write denied on top
                               Acl(5, 200, 'U', 15, 1, 2),       // ... and allowed lower down
                               Acl(6, 300, 'U', 12, 1, 1)});     // Zuid's own
        // The tests read these tables back from the fake server after a commit, so it has to store
        // what the client writes.
        for (std::uint16_t table : {14, 18, 23})
            tables.KeepWrites(table);
        // Sites are a table of servers from version 147.1 on.
        session->ServerInfo.ServerVersion = MakeServerVersion(147, 1);
        session->Tables->Sites->Open();
        session->Tables->Nodes->Open();
        session->Tables->Acls->Open();
        // Tables arrive asynchronously. The last record set in each one is awaited, so that no
        // test opens its frame on a half-filled chain.
        ASSERT_TRUE(PumpUntil([this] { return session->Tables->Acls->FindByID(6) && session->Tables->Nodes->FindByID(3201) &&
                                              session->Tables->Sites->FindByID(2); },
                              3000));
        // As the session does when it comes online.
        session->TranslateBuiltInGroupNames(true);
    }
    void TearDown() override
    {
        // A test's dialog runner captures its local variables by reference, so it must go before
        // anything here could open a dialog. The frame is deleted ahead of the base teardown
        // because it was handed the session's pointer.
        SetDialogRunner({});
        delete frame;
        delete PopupStrip();
        ChatFixture::TearDown();
    }
    // The session goes in first, then the object. What `object` holds depends on `kind`: 1 takes a
    // device's address, 2 a node record's address, 3 a site's number.
    void OpenFrame(std::uint32_t kind, sys::LParam object)
    {
        frame = new TfrmAcl(nullptr);
        frame->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(session), 0);
        frame->Messages().SendMessage(sys::WM_APP + 417, kind, object);
        frame->resize(589, 520);
        frame->show();
        PumpFor(20);
    }
    sys::LParam NodeObject(std::int32_t id) const
    {
        return reinterpret_cast<sys::LParam>(session->Tables->Nodes->FindByID(id));
    }
    // The list as text, in its order: kind and name, shown allow/deny masks, and a star when the
    // object has an entry of its own. "Upiet 1/0*" is user piet with read allowed by the object's
    // own entry. The built-in level rows ('L') are left out, so a position here is not a list
    // index.
    QStringList Rows() const
    {
        QStringList rows;
        const TAclInfoList& list = *frame->FAclList;
        for (int i = 0; i < list.Count(); ++i) {
            const TAclInfoItem* row = list.GetRow(i);
            if (row->Kind != 'L')
                rows << QStringLiteral("%1%2 %3/%4%5")
                            .arg(QChar(row->Kind))
                            .arg(row->Name)
                            .arg(row->ShownAllow)
                            .arg(row->ShownDeny)
                            .arg(row->Entry ? "*" : "");
        }
        return rows;
    }
    // Gives the grid row, one more than the list index: the first list row is grid row 1. Callers
    // that go on to GetRow subtract 1 again; a missing name gives -1.
    int RowOf(const QString& name) const
    {
        for (int i = 0; i < frame->FAclList->Count(); ++i)
            if (frame->FAclList->GetRow(i)->Name == name)
                return i + 1;
        return -1;
    }
    // Calls the selection handler itself after moving the grid's row, so that FCurrentRow and the
    // rights grid follow the named row.
    void Select(const QString& name)
    {
        bool select = true;
        frame->grdAcls->SetRow(RowOf(name));
        frame->grdAclsSelectCell(frame->grdAcls, 2, RowOf(name), select);
    }
    // A click on the rights grid's Allow (2) or Deny (3) cell of right `bit`.
    void ClickRight(int columnID, int bit)
    {
        // Right `bit` sits in grid row bit + 1 and stands for mask 1 << bit: bit 0 is mask 1
        // (read), bit 1 mask 2 (write), bit 2 mask 4 (maintain). The handlers are called directly
        // with the cell's centre, so the click reaches them even when the grid is not editable.
        TVuskDrawGrid* grid = frame->grdAuthFlags;
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(columnID), bit + 1);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        grid->setFocus();
        frame->grdAuthFlagsMouseDown(grid, ui::mbLeft, {}, at.x(), at.y());
        frame->grdAuthFlagsMouseUp(grid, ui::mbLeft, {}, at.x(), at.y());
    }
    std::uint32_t ServerAclOfNode(std::uint32_t id)
    {
        for (const fake::TreeNode& record : tables.Records(14))
            if (fake::U32At(record.payload, 0) == id)
                return fake::U32At(record.payload, 14);
        return 0;
    }
    // Counts the posts the server received for table 18, the ACLs; the table number is the low 16
    // bits of the word at offset 6.
    std::size_t AclPosts() const
    {
        std::size_t count = 0;
        for (const fake::Frame& f : server.ReceivedWith('t', 6))
            if ((fake::U32At(f.payload, 6) & 0xFFFF) == 18)
                ++count;
        return count;
    }

    TfrmAcl* frame = nullptr;
};

// Climbing from form 3102 finds folder 3101 with ACL 200, then host 3011 and site Noord with none,
// which leads to the default Base + 1. Joop is denied 2 there and allowed 2 in ACL 200, so he
// shows 2/2; piet has 4 both allowed and denied within ACL 200 and shows 0/4.
TEST_F(AccessListFixture, AFormInheritsFromItsFolderAndTheUserFormsHostOfASiteWithoutACL)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3102)));
    EXPECT_EQ(frame->FAclList->FAncestors, (std::vector<std::uint32_t>{200, Base + 1}));
    // kees applies to the folder only; piet's deny wins; joop's lower allow sets the bit the top
    // denied, whose deny stays.
    EXPECT_EQ(Rows(), (QStringList{"GKas 3/0", "Ujoop 2/2", "Upiet 0/4"}));
    // The built-in defaults of the user-forms hosts come first, as levels.
    EXPECT_EQ(frame->FAclList->GetRow(0)->Kind, 'L');
    EXPECT_EQ(frame->labHeader2->text(), CoreText(3236) + QStringLiteral(" Klimaat,AclID = 0"));
}

// Form 3201 and its host have no ACL, so the chain ends at Zuid's 300 and the built-in default
// does not appear. Opened on Zuid itself, the same entry is no longer inherited: the chain is
// empty and piet's row gets its star.
TEST_F(AccessListFixture, ASitesACLReplacesTheHostsDefault)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3201)));
    EXPECT_EQ(frame->FAclList->FAncestors, std::vector<std::uint32_t>{300});
    EXPECT_EQ(Rows(), QStringList{"Upiet 1/0"});
    delete frame;
    // The sites themselves: without an ACL the default one, with one only its own entries.
    ASSERT_NO_FATAL_FAILURE(OpenFrame(3, 1));
    EXPECT_EQ(frame->FAclList->FAncestors, std::vector<std::uint32_t>{Base + 1});
    EXPECT_EQ(frame->labHeader2->text(), CoreText(3236) + QStringLiteral(" Noord,AclID = 0"));
    delete frame;
    ASSERT_NO_FATAL_FAILURE(OpenFrame(3, 2));
    EXPECT_TRUE(frame->FAclList->FAncestors.empty());
    EXPECT_EQ(Rows(), QStringList{"Upiet 1/0*"});
}

TEST_F(AccessListFixture, ADeviceWithoutACLShowsItsSitesEntriesWhateverTheyApplyTo)
{
    TTerminalDeviceData data;
    data.Name = QStringLiteral("Kas 1");
    data.TerminalID = 3;
    data.Tag8Value = 2; // Zuid
    // The device is built on the address of `data`, so the site number changed further down
    // reaches the same device when the frame is opened again.
    TExTerminalDevice device(&data);
    tables.SetRecords(18, {Acl(6, 300, 'U', 12, 1, 1), Acl(7, 300, 'U', 13, 0, 1, 2)});
    session->Tables->Acls->Open();
    // Entry 7 is new in this set, so finding it shows that the second load has arrived. It applies
    // to its own object only (applyTo 0), yet kees must show for the device with 1/2.
    ASSERT_TRUE(PumpUntil([this] { return session->Tables->Acls->FindByID(7) != nullptr; }, 3000));
    ASSERT_NO_FATAL_FAILURE(OpenFrame(1, reinterpret_cast<sys::LParam>(&device)));
    EXPECT_EQ(Rows(), (QStringList{"Ukees 1/2", "Upiet 1/0"}));
    EXPECT_EQ(frame->labHeader2->text(), CoreText(3236) + QStringLiteral(" Kas 1, TermID=3,AclID = 0"));
    // The write right of a terminal cannot be toggled.
    Select(QStringLiteral("piet"));
    ClickRight(2, 1);
    EXPECT_EQ(frame->FCurrentRow->ShownAllow, 1u);
    EXPECT_FALSE(frame->FRightsChanged);
    delete frame;
    frame = nullptr;
    data.Tag8Value = 9; // no such site: the default of unknown sites
    ASSERT_NO_FATAL_FAILURE(OpenFrame(1, reinterpret_cast<sys::LParam>(&device)));
    // With an unknown site there are no entries to inherit, so just the built-in level rows
    // remain; the count below keeps the loop from passing on an empty list.
    for (int i = 0; i < frame->FAclList->Count(); ++i)
        EXPECT_EQ(frame->FAclList->GetRow(i)->Kind, 'L');
    EXPECT_GT(frame->FAclList->Count(), 0);
}

// Piet starts at an inherited 0/4. Allowing bit 2 gives 4/0, denying it gives 0/4 again, and
// allowing bit 0 gives 1/4, which is what the commit must store. Form 3102 has no ACL yet, so the
// commit must also obtain a number for it and write that into the node.
TEST_F(AccessListFixture, RightsTogglesExcludeEachOtherAndTheFirstCommitGivesTheNodeItsACL)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3102)));
    Select(QStringLiteral("piet"));
    ClickRight(2, 2); // allow maintain: the inherited deny goes
    EXPECT_EQ(frame->FCurrentRow->ShownAllow, 4u);
    EXPECT_EQ(frame->FCurrentRow->ShownDeny, 0u);
    ClickRight(3, 2); // deny it again: the allow goes
    EXPECT_EQ(frame->FCurrentRow->ShownAllow, 0u);
    EXPECT_EQ(frame->FCurrentRow->ShownDeny, 4u);
    ClickRight(2, 0);
    frame->CommitRights();
    ASSERT_TRUE(PumpUntil([this] { return ServerAclOfNode(3102) != 0; }, 3000));
    const std::uint32_t acl = ServerAclOfNode(3102);
    EXPECT_EQ(frame->FAclList->AclID(), acl);
    EXPECT_EQ(frame->labHeader2->text(), CoreText(3236) + QStringLiteral(" Klimaat,AclID = %1").arg(acl));
    // Looks for piet's entry (subject 12) under the new ACL number, allow 1, deny 4, applying
    // below as well. It is checked without a further wait: the entry has to be stored by the time
    // the node shows its number.
    bool kept = false;
    for (const fake::TreeNode& record : tables.Records(18))
        kept = kept || (fake::U32At(record.payload, 4) == acl && record.payload[8] == 'U' &&
                        fake::U32At(record.payload, 10) == 12 && fake::U32At(record.payload, 14) == 1 &&
                        fake::U32At(record.payload, 18) == 4 && record.payload[9] == 1);
    EXPECT_TRUE(kept);
    // The star appears once the row has its own entry, which may take until the server's answer
    // has been processed.
    ASSERT_TRUE(PumpUntil([&] { return Rows().contains(QStringLiteral("Upiet 1/4*")); }, 3000)) << Rows().join(',').toStdString();
}

// Three commits that must fail: one refused by the client because no right would be left, one
// refused by the server on an existing entry, and one refused by the server on what would have
// been an object's first entry. After each, the row must show what was there before.
TEST_F(AccessListFixture, ClearingTheLastRightIsRefusedAndARefusedCommitShowsNothingSaved)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(3, 2));
    Select(QStringLiteral("piet"));
    ClickRight(2, 0); // piet's only right, nothing inherited
    frame->CommitRights();
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(3261)));
    EXPECT_EQ(frame->FCurrentRow->ShownAllow, 1u);
    EXPECT_EQ(AclPosts(), 0u);

    delete PopupStrip();
    // Clears the pending change left by the first commit, so that the next toggle starts from the
    // saved 1/0.
    frame->FRightsChanged = false;
    ClickRight(2, 1);
    // The server turns down the next write. The toggle made the mask 3, so both the shown mask and
    // the stored entry must still be 1 afterwards.
    tables.Refuse(1);
    frame->CommitRights();
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(28741)));
    EXPECT_EQ(frame->FCurrentRow->ShownAllow, 1u);
    EXPECT_EQ(frame->FCurrentRow->Entry->AllowMask, 1u);

    // A refused first entry leaves no phantom row entry and no ACL number.
    delete frame;
    frame = nullptr;
    // The old strip still holds message 28741; left in place, it would satisfy the check after the
    // second refusal.
    delete PopupStrip();
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3102)));
    Select(QStringLiteral("Kas"));
    // Group Kas merely inherits 3/0 here, so denying read would need a first entry and an ACL
    // number for form 3102.
    ClickRight(3, 0);
    tables.Refuse(1);
    frame->CommitRights();
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(28741)));
    EXPECT_EQ(frame->FCurrentRow->Entry, nullptr);
    EXPECT_EQ(frame->FCurrentRow->ShownDeny, 0u);
    EXPECT_EQ(frame->FAclList->AclID(), 0u);
    // Gives a late write time to arrive before the node is checked; without the wait a 0 would
    // prove nothing.
    server.Barrier();
    PumpFor(50);
    EXPECT_EQ(ServerAclOfNode(3102), 0u);
}

// The row is made but not posted: NewItem fills in read and applyTo 1 on the client. Emptying the
// mask then makes PostItem refuse with message 3261 before anything is sent, and the unsaved row
// is removed by hand.
TEST_F(AccessListFixture, ANewEntryStartsWithReadAndThisAndLevelsBelowAndNeedsARight)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(3, 2));
    TAclInfoList& list = *frame->FAclList;
    ASSERT_TRUE(list.NewItem(true, -1));
    TAclInfoItem* row = list.GetRow(list.Count() - 1);
    EXPECT_EQ(row->Entry->AllowMask, 1u);
    EXPECT_EQ(row->Entry->ApplyTo, 1);
    EXPECT_EQ(row->ShownAllow, 1u);
    row->Entry->AllowMask = 0;
    EXPECT_FALSE(list.PostItem(row));
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(3261)));
    EXPECT_EQ(AclPosts(), 0u);
    list.Remove(row);
}

TEST_F(AccessListFixture, ADeleteKeepsARowThatStillInheritsAndAsksFirst)
{
    // Own entries of the folder's form: piet (also inherited) and anna (not).
    tables.SetRecords(14, {Node(3011, 1, 9, 100, 0, QStringLiteral("Formulieren")),
                           Node(3101, 3011, 12, 0, 200, QStringLiteral("Kassen")),
                           Node(3102, 3101, 10, 1, 400, QStringLiteral("Klimaat"))});
    // The six entries from SetUp stay, since piet's inherited 0/4 comes from ACL 200; 400 is the
    // form's own ACL.
    std::vector<fake::TreeNode> acls = tables.Records(18);
    acls.push_back(Acl(8, 400, 'U', 12, 1, 1));
    acls.push_back(Acl(9, 400, 'U', 14, 1, 1));
    tables.SetRecords(18, acls);
    session->Tables->Nodes->Open();
    session->Tables->Acls->Open();
    ASSERT_TRUE(PumpUntil([this] { return session->Tables->Acls->FindByID(9) != nullptr; }, 3000));
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3102)));
    QStringList asked;
    SetDialogRunner([&](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked << (box ? box->text() : dialog.windowTitle());
        // Answers No to the first question and Yes to the later ones, so the first delete must
        // leave piet's entry alone and the second, on the same row, removes it.
        return asked.size() == 1 ? mrNo : mrYes;
    });
    TAclInfoList& list = *frame->FAclList;
    ASSERT_FALSE(list.DeleteItem(list.GetRow(RowOf(QStringLiteral("piet")) - 1))); // No
    EXPECT_EQ(asked.front(), QStringLiteral("Weet u zeker dat u de ACL-regel van piet wilt verwijderen?"));
    // The row is looked up by name before each delete, as an earlier one may have changed the
    // list.
    ASSERT_TRUE(list.DeleteItem(list.GetRow(RowOf(QStringLiteral("piet")) - 1)));
    ASSERT_TRUE(list.DeleteItem(list.GetRow(RowOf(QStringLiteral("anna")) - 1)));
    EXPECT_EQ(RowOf(QStringLiteral("anna")), -1);
    // Piet's own allow is gone and the inherited deny of 4 shows again, without a star; anna
    // inherited nothing, so her row went altogether.
    EXPECT_TRUE(Rows().contains(QStringLiteral("Upiet 0/4"))) << Rows().join(',').toStdString();
    ASSERT_TRUE(PumpUntil([this] { return !session->Tables->Acls->FindByID(8) && !session->Tables->Acls->FindByID(9); },
                          3000));
}

TEST_F(AccessListFixture, ARestrictedSessionEditsNothing)
{
    // Set before the frame opens, because the grids' editing options are checked straight after
    // opening.
    session->WriteDenied = true;
    ASSERT_NO_FATAL_FAILURE(OpenFrame(3, 2));
    EXPECT_FALSE(frame->grdAcls->Options().Contains(ui::goEditing));
    EXPECT_FALSE(frame->grdAuthFlags->Options().Contains(ui::goEditing));
    Select(QStringLiteral("piet"));
    // ClickRight goes past the grid's options to the handlers, so this checks that they refuse by
    // themselves.
    ClickRight(2, 1);
    EXPECT_FALSE(frame->FRightsChanged);
    // Starts as true, so that a false can come from nowhere but the handler.
    bool allow = true;
    frame->grdAclsCanEdit(nullptr, frame->grdAcls->FindColumnById(3), frame->FAclList->GetRow(0), allow);
    EXPECT_FALSE(allow);
    session->WriteDenied = false;
}

TEST_F(AccessListFixture, TheFrameIsPaintedWithItsRowsAndChecks)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3102)));
    // Joop shows 2/2, so the picture has both an allow and a deny check for one right. Its pixels
    // are not compared, just that there is a picture.
    Select(QStringLiteral("joop"));
    const QImage picture = Save(frame, QStringLiteral("access-frame"));
    EXPECT_FALSE(picture.isNull());
}

// Piet (20) keeps his hands off the rules of kees (50): his row opens no editor, its rights do
// not toggle, its delete asks nothing, he is not offered for a new rule, and nothing is sent.
TEST_F(AccessListFixture, NoRuleAboutAUserAboveTheOperatorIsMadeChangedOrDeleted)
{
    // The levels are set before the frame is opened, directly in the signed-in user and in the
    // session's own record of kees.
    user.Level = user.MaxLevel = 20;
    TUserRecord* kees = session->Tables->Users->FindByID(13);
    ASSERT_NE(kees, nullptr);
    kees->Level = kees->MaxLevel = 50;
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3101)));
    QStringList asked;
    SetDialogRunner([&](QDialog& dialog) {
        asked << dialog.windowTitle();
        return mrYes;
    });
    // Taken after opening the frame, so that just the writes caused by the attempts below would
    // raise it. Message 6 carries posts; 7 is counted with it so that a delete would show too.
    const std::size_t writes = server.ReceivedWith('t', 6).size() + server.ReceivedWith('t', 7).size();
    TAclInfoList& list = *frame->FAclList;
    TAclInfoItem* row = list.GetRow(RowOf(QStringLiteral("kees")) - 1);
    ASSERT_NE(row->Entry, nullptr);
    bool allow = true;
    frame->grdAclsCanEdit(nullptr, frame->grdAcls->FindColumnById(3), row, allow);
    EXPECT_FALSE(allow);
    Select(QStringLiteral("kees"));
    ClickRight(2, 1);
    EXPECT_FALSE(frame->FRightsChanged);
    EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(28755)));
    // The runner would answer Yes, so a delete that got as far as asking would go through; the
    // refusal must come before the question.
    EXPECT_FALSE(list.DeleteItem(row));
    EXPECT_TRUE(asked.isEmpty());
    server.Barrier();
    PumpFor(30);
    EXPECT_EQ(server.ReceivedWith('t', 6).size() + server.ReceivedWith('t', 7).size(), writes);
    EXPECT_TRUE(Rows().contains(QStringLiteral("Ukees 1/0*"))) << Rows().join(',').toStdString();
    // Where kees has no rule yet, he is not offered for one.
    delete frame;
    frame = nullptr;
    // Form 3201 inherits from ACL 300, which has an entry for piet but none for kees, so his
    // absence from the pick list cannot come from his already having a row.
    ASSERT_NO_FATAL_FAILURE(OpenFrame(2, NodeObject(3201)));
    frame->FillSubjectPickList();
    // An empty list would pass the loop below without testing anything.
    ASSERT_GT(frame->cboFilter->Items().Count(), 0);
    for (int i = 0; i < frame->cboFilter->Items().Count(); ++i)
        EXPECT_NE(frame->cboFilter->Items()[i], QStringLiteral("kees"));
}
