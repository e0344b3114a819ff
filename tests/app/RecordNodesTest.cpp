/*
 * Checks how Nodes records turn into explorer tree nodes and how those nodes react to rights,
 * drops, locking, renaming, deletion, expansion and creation. A test fills the fake server's
 * tables first, because StartServer loads them into the session's lists and waits until they are
 * there. AddHost then finds the host's own record in those lists, and PlaceRecords hangs the
 * remaining records below the host. Checks read three places: the node itself, the client lists in
 * the session's Tables, and the fake server's records. Changes on the server arrive later than
 * those in the node, so the tests pump events until they show up there.
 */
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/PendingRecords.h"
#include "app/core/VuskCore.h"
#include "gfx/ResourceImages.h"
#include "tests/app/RecordFixtures.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// Tests compare this pointer with a node's Image, so a match means both got the very same image
// object for that name at 20 by 20, not merely equal pixels.
const QImage* Glyph(const char* name, int size = 20)
{
    return GetResourceImage(QLatin1String(name), size, size);
}

using RecordNodes = RecordFixture;

// User forms host 100 with folder 1001 (1002 inside), form 1003 and report 1004 beside it.
std::vector<fake::TreeNode> SmallTree(std::uint32_t folderAcl = 0, std::uint32_t formAcl = 0)
{
    // Form 1003 refers to Forms record 50, which is not supplied here; a caller that needs it
    // passes FormNode(50, 0) to SetTables as well. The two access-control IDs go to folder 1001
    // and form 1003, and 0 leaves the record without one.
    return {RecordNode(100, 0, 9, 100), RecordNode(1001, 100, 12, 0, folderAcl), RecordNode(1002, 1001, 12),
            RecordNode(1003, 100, 10, 50, formAcl), RecordNode(1004, 100, 13)};
}

} // namespace

// Runs the same tree once per access-control entry and compares what form 1003 offers. Rename,
// drag, accept-drop and delete go together with the change right, while properties and AclId go
// with the right to manage access.
TEST_F(RecordNodes, RightsOnTheRecordDecideWhatTheNodeOffers)
{
    // The masks combine 1 for read, 2 for change and 4 for managing access. In the rows below,
    // allow and deny add up to 7, so no right is left undecided: 5 allowed and 2 denied means read
    // and manage, but not change.
    struct Case {
        const char* what;
        std::uint32_t allow, deny;
        bool visible, change, manage;
    };
    const Case cases[] = {
        {"nothing", 0, 7, false, false, false},
        {"read", 1, 6, true, false, false},
        {"read and change", 3, 4, true, true, false},
        {"read and manage access", 5, 2, true, false, true},
    };
    constexpr std::uint32_t FormAcl = 3030;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTables(SmallTree(0, FormAcl), {FormNode(50, 0)}, {AclNode(1, FormAcl, 'U', UserID, c.allow, c.deny)}, 1);
        TNodeServer* node = StartServer();
        TNodeHost* host = AddHost(node, TNodeHost::UserForms);
        PlaceRecords(host);
        TNodeNodeBase* form = NodeOfID(host, 1003);
        ASSERT_NE(form, nullptr);
        // NodeOfID finds the form even in the "nothing" row, so a record the user may not read
        // still has its node; what it lacks is visibility and a tree Item.
        EXPECT_EQ(form->IsVisible(), c.visible);
        EXPECT_EQ(form->Item != nullptr, c.visible);
        for (std::int32_t action : {TBaseNode::actRename, TBaseNode::actDrag, TBaseNode::actAcceptDrop})
            EXPECT_EQ(form->CanDo(action), c.change) << action;
        EXPECT_EQ(form->CanDo(TBaseNode::actDelete), c.change);
        EXPECT_EQ(form->CanDo(TBaseNode::actProperties), c.manage);
        EXPECT_EQ(form->CanDo(TBaseNode::actShowAclId), c.manage);
        // The next round starts a node with the same number on the same fake server, which serves
        // one link at a time, so this one has to be gone first.
        StopServer(node);
    }
}

// The session is given every right, so the refusals checked here come from the place of a node or
// from the read-only connection, not from missing rights.
TEST_F(RecordNodes, ARestrictedSessionAndTheSavedFormsHostRefuseChanges)
{
    SetTables({RecordNode(105, 0, 9, 105), RecordNode(1001, 105, 10, 50), RecordNode(1002, 1001, 10, 50),
               RecordNode(100, 0, 9, 100), RecordNode(1003, 100, 12)},
              {FormNode(50, 0)});
    TNodeServer* node = StartServer();
    node->Session()->Session->AccountFlags = 1; // an administrator holds every right
    TNodeHost* saved = AddHost(node, TNodeHost::SavedForms);
    TNodeHost* user = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(saved);
    PlaceRecords(user);
    // Node 1001 sits directly below the Saved Forms host and 1002 one level deeper; both are forms
    // on record 50, so only their depth tells them apart.
    TNodeNodeBase* savedForm = NodeOfID(saved, 1001);
    TNodeNodeBase* below = NodeOfID(saved, 1002);
    TNodeNodeBase* folder = NodeOfID(user, 1003);
    ASSERT_TRUE(savedForm && below && folder);

    // Directly below Saved Forms: neither properties nor AclId; deeper nodes offer them.
    EXPECT_FALSE(savedForm->CanDo(TBaseNode::actProperties));
    EXPECT_FALSE(savedForm->CanDo(TBaseNode::actShowAclId));
    EXPECT_TRUE(below->CanDo(TBaseNode::actProperties));
    EXPECT_TRUE(below->CanDo(TBaseNode::actShowAclId));

    // Nothing is dropped onto that host's nodes; a node of the same server onto another folder is.
    bool accept = true;
    savedForm->AdjustAccept(folder, accept);
    EXPECT_FALSE(accept);
    saved->AdjustAccept(folder, accept);
    EXPECT_FALSE(accept);
    // The flag enters as false from the check before, so a true result shows that AdjustAccept
    // sets it as well as clearing it.
    folder->AdjustAccept(savedForm, accept);
    EXPECT_TRUE(accept);
    user->AdjustAccept(savedForm, accept);
    EXPECT_TRUE(accept);
    folder->AdjustAccept(user, accept); // a host is no record node
    EXPECT_FALSE(accept);

    EXPECT_TRUE(folder->CanDo(TBaseNode::actRename));
    // Set on the running session without reloading anything: the same folder that could be renamed
    // a line earlier refuses at once, even though the administrator flag is still set.
    node->Session()->ConnectReadOnly = true;
    EXPECT_FALSE(folder->CanDo(TBaseNode::actRename));
    EXPECT_FALSE(folder->CanDo(TBaseNode::actDrag));
    node->Session()->ConnectReadOnly = false;
}

// Dropping between nodes of two sessions is refused both on a folder and on a host, while the same
// move within one session is accepted.
TEST_F(RecordNodes, DropsFromAnotherServerAreRefused)
{
    SetTables(SmallTree(), {FormNode(50, 0)});
    // The second server gets the same records under the same IDs, so 1001 and 1003 exist on both
    // sides and the IDs alone cannot explain a refusal.
    SetTables(SmallTree(), {FormNode(50, 0)}, {}, 50, &secondTables);
    TNodeServer* first = StartServer(1);
    TNodeServer* second = StartServer(2, 50, 147, &secondServer);
    TNodeHost* hostA = AddHost(first, TNodeHost::UserForms);
    TNodeHost* hostB = AddHost(second, TNodeHost::UserForms);
    PlaceRecords(hostA);
    PlaceRecords(hostB);
    bool accept = true;
    NodeOfID(hostA, 1001)->AdjustAccept(NodeOfID(hostB, 1003), accept);
    EXPECT_FALSE(accept);
    hostA->AdjustAccept(NodeOfID(hostB, 1003), accept);
    EXPECT_FALSE(accept);
    // The same pair of IDs as in the first check, now from one server; the flag comes in as false
    // and has to be turned to true.
    NodeOfID(hostA, 1001)->AdjustAccept(NodeOfID(hostA, 1003), accept);
    EXPECT_TRUE(accept);
}

TEST_F(RecordNodes, ALockedFolderLocksItsSubtreeAndOnlyItCanBeUnlocked)
{
    SetTables(SmallTree(), {FormNode(50, 0)});
    // Level 20 is the lowest that may use the lock command. Protocol 145 is below 146, so
    // StartServer loads neither user groups nor access-control entries for this session.
    TNodeServer* node = StartServer(1, 20, 145);
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    auto* folder = NodeOfID(host, 1001);
    auto* inner = NodeOfID(host, 1002);

    Click(folder, 2037);
    EXPECT_TRUE(folder->Locked);
    // The node's Locked flag changes with the click, but the property reaches the server's record
    // only once the write has been handled, hence the wait.
    ASSERT_TRUE(PumpUntil([&] { return ServerProperty(1001, "Locked") == "1"; }, 3000));
    // Walks the action numbers from actDelete up to actShowAclId inclusive, so an action numbered
    // between them is covered too. The inner folder must refuse the same ones as the locked folder
    // above it.
    for (std::int32_t action = TBaseNode::actDelete; action <= TBaseNode::actShowAclId; ++action) {
        EXPECT_FALSE(folder->CanDo(action)) << action;
        EXPECT_FALSE(inner->CanDo(action)) << action;
    }
    // An inherited lock is shown as checked but cannot be switched off here; the command stays
    // enabled only on the folder that carries the lock itself.
    QAction* innerLock = Command(inner, 2037);
    EXPECT_TRUE(innerLock->isChecked());
    EXPECT_FALSE(innerLock->isEnabled());
    QAction* ownLock = Command(folder, 2037);
    EXPECT_TRUE(ownLock->isChecked());
    EXPECT_TRUE(ownLock->isEnabled());

    Click(inner, 2037); // below a locked folder: nothing happens
    // The node's own flag stays false although its commands are refused: the lock of 1001 is
    // looked up through the parent and not copied into the children.
    EXPECT_FALSE(inner->Locked);

    Click(folder, 2037);
    EXPECT_FALSE(folder->Locked);
    ASSERT_TRUE(PumpUntil([&] { return ServerProperty(1001, "Locked").isEmpty(); }, 3000));
    EXPECT_TRUE(inner->CanDo(TBaseNode::actRename));

    // The lock command needs level 20.
    node->Session()->Session->Level = 19;
    // Level and MaxLevel are both lowered to 19, one short of the limit, on the live session; the
    // command is then disabled without a reload.
    node->Session()->Session->MaxLevel = 19;
    EXPECT_FALSE(Command(folder, 2037)->isEnabled());
}

// The lock is read back from the record's Name=Value properties when the node is made. Record 1002
// has no such property and refuses renaming through its parent.
TEST_F(RecordNodes, ALockedRecordComesBackLocked)
{
    SetTables({RecordNode(100, 0, 9, 100), RecordNode(1001, 100, 12, 0, 0, {"Locked=1"}), RecordNode(1002, 1001, 10)});
    TNodeServer* node = StartServer();
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    EXPECT_TRUE(NodeOfID(host, 1001)->Locked);
    EXPECT_FALSE(NodeOfID(host, 1002)->CanDo(TBaseNode::actRename));
}

TEST_F(RecordNodes, RenamingPostsTheNameAndARefusalRestoresIt)
{
    SetTables(SmallTree());
    TNodeServer* node = StartServer();
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    TNodeNodeBase* folder = NodeOfID(host, 1001);
    ASSERT_FALSE(folder->OnRename.IsEmpty());

    // Counts the matching requests the server has received so far; loading may have added to the
    // total, so later checks compare with this number instead of zero.
    const std::size_t writes = server.ReceivedWith('t', 6).size();
    // Neither an empty name nor the current one may lead to a write.
    for (const char* unchanged : {"", "Node 1001"}) {
        QString text = QLatin1String(unchanged);
        folder->OnRename(folder, text);
    }
    // Gives a mistaken write time to reach the server before the count is compared.
    PumpFor(50);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), writes);

    QString text = QStringLiteral("Plans");
    folder->OnRename(folder, text);
    EXPECT_EQ(text, "Plans");
    EXPECT_EQ(node->Session()->Tables->Nodes->FindByID(1001)->Name, "Plans");

    tables.Refuse(5);
    text = QStringLiteral("Refused");
    // Puts the caption on the accepted name before the refused attempt. Afterwards both the text
    // passed by reference and the record in the client's list must read "Plans" again, not
    // "Refused".
    folder->SetCaption(QStringLiteral("Plans"));
    folder->OnRename(folder, text);
    EXPECT_EQ(text, "Plans");
    EXPECT_EQ(node->Session()->Tables->Nodes->FindByID(1001)->Name, "Plans");
}

// Folder 1001 holds a form, a report and a folder; 1005 is an empty folder, 1006 a form with a
// child and 1008 an export definition. Text 2034 asks about a folder with children, 2035 about a
// form with children and 2023 is the plain question.
TEST_F(RecordNodes, DeleteQuestionsFollowTheClassAndTheConfirmedDeletion)
{
    SetTables({RecordNode(100, 0, 9, 100), RecordNode(1001, 100, 12), RecordNode(1002, 1001, 10, 50),
               RecordNode(1003, 1001, 13), RecordNode(1004, 1001, 12), RecordNode(1005, 100, 12),
               RecordNode(1006, 100, 10, 51), RecordNode(1007, 1006, 12), RecordNode(1008, 100, 14)},
              {FormNode(50, 0), FormNode(51, 0)});
    TNodeServer* node = StartServer();
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    const auto question = [](std::int32_t textId, const char* caption) {
        return CoreText(textId).replace(QLatin1String("%s1"), QLatin1String(caption));
    };

    // An empty folder goes without a question.
    AnswerQuestions(mrNo);
    // The answer is set to No, so the node could not have gone if a question had been asked.
    tree->DeleteNode(NodeOfID(host, 1005), true);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(NodeOfID(host, 1005), nullptr);

    // Declined: the folder with children stays.
    tree->DeleteNode(NodeOfID(host, 1001), true);
    EXPECT_EQ(questions, QStringList{question(2034, "Node 1001")});
    EXPECT_NE(NodeOfID(host, 1001), nullptr);

    // Confirmed: the form and the folder inside go without asking, the report asks again.
    questions.clear();
    AnswerQuestions(mrYes);
    tree->DeleteNode(NodeOfID(host, 1001), true);
    EXPECT_EQ(questions, (QStringList{question(2034, "Node 1001"), question(2023, "Node 1003")}));
    EXPECT_EQ(NodeOfID(host, 1001), nullptr);
    const TVuskClientTables& lists = *node->Session()->Tables;
    for (std::int32_t id : {1001, 1002, 1003, 1004})
        EXPECT_EQ(lists.Nodes->FindByID(id), nullptr) << id;
    // Record 50 belonged to form 1002 inside the deleted folder. Record 51 belongs to 1006, which
    // was not touched, and has to stay.
    EXPECT_EQ(lists.Forms->FindByID(50), nullptr) << "the form's record goes with its node";
    EXPECT_NE(lists.Forms->FindByID(51), nullptr);

    // A form with children asks its own question; an export definition the plain one.
    questions.clear();
    AnswerQuestions(mrNo);
    tree->DeleteNode(NodeOfID(host, 1006), true);
    tree->DeleteNode(NodeOfID(host, 1008), true);
    EXPECT_EQ(questions, (QStringList{question(2035, "Node 1006"), question(2023, "Node 1008")}));
}

// At protocol 145 the access-control list is not loaded, so 37 has to come from the Nodes record
// itself; a record without an ID shows 0.
TEST_F(RecordNodes, TheAclIdOfTheRecordIsShown)
{
    SetTables({RecordNode(100, 0, 9, 100), RecordNode(1001, 100, 12, 0, 37), RecordNode(1002, 100, 12)});
    TNodeServer* node = StartServer(1, 50, 145);
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    EXPECT_EQ(NodeOfID(host, 1001)->ShowAclId(), 37);
    EXPECT_EQ(NodeOfID(host, 1002)->ShowAclId(), 0);
}

TEST_F(RecordNodes, RecordsBecomeNodesOfTheirKind)
{
    SetTables({RecordNode(100, 0, 9, 100), RecordNode(1001, 100, 12), RecordNode(1002, 100, 10, 50),
               RecordNode(1003, 100, 13), RecordNode(1004, 100, 14), RecordNode(1005, 100, 9),
               RecordNode(1006, 100, 20)},
              {FormNode(50, 6)});
    TNodeServer* node = StartServer();
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    ASSERT_EQ(host->Children->Count(), 4) << "kinds 9 and 20 make no record node";
    EXPECT_NE(dynamic_cast<TNodeNodeFolder*>(NodeOfID(host, 1001)), nullptr);
    auto* form = dynamic_cast<TNodeForm*>(NodeOfID(host, 1002));
    ASSERT_NE(form, nullptr);
    // The node points at the record held by the session's Forms list, found through link value 50,
    // and keeps no copy of its own.
    EXPECT_EQ(form->FormRecord, node->Session()->Tables->Forms->FindByID(50));
    EXPECT_EQ(form->Image, Glyph("TREEVIEW_DESKTOP"));
    EXPECT_EQ(NodeOfID(host, 1003)->Image, Glyph("TREEVIEW_REPORT"));
    EXPECT_EQ(NodeOfID(host, 1003)->StateNumber, 480);
    EXPECT_EQ(NodeOfID(host, 1004)->Image, Glyph("TREEVIEW_EXPDEF"));
    EXPECT_EQ(NodeOfID(host, 1004)->StateNumber, 380);
    EXPECT_EQ(NodeOfID(host, 1001)->Host(), host);

    // An existing node takes the record's new name and parent.
    TNodeRecord* record = node->Session()->Tables->Nodes->FindByID(1003);
    record->Name = QStringLiteral("Monthly");
    record->ParentID = 1001;
    // For a record that already has a node, CreateForRecord updates caption and parent and returns
    // null. PlaceRecords relies on that null: its loop ends after a pass that created nothing.
    EXPECT_EQ(TNodeNodeBase::CreateForRecord(host, record), nullptr);
    EXPECT_EQ(NodeOfID(host, 1003)->Caption, "Monthly");
    EXPECT_EQ(NodeOfID(host, 1003)->Parent, NodeOfID(host, 1001));
}

TEST_F(RecordNodes, FolderGlyphsFollowTheExpansion)
{
    SetTables({RecordNode(100, 0, 9, 100), RecordNode(1001, 100, 12), RecordNode(1002, 1001, 10)});
    TNodeServer* node = StartServer();
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    PlaceRecords(host);
    TNodeNodeBase* folder = NodeOfID(host, 1001);
    EXPECT_EQ(folder->Image, Glyph("TREEVIEW_FOLDERY_C"));
    // The glyph changes with the item's expansion, not by a call on the node. Opening the host
    // gives it state 140; the folder goes to 180 when open and to 160 when closed again.
    node->Item->setExpanded(true);
    host->Item->setExpanded(true);
    EXPECT_EQ(host->Image, Glyph("TREEVIEW_FOLDERGR_O"));
    EXPECT_EQ(host->StateNumber, 140);
    folder->Item->setExpanded(true);
    EXPECT_EQ(folder->Image, Glyph("TREEVIEW_FOLDERY_O"));
    EXPECT_EQ(folder->StateNumber, 180);
    folder->Item->setExpanded(false);
    EXPECT_EQ(folder->Image, Glyph("TREEVIEW_FOLDERY_C"));
    EXPECT_EQ(folder->StateNumber, 160);
}

TEST_F(RecordNodes, ANewFolderIsStoredAndItsCaptionEdited)
{
    SetTables({RecordNode(100, 0, 9, 100)});
    TNodeServer* node = StartServer();
    TNodeHost* host = AddHost(node, TNodeHost::UserForms);
    ASSERT_TRUE(host->CreatableKinds.test(12));
    tree->show();
    node->Item->setExpanded(true);
    bool offered = false;
    // Queued before the popup opens, because DoContextPopup does not return until the menu closes;
    // the timer fires meanwhile, closes the menu and clicks the entry whose GroupIndex equals the
    // folder kind, 12.
    QTimer::singleShot(0, tree.get(), [&] {
        tree->PopupMenu()->close();
        for (QAction* entry : tree->NewMenu()->actions())
            if (entry->property("GroupIndex").toInt() == TNodeNodeFolder::NodeKind) {
                offered = true;
                tree->NewNodeClick(entry);
            }
    });
    tree->DoContextPopup(tree->visualItemRect(host->Item).center());
    ASSERT_TRUE(offered);

    ASSERT_EQ(host->Children->Count(), 1);
    TBaseNode* folder = host->Children->GetNode(0);
    EXPECT_EQ(folder->Caption, CoreText(2019));
    EXPECT_NE(folder->ID, 0);
    // The lookup uses the ID the node received when it was stored, so it fails if the new record
    // did not reach the client's list.
    TNodeRecord* record = node->Session()->Tables->Nodes->FindByID(folder->ID);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Kind, 12);
    EXPECT_EQ(record->ParentID, 100u);

    // A stored folder asks the tree to edit its caption at once.
    auto* another = new TNodeNodeFolder(host);
    tree->AddNode(host->Children.get(), another);
    // Cleared first so that the true value afterwards can only come from CreateNew.
    tree->EditNewCaption = false;
    EXPECT_TRUE(another->CreateNew());
    EXPECT_TRUE(tree->EditNewCaption);
    tree->EditNewCaption = false;
}
