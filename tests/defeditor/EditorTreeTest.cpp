/*
 * Checks the application and group nodes of the definitions editor against a prepared database
 * with two applications, shown as highNode (5) and lowNode (6). The tests select versions, make,
 * drag, drop, rename, delete and export nodes, and then compare node state, in-memory records and
 * stored rows. A group node gathers the AppGroups rows of one OriginalID and shows the one that
 * fits the selected version; the group definition behind it lives in Groups and can be used by
 * both applications. That sharing decides several results here, such as which drops are refused
 * and which application cannot be deleted.
 */
#include "EditorTreeFixture.h"

#include "app/core/CoreFormatting.h"
#include "defeditor/model/AlarmsInfoDragObject.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/nodes/CompareEditorNodes.h"
#include "defeditor/nodes/DefinitionNodeDrops.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefinitionViews.h"
#include "localdb/VersionsList.h"
#include "platform/sys/SaveFileDialog.h"
#include "platform/ui/DragManager.h"

#include <QPainter>

namespace {

QString Text(std::int32_t id)
{
    return CoreText(id);
}

} // namespace

class EditorTree : public EditorTreeFixture {};

TEST_F(EditorTree, GroupNodesFollowTheSelectedVersion)
{
    EXPECT_EQ(highNode->Caption, QStringLiteral("High [2.10]"));
    EXPECT_EQ(highNode->ID, 5);
    TNodeDBAppGroup* folderA = GroupNode(highNode, 1);
    TNodeDBAppGroup* heating = GroupNode(highNode, 2);
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    ASSERT_TRUE(folderA && heating && cooling);
    EXPECT_EQ(folderA->Kind, 65);
    EXPECT_EQ(folderA->Caption, QStringLiteral("Folder A"));
    EXPECT_EQ(heating->Parent, folderA);
    EXPECT_EQ(heating->Records().size(), 2u) << "both version rows of one group on one node";
    EXPECT_EQ(heating->CurrentRecord(), Row(3));
    EXPECT_EQ(cooling->Parent, highNode) << "a parent not in the tree: under the application";
    ASSERT_NE(highNode->AlarmsNode(), nullptr);
    EXPECT_EQ(highNode->Children->GetNode(highNode->Children->Count() - 1), highNode->AlarmsNode());
    EXPECT_EQ(highNode->AlarmsNode()->Caption, Text(2837));

    // Going back to 1.00 switches heating from row 3 to row 2. Cooling has no row there: its node
    // stays in memory, falls back to its id as caption and loses its tree item, so code that walks
    // the nodes must expect a null Item.
    highNode->SetVersion(high->Versions.Find(V100));
    EXPECT_EQ(highNode->Caption, QStringLiteral("High [1.00]"));
    EXPECT_EQ(heating->CurrentRecord(), Row(2));
    EXPECT_EQ(heating->Caption, QStringLiteral("Heating"));
    EXPECT_NE(heating->Item, nullptr);
    EXPECT_EQ(cooling->CurrentRecord(), nullptr);
    EXPECT_EQ(cooling->Caption, QStringLiteral("4 - NULL"));
    EXPECT_EQ(cooling->Item, nullptr) << "no row at the version: no item";
    // Neither of the two rows covers this version, so even a node with records can end up with
    // nothing to show.
    heating->SetVersion(0x00500000);
    EXPECT_EQ(heating->Caption, QStringLiteral("2 - NULL"));
    EXPECT_FALSE(heating->IsVisible());

    // The application's type decides its alarms node.
    high->AT = 0;
    // UpdateCaption does more than set a text: with AT at 0 it removes the alarms node, and with
    // 77 it brings one back.
    highNode->UpdateCaption();
    EXPECT_EQ(highNode->AlarmsNode(), nullptr);
    high->AT = 77;
    highNode->UpdateCaption();
    EXPECT_NE(highNode->AlarmsNode(), nullptr);
}

TEST_F(EditorTree, AnApplicationWithoutVersionsShowsItsNameAndTakesNoGroups)
{
    auto* bare = new TDefApplication;
    bare->Caption = QStringLiteral("Bare");
    bare->ID = 40;
    auto* node = new TNodeDBApplication(apps);
    tree->AddNode(apps->Children.get(), node);
    node->SetApplication(bare);
    EXPECT_EQ(node->Caption, QStringLiteral("Bare"));
    EXPECT_TRUE(node->CreatableKinds.none());
    EXPECT_EQ(GroupNode(node, 10), nullptr);
    auto* group = new TNodeDBAppGroup(node);
    // The group is put straight into the child list, although CreatableKinds allows no kind here,
    // so that CreateNew itself has to refuse.
    node->Children->Add(group);
    group->Kind = 64;
    EXPECT_FALSE(group->CreateNew()) << "no version to make a group at";
    delete group;
}

TEST_F(EditorTree, CaptionsAndArrowFollowTheShownRow)
{
    struct Case {
        std::uint16_t type;
        std::int32_t groupID;
        std::int32_t groupVersion;
        QString caption;
        bool arrow;
    };
    // Type 4 rows link a whole application and get the arrow. With FK_GroupID 78 the caption is
    // the bare name for GroupVersion 1 and 2 alike; with 1 << 16 added, which makes 65614,
    // GroupVersion is shown as a version, here [3.00]. Group 9999 does not exist and gets the
    // placeholder caption, and the type 1 folder takes its name from text 72.
    const Case cases[] = {
        {0, 1001, 0, QStringLiteral("Heating"), false},
        {0, 9999, 0, QStringLiteral("!Spook groep?!"), false},
        {4, 78, 1, QStringLiteral("Low"), true},
        {4, 78, 2, QStringLiteral("Low"), true},
        {4, (1 << 16) | 78, static_cast<std::int32_t>(V300), QStringLiteral("Low [3.00]"), true},
        {1, 0, 0, QStringLiteral("Folder A"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        auto* record = new TDefAppGroup;
        record->OriginalID = 700;
        record->Type = c.type;
        record->FK_GroupID = c.groupID;
        record->GroupVersion = c.groupVersion;
        record->FK_TextID = c.type == 1 ? 72 : 0;
        record->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(c.groupID)));
        // The node lives on the stack while its parent outlives it, so it is extracted from the
        // parent's child list at the end of the round; the list must not be left with a dangling
        // pointer.
        TNodeDBAppGroup node(highNode);
        node.AddRecord(record);
        EXPECT_EQ(node.Caption, c.caption);
        EXPECT_EQ(node.Kind, c.type == 4 ? 67 : c.type == 1 ? 65 : 64);
        EXPECT_EQ(node.OnRename.IsEmpty(), c.type == 4) << "links are not renamed";
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            QRect glyph(0, 0, 20, 20);
            QRect row(0, 0, 40, 20);
            node.DrawExtras(painter, glyph, row);
            QRect narrow(0, 0, 20, 20);
            // Copied after the first call, so the comparison holds for rows with an arrow too: the
            // second call may add nothing to what is already there.
            QImage untouched = picture.copy();
            node.DrawExtras(painter, glyph, narrow);
            EXPECT_EQ(picture, untouched) << "nothing in a row narrower than 21 pixels";
        }
        EXPECT_EQ(picture.pixel(7, 10) != QColor(Qt::white).rgb(), c.arrow);
        // The rows that pass share one file name, so the last one drawn is the picture that
        // remains.
        if (c.arrow && c.groupVersion != 1)
            picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/tree-link-arrow.png"));
        node.Parent->Children->Extract(&node);
    }
    // Overlapping rows: the one added first shows.
    auto* first = new TDefAppGroup;
    // Both records have OriginalID 701 and keep their default version range, so neither is a
    // better match for the shown version and the order of adding decides.
    first->OriginalID = 701;
    first->FK_GroupID = 1001;
    first->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(1001)));
    auto* second = new TDefAppGroup;
    second->OriginalID = 701;
    second->FK_GroupID = 1002;
    second->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(1002)));
    TNodeDBAppGroup node(highNode);
    node.AddRecord(first);
    node.AddRecord(second);
    EXPECT_EQ(node.CurrentRecord(), first);
    EXPECT_EQ(node.Caption, QStringLiteral("Heating"));
    node.Parent->Children->Extract(&node);
}

TEST_F(EditorTree, NewGroupsAndFoldersAreStoredWhereTheUserMadeThem)
{
    NewFromPopup(highNode, 65);
    // A node made from the popup is selected afterwards, which is how the tests get hold of it.
    auto* folder = dynamic_cast<TNodeDBAppGroup*>(GetSelectedNode(tree.get()));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Caption, Text(2831));
    EXPECT_EQ(folder->Kind, 65);
    const std::int32_t folderID = folder->ID;
    // The row reads: type 1, application 5, no parent, valid from the shown version 2.10, and an
    // end whose 32 bits are all set, which is -1 as a signed number.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type, FK_AppID, ParentID, AppVersionStart, AppVersionEnd FROM AppGroups"
                                  " WHERE OriginalID = %1").arg(folderID)),
              (QStringList{QStringLiteral("1|5|0|%1|-1").arg(V210)})) << "the end word as the file keeps it";
    EXPECT_FALSE(editor->DefinitionsChanged) << "a new folder leaves the changed mark";
    EXPECT_LT(highNode->Children->IndexOf(folder), highNode->Children->IndexOf(highNode->AlarmsNode()));

    NewFromPopup(folder, 64);
    auto* group = dynamic_cast<TNodeDBAppGroup*>(GetSelectedNode(tree.get()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Parent, folder);
    EXPECT_EQ(group->Caption, Text(2832));
    ASSERT_NE(group->CurrentRecord(), nullptr);
    const std::int32_t groupID = group->CurrentRecord()->FK_GroupID;
    EXPECT_EQ(groupID, 5000);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_AppID FROM Groups WHERE GroupID = 5000")), (QStringList{"5"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Type, ParentID, FK_GroupID FROM AppGroups WHERE OriginalID = %1").arg(group->ID)),
              (QStringList{QStringLiteral("0|%1|5000").arg(folderID)}));
    EXPECT_TRUE(editor->DefinitionsChanged);
    // This is a pre-order walk: the new folder follows the existing groups 1, 2 and 4, and the
    // group made inside the folder comes right after it. The alarms node leaves no entry.
    EXPECT_EQ(high->GroupOrder, (std::vector<std::int32_t>{1, 2, 4, folderID, group->ID}))
        << "the tree's structure is stored after each new node";
}

TEST_F(EditorTree, ANewApplicationTakesItsFoldersClass)
{
    NewFromPopup(apps, 63);
    auto* made = dynamic_cast<TNodeDBApplication*>(GetSelectedNode(tree.get()));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Application(), nullptr);
    // Language 2 is asked for by number, so the expected name does not depend on the language the
    // core is set to.
    const QString name = VuskCore->GetTextInLanguage(2833, 2);
    EXPECT_EQ(made->Caption, name) << "in the language of the first column";
    EXPECT_EQ(made->Application()->Class, 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT a.Class, t.Text FROM Applications a JOIN Texts t ON t.TextID = a.FK_TextID"
                                  " WHERE a.AppID = %1").arg(made->ID)),
              (QStringList{QStringLiteral("1|") + name}));
    EXPECT_TRUE(editor->DefinitionsChanged);
    EXPECT_EQ(apps->Children->GetNode(0), subApps) << "the folder sorts before the applications";
}

TEST_F(EditorTree, AFailingNewGroupLeavesNoRowAndSaysWhy)
{
    // The range holds only 1001, which an existing group already uses, so no id is left for the
    // new definition. Both tables are compared by their full id lists, so a row left behind in
    // either one would be noticed.
    editor->GroupRangeBegin = editor->GroupRangeEnd = 1001;
    Answer(mrOk);
    const QStringList groupsBefore = Rows(QStringLiteral("SELECT GroupID FROM Groups"));
    const QStringList rowsBefore = Rows(QStringLiteral("SELECT ID FROM AppGroups"));
    const int children = highNode->Children->Count();
    NewFromPopup(highNode, 64);
    EXPECT_EQ(highNode->Children->Count(), children) << "the new node goes again";
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID FROM Groups")), groupsBefore);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM AppGroups")), rowsBefore);
    EXPECT_EQ(shown.size(), 1);

    // A refused row on a read-only file: nothing either, and said.
    editor->GroupRangeBegin = 5000;
    editor->GroupRangeEnd = 5999;
    shown.clear();
    sysDB->Database->ReadOnly = true;
    NewFromPopup(highNode, 64);
    sysDB->Database->ReadOnly = false;
    EXPECT_EQ(highNode->Children->Count(), children);
    EXPECT_EQ(Rows(QStringLiteral("SELECT GroupID FROM Groups")), groupsBefore);
    EXPECT_EQ(shown, (QStringList{Text(98000)}));
}

TEST_F(EditorTree, DraggingOverNodesAcceptsWhatTheDropCanTake)
{
    TNodeDBAppGroup* heating = GroupNode(highNode, 2);
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    struct Case {
        const char* what;
        TBaseNode* target;
        TBaseNode* dragged;
        bool treeAccept;
        bool accept;
    };
    // treeAccept is what the tree decided before. In these cases a group drag keeps or loses it:
    // heating is refused over lowNode because application 6 already has a row for group 1001. An
    // application drag can also gain it: a class folder or another application turns false into
    // true.
    const Case cases[] = {
        {"group within its application", GroupNode(highNode, 1), cooling, true, true},
        {"group whose definition the other application has", lowNode, heating, true, false},
        {"group the other application lacks", lowNode, cooling, true, true},
        {"group the tree refused", GroupNode(highNode, 1), cooling, false, false},
        {"application onto a class folder", subApps, lowNode, false, true},
        {"application onto an application", highNode, lowNode, false, true},
        {"application onto a group", cooling, lowNode, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool accept = c.treeAccept;
        DragOverDefinitionNode(c.target, c.dragged, accept);
        EXPECT_EQ(accept, c.accept);
    }
}

TEST_F(EditorTree, AnApplicationOverAnotherShowsTheMultipleDragCursor)
{
    // Item rectangles are only valid after a layout, which would otherwise wait for the event
    // loop.
    tree->doItemsLayout();
    lowNode->Select();
    ui::DragManager::BeginDrag(tree.get(), true, 0);
    // visualItemRect is relative to the viewport, while DragOverWidget is given positions in the
    // tree widget, so both points are mapped first.
    const QPoint onHigh = tree->viewport()->mapTo(tree.get(), tree->visualItemRect(highNode->Item).center());
    const QPoint onFolder = tree->viewport()->mapTo(tree.get(), tree->visualItemRect(subApps->Item).center());
    bool accept = false;
    tree->DragOverWidget(tree.get(), onHigh, ui::dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(ui::DragManager::Cursor(), Qt::DragCopyCursor);
    tree->DragOverWidget(tree.get(), onFolder, ui::dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(ui::DragManager::Cursor(), Qt::DragMoveCursor);
    // DragManager is used through static calls, so a drag left open here could still be running in
    // the next test.
    ui::DragManager::CancelDrag();
}

TEST_F(EditorTree, DroppingAGroupReparentsLinksOrMovesItAsChosen)
{
    TNodeDBAppGroup* heating = GroupNode(highNode, 2);
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    TNodeDBAppGroup* folderA = GroupNode(highNode, 1);
    // The result tells the tree whether to move the dragged node: true for a new or unchanged
    // place in the same application, false when the node must stay where it is.
    EXPECT_TRUE(DropDefinitionNode(folderA, heating)) << "onto its own parent";
    EXPECT_EQ(Row(3)->ParentID, 1);
    EXPECT_TRUE(DropDefinitionNode(heating, cooling));
    EXPECT_EQ(Row(4)->ParentID, 2) << "the target's OriginalID, not its current row's id (3)";
    EXPECT_EQ(Rows(QStringLiteral("SELECT ParentID FROM AppGroups WHERE ID = 4")), (QStringList{"2"}));
    EXPECT_EQ(editor->afterDropAsked, 0);

    // Into application 6: cancel, link, move.
    TNodeDBAppGroup* lowFolder = GroupNode(lowNode, 11);
    const QStringList before = Rows(QStringLiteral("SELECT * FROM AppGroups ORDER BY ID"));
    EXPECT_FALSE(DropDefinitionNode(lowFolder, cooling));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM AppGroups ORDER BY ID")), before);

    // The link is a new row that keeps OriginalID 4 but belongs to application 6, under folder 11.
    // GroupVersion records the 2.10 shown by the source, while AppVersionStart is the target's
    // 1.00. The condition ID > 23 picks the rows added after the prepared ones.
    editor->afterDrop = IDefinitionsEditor::TAfterDrop::Link;
    EXPECT_FALSE(DropDefinitionNode(lowFolder, cooling)) << "the dragged node stays in its application";
    EXPECT_EQ(Rows(QStringLiteral("SELECT OriginalID, FK_AppID, ParentID, FK_GroupID, GroupVersion, FK_TextID,"
                                  " DefaultLabelTextID, AppVersionStart, Type, ParCount FROM AppGroups WHERE ID > 23")),
              (QStringList{QStringLiteral("4|6|11|1002|%1|2|2|%2|0|2").arg(V210).arg(V100)}));
    EXPECT_EQ(Row(4)->FK_AppID, 5);
    TNodeDBAppGroup* link = GroupNode(lowFolder, 4);
    ASSERT_NE(link, nullptr) << "the target shows the linked group at once";
    EXPECT_EQ(link->CurrentRecord()->FK_AppID, 6);

    // Definition 1001 belongs to application 5. Moving the borrower's row 10 there leaves the
    // owner as it is; moving row 3 away from the owner hands 1001 to application 6. In both moves
    // the row starts at the version shown by the target: 2.10 and then 1.00.
    editor->afterDrop = IDefinitionsEditor::TAfterDrop::Move;
    TNodeDBAppGroup* lowGroup = GroupNode(lowNode, 10);
    EXPECT_TRUE(DropDefinitionNode(highNode, lowGroup)) << "a borrowed group moves alone";
    EXPECT_EQ(Row(10)->FK_AppID, 5);
    EXPECT_EQ(Row(10)->VersionBegin, V210);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_AppID FROM Groups WHERE GroupID = 1001")), (QStringList{"5"}));
    EXPECT_TRUE(DropDefinitionNode(lowNode, heating)) << "an owned group takes its definition along";
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_AppID, AppVersionStart FROM AppGroups WHERE ID = 3")),
              (QStringList{QStringLiteral("6|%1").arg(V100)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_AppID FROM Groups WHERE GroupID = 1001")), (QStringList{"6"}));
}

TEST_F(EditorTree, DroppingAnApplicationLinksItOrChangesItsClass)
{
    // The drop writes a type 4 row into application 5 and still returns false, because the dragged
    // application keeps its own node. On a class folder the application itself changes place, so
    // the result is true.
    EXPECT_FALSE(DropDefinitionNode(highNode, lowNode)) << "the tree does not move the application";
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_AppID, Type, FK_GroupID, GroupVersion, AppVersionStart FROM AppGroups"
                                  " WHERE ID > 23")),
              (QStringList{QStringLiteral("5|4|78|1|%1").arg(V210)}));
    EXPECT_TRUE(DropDefinitionNode(subApps, lowNode));
    EXPECT_EQ(App(6)->Class, 4);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Class FROM Applications WHERE AppID = 6")), (QStringList{"4"}));
    auto* plain = new TNodeDBRootFolder(tree->Root());
    tree->AddNode(tree->GetTopLevelNodes(), plain);
    EXPECT_FALSE(DropDefinitionNode(plain, lowNode)) << "a folder without a class";
}

TEST_F(EditorTree, ADropOnAReadOnlyFileLeavesTreeAndRecordsAsTheyWere)
{
    TNodeDBAppGroup* heating = GroupNode(highNode, 2);
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    ASSERT_NE(heating->Item, nullptr);
    sysDB->Database->ReadOnly = true;
    EXPECT_FALSE(DropDefinitionNode(heating, cooling));
    ASSERT_NE(heating->Item, nullptr);
    // Row 4 starts with parent 99, an id without a node, which is why cooling stands directly
    // under the application. After a drop that could not be saved, the record must hold this old
    // value again.
    EXPECT_EQ(Row(4)->ParentID, 99);
    editor->afterDrop = IDefinitionsEditor::TAfterDrop::Move;
    EXPECT_FALSE(DropDefinitionNode(lowNode, heating));
    ASSERT_NE(heating->Item, nullptr);
    EXPECT_EQ(Row(3)->FK_AppID, 5);
    EXPECT_EQ(Row(3)->VersionBegin, V200);
    EXPECT_EQ(Row(3)->Group->FK_AppID, 5);
    EXPECT_FALSE(DropDefinitionNode(subApps, lowNode));
    EXPECT_EQ(App(6)->Class, 1);
    sysDB->Database->ReadOnly = false;

    // Through the tree: the refused move leaves the node where it was.
    ASSERT_NE(heating->Item, nullptr);
    // With the file writable again the same drop goes through the tree's own handler: the current
    // item is the dragged one, the position picks the target, and ParentID goes from 99 to 2.
    tree->setCurrentItem(cooling->Item);
    tree->doItemsLayout();
    ASSERT_EQ(tree->itemAt(tree->visualItemRect(heating->Item).center()), heating->Item);
    tree->DragDropWidget(tree.get(), tree->viewport()->mapTo(tree.get(), tree->visualItemRect(heating->Item).center()));
    EXPECT_EQ(cooling->Parent, heating);
    EXPECT_EQ(Row(4)->ParentID, 2);
}

TEST_F(EditorTree, TheNodeStructureIsStoredInPreOrderWithoutTheChildrenOfLinks)
{
    // Node 601 will lie inside the type 4 link 600. The link itself belongs in the stored order,
    // but 601 must be left out of it.
    auto* linkRecord = new TDefAppGroup;
    linkRecord->OriginalID = 600;
    linkRecord->Type = 4;
    linkRecord->FK_GroupID = 78;
    linkRecord->GroupVersion = 1;
    auto* link = new TNodeDBAppGroup(highNode);
    link->AddRecord(linkRecord);
    highNode->Children->InsertNode(link, highNode->AlarmsNode());
    auto* inner = new TNodeDBAppGroup(link);
    auto* innerRecord = new TDefAppGroup;
    innerRecord->OriginalID = 601;
    innerRecord->Type = 1;
    inner->AddRecord(innerRecord);
    link->Children->InsertNode(inner, nullptr);
    highNode->StoreNodeStructure();

    sysDB.reset();
    sysDB = std::make_unique<TSysDB>(false, path);
    sysDB->SetLanguage(2);
    // sysDB was closed and opened again from the same path, so this order was read from the file
    // and is not left over in memory.
    EXPECT_EQ(App(5)->GroupOrder, (std::vector<std::int32_t>{1, 2, 4, 600}));
    tree.reset();
}

TEST_F(EditorTree, AlarmsDroppedOnAnotherApplicationOrGroupAreCopied)
{
    // This is a second row with alarm code 1 in the same application, starting at version 2.00.
    // Only alarm 1 is dragged, and the drop is expected to copy both rows of that code.
    sysDB->ExecSQL(QStringLiteral("INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level,"
                                  " FK_TextID, FK_MemoID, AppVersionStart, AppVersionEnd) VALUES"
                                  " (4, 1.0, 1.0, 5, 0, 1, 2, 61, 0, %1, 4294967295)").arg(V200));
    // The row was inserted by plain SQL, so the in-memory table has to be loaded again to know it.
    sysDB->Alarms->Load();
    auto* alarm = static_cast<TDefAlarm*>(sysDB->Alarms->FindByID(1));
    TFlaggedRow row;
    row.Record = alarm;
    TAlarmsInfoDragObject drag(&row);
    TNodeDBAlarms top(tree->Root());
    bool accept = false;
    top.DragOverObject(&drag, accept);
    EXPECT_TRUE(accept);
    EXPECT_FALSE(top.DropObject(&drag)) << "the alarms of no application";
    EXPECT_FALSE(highNode->AlarmsNode()->DropObject(&drag)) << "its own application";
    EXPECT_FALSE(highNode->AlarmsNode()->DropObject(nullptr));
    ASSERT_NE(lowNode->AlarmsNode(), nullptr);
    EXPECT_TRUE(lowNode->AlarmsNode()->DropObject(&drag));
    // FK_TextID > 61 yields 1 when a copy has a text id of its own, above the 61 that the inserted
    // row uses.
    const QStringList copies = Rows(QStringLiteral("SELECT FK_AppID, FK_GroupID, AlarmCode, Level, AppVersionStart,"
                                                   " FK_TextID > 61 FROM Alarms WHERE ID > 4 ORDER BY ID"));
    EXPECT_EQ(copies, (QStringList{"6|0|1|1|0|1", QStringLiteral("6|0|1|2|%1|1").arg(V200)}))
        << "each matching row once, with its own range and texts";
    EXPECT_TRUE(editor->DefinitionsChanged);

    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    EXPECT_TRUE(cooling->DropObject(&drag));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Alarms WHERE FK_AppID = 0 AND FK_GroupID = 1002")),
              (QStringList{"2"}));
    EXPECT_FALSE(GroupNode(highNode, 1)->DropObject(&drag)) << "a folder holds group 0, as the alarm does";
    // The last alarm is a copy made for group 1002, so it already belongs to the target.
    auto* copy = static_cast<TDefAlarm*>(sysDB->Alarms->Get(sysDB->Alarms->Count() - 1));
    row.Record = copy;
    EXPECT_FALSE(cooling->DropObject(&drag)) << "the group it belongs to already";
    // The record is one from the alarms table, so the row on the stack lets go of it before it is
    // destroyed.
    row.Record = nullptr;
    top.Parent->Children->Extract(&top);
}

TEST_F(EditorTree, RenamingAndDeletingGroupsAndApplications)
{
    TNodeDBAppGroup* folderA = GroupNode(highNode, 1);
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    const QStringList texts = Rows(QStringLiteral("SELECT * FROM Texts ORDER BY TextID, FK_LangID"));
    for (QString same : {QString(), QStringLiteral("Folder A")}) {
        // An empty name and the current name both write nothing. The whole Texts table is
        // compared, so an added text row would show up too.
        folderA->RenameGroup(folderA, same);
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Texts ORDER BY TextID, FK_LangID")), texts);
    }
    EXPECT_FALSE(editor->DefinitionsChanged);
    QString renamed = QStringLiteral("Cooler");
    cooling->RenameGroup(cooling, renamed);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Text FROM Texts WHERE TextID = 71 AND FK_LangID = 2")), (QStringList{"Cooler"}));
    EXPECT_EQ(cooling->CurrentRecord()->Group->Caption, QStringLiteral("Cooler"));
    EXPECT_TRUE(editor->DefinitionsChanged);

    Answer(mrYes);
    tree->DeleteNode(cooling, true);
    EXPECT_EQ(GroupNode(highNode, 4), nullptr);
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM AppGroups WHERE ID = 4")).isEmpty());

    // Group 1001 is borrowed by application 6: application 5 cannot go, and is told so before
    // anything is asked.
    shown.clear();
    // The prepared answer is still yes, so only the borrowed group can have stopped the deletion.
    tree->DeleteNode(highNode, true);
    EXPECT_EQ(shown, (QStringList{Text(28971).arg(QStringLiteral("High"), QStringLiteral("Low"))}));
    EXPECT_EQ(highNode->Parent, apps);
    shown.clear();
    tree->DeleteNode(lowNode, true);
    EXPECT_EQ(apps->Children->IndexOf(lowNode), -1);
    EXPECT_TRUE(Rows(QStringLiteral("SELECT AppID FROM Applications WHERE AppID = 6")).isEmpty());
}

// The applications grid deletes as the tree does: the same question, and an application whose
// group another one borrows is kept, naming the borrower.
TEST_F(EditorTree, TheApplicationsGridAsksAndRefusesAsTheTreeDoes)
{
    TAppInfoList model(grid.get(), editor.get());
    model.Refresh();
    // Rows are looked up by id in each round, because a deletion changes the positions and can
    // leave an older row pointer dangling.
    const auto rowOf = [&](std::int32_t id) -> TRecordRow* {
        for (int i = 0; i < model.Count(); ++i)
            if (model.RowAt(i)->Record->ID == id)
                return model.RowAt(i);
        return nullptr;
    };
    const auto question = [](const char* name) {
        return Text(2823).replace(QStringLiteral("%s"), QString::fromLatin1(name));
    };
    // The order matters: application 6 is kept once by a no and must still be there for the yes
    // that deletes it. For application 5 the yes changes nothing, as the borrower's message comes
    // instead of the question.
    const struct {
        std::int32_t id;
        const char* name;
        int answer;
        QStringList shown;
        bool deleted;
    } cases[] = {{5, "High", mrYes, {Text(28971).arg(QStringLiteral("High"), QStringLiteral("Low"))}, false},
                 {6, "Low", mrNo, {question("Low")}, false},
                 {6, "Low", mrYes, {question("Low")}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        shown.clear();
        Answer(c.answer);
        TRecordRow* row = rowOf(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(model.DeleteItem(row), c.deleted);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(rowOf(c.id) == nullptr, c.deleted);
        EXPECT_EQ(Rows(QStringLiteral("SELECT AppID FROM Applications WHERE AppID = %1").arg(c.id)).isEmpty(), c.deleted);
    }
    EXPECT_FALSE(Rows(QStringLiteral("SELECT ID FROM AppGroups WHERE FK_AppID = 5")).isEmpty());
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM AppGroups WHERE FK_AppID = 6")).isEmpty());
}

TEST_F(EditorTree, ExportIsOfferedOnlyInTheFirstLanguage)
{
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    for (std::int32_t language : {1, 2}) {
        SCOPED_TRACE(language);
        core->SetLanguage(language);
        QAction action(nullptr);
        cooling->ExportMenuState(&action);
        EXPECT_EQ(action.isEnabled(), language == 1);
        highNode->ExportState(&action);
        EXPECT_EQ(action.isEnabled(), language == 1);
    }
    QAction action(nullptr);
    GroupNode(highNode, 1)->ExportMenuState(&action);
    EXPECT_FALSE(action.isEnabled()) << "a folder has no group definition to export";
}

// The Export commands of a group and an application node ask for their file under the node's
// name; a dialog closed without a choice writes nothing.
TEST_F(EditorTree, TheExportCommandsAskForAFileUnderTheNodesName)
{
    struct Asking : sys::ISaveFileDialog {
        bool Execute(const sys::SaveFileRequest& request, QString&) override
        {
            names << request.FileName;
            return false;
        }
        QStringList names;
    } dialog;
    // The dialog is a local object, so the pointer registered here is cleared again before the
    // test ends.
    sys::SetSaveFileDialog(&dialog);
    core->SetLanguage(1);
    TNodeDBAppGroup* cooling = GroupNode(highNode, 4);
    cooling->ExportMenuClick(nullptr);
    highNode->ExportClick(nullptr);
    sys::SetSaveFileDialog(nullptr);
    // ASSERT stops the test here when a command did not ask, since the lines below index both
    // names.
    ASSERT_EQ(dialog.names.size(), 2);
    EXPECT_FALSE(dialog.names[0].isEmpty());
    EXPECT_FALSE(dialog.names[1].isEmpty());
}
