/*
 * Tests the node tree behind the explorer and its link to the visible QTreeWidget items: building,
 * removing, moving, sorting, hiding, searching, animating and selecting nodes, and storing their
 * arrangement in the registry. TBaseNode objects hold the structure and items exist just for nodes
 * that are shown, so several tests compare ChildCaptions with ItemTexts to see both in step.
 * Changes outside an update bracket may save the arrangement or send messages at once; inside a
 * bracket they do not. The later ExplorerStructure tests write binary records, build a fresh tree
 * as a restart would, and compare the loaded layout.
 */
#include "app/explorer/ExplorerSearches.h"
#include "app/core/MessageForm.h"
#include "app/core/SettingsRegistry.h"
#include "app/explorer/VuskTreeView.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "platform/sys/Registry.h"
#include "tests/app/NodeCaptions.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Kept outside the nodes because it has to be read after they are gone; SetUp sets it back to 0.
int destroyedNodes = 0;

class TTestNode : public TBaseNode {
public:
    explicit TTestNode(TBaseNode* parent, std::int32_t kind = 1, const QString& caption = {}) : TBaseNode(parent)
    {
        Kind = kind;
        Caption = caption;
    }
    ~TTestNode() override { ++destroyedNodes; }
    std::int32_t Notify(std::int32_t code, TBaseNode* subject, std::int32_t param, std::int32_t direction) override
    {
        if (code == ncStructure) {
            ++structureNotices;
            lastParam = param;
        }
        return TBaseNode::Notify(code, subject, param, direction);
    }
    void AnimationTick(std::int32_t) override { ++ticks; }
    bool HasChangeOutOfView() override { return changeOutOfView; }
    void Handle() {}
    void Deleting(TBaseNode*, bool& allow) { allow = true; }
    void Renaming(TBaseNode*, QString&) {}
    void Click(QAction*) { ++clicks; }
    int structureNotices = 0;
    int lastParam = -1;
    int ticks = 0;
    int clicks = 0;
    bool changeOutOfView = false;
};

// A node class that learns its parent's kind while it is being made.
class TParentAwareNode : public TBaseNode {
public:
    using TBaseNode::TBaseNode;
    void SetParent(TBaseNode* parent) override
    {
        TBaseNode::SetParent(parent);
        // Runs after the base class has stored the parent. The start value -2 tells a call that
        // never came from one with a null parent, which gives -1.
        parentKindSeen = parent ? parent->Kind : -1;
    }
    // A virtual call from the base constructor would not reach this class, and this initializer
    // would run after it, so a kind seen here proves that SetParent was called on the finished
    // object.
    std::int32_t parentKindSeen = -2;
};

void Click(QWidget* widget, QPoint at, Qt::KeyboardModifiers keys)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, keys);
        QCoreApplication::sendEvent(widget, &event);
    }
}

class ExplorerTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        destroyedNodes = 0;
        tree = std::make_unique<TVuskTreeView>();
        TKindSet kinds;
        for (int k : {1, 2, 10, 12, 14, 20})
            kinds.set(static_cast<std::size_t>(k));
        tree->SetVisibleKinds(kinds);
        tree->Root()->CreatableKinds.set(1).set(2);
    }
    void TearDown() override
    {
        tree.reset();
        sys::SetRegistryFolders(QString(), QString());
    }

    // The stored arrangement, or "none" when there is none.
    static QByteArray Stored(const QString& name = "TreeStructure")
    {
        TBrakvelRegistry* registry = GetSettingsRegistry();
        // A missing value reads as the word none, which keeps it apart from a stored empty value.
        QByteArray value("none");
        if (OpenGeneralSettingsKey(registry, "Explorer", false)) {
            if (registry->ValueExists(name))
                value = registry->ReadBinaryData(name);
            registry->CloseKey();
        }
        return value;
    }
    static void Store(const QString& name, const QByteArray& value)
    {
        TBrakvelRegistry* registry = GetSettingsRegistry();
        ASSERT_TRUE(OpenGeneralSettingsKey(registry, "Explorer", true));
        // The counterpart of Stored: the same word removes the value.
        if (value == "none")
            registry->DeleteValue(name);
        else
            registry->WriteBinaryData(name, value);
        registry->CloseKey();
    }

    TTestNode* Add(TBaseNode* parent, std::int32_t kind, const QString& caption, std::int32_t id = 0)
    {
        auto* node = new TTestNode(parent, kind, caption);
        // Set directly and before the insertion, so the node has its ID when it enters the list
        // and SetID is not run.
        node->ID = id;
        // The parent's list owns the node from here on; a null sibling puts it at the end.
        parent->Children->InsertNode(node, nullptr);
        return node;
    }
    static QStringList ItemTexts(QTreeWidgetItem* parent)
    {
        QStringList texts;
        for (int i = 0; i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }

    QTemporaryDir folder;
    std::unique_ptr<TVuskTreeView> tree;
};

TEST_F(ExplorerTree, CanDoAnswersFollowTheHandlers)
{
    TTestNode node(nullptr);
    for (int action : {1, 3, 4, 7})
        EXPECT_TRUE(node.CanDo(action)) << action;
    // Actions 0, 2 and 5 are refused here for want of a handler and are allowed below once the
    // handlers are attached.
    for (int action : {0, 2, 5, 6, 8, 100, -1})
        EXPECT_FALSE(node.CanDo(action)) << action;
    node.OnDelete = TNodeDeleteEvent(&node, &TTestNode::Deleting);
    node.OnRename = TNodeRenameEvent(&node, &TTestNode::Renaming);
    node.OnProperties = TNodeEvent(&node, &TTestNode::Handle);
    node.OnSort = TNodeEvent(&node, &TTestNode::Handle);
    for (int action : {0, 2, 5})
        EXPECT_TRUE(node.CanDo(action)) << action;
    node.Children->Add(new TTestNode(nullptr));
    EXPECT_FALSE(node.CanDo(TBaseNode::actSort)) << "one child is nothing to sort";
    node.Children->Add(new TTestNode(nullptr));
    EXPECT_TRUE(node.CanDo(TBaseNode::actSort));
}

TEST_F(ExplorerTree, CommandItemsTakeTheirMenuAndPlace)
{
    TTestNode* node = Add(tree->Root(), 1, "server");
    const TCommandEvent click(node, &TTestNode::Click);
    node->AddMenuCommand(450, 0, click, {});
    QAction* tasksItem = tree->CommandItems().back();
    EXPECT_TRUE(tree->TasksMenu()->actions().contains(tasksItem));
    // The property holds the id modulo 256: 450 - 256 = 194.
    EXPECT_EQ(tasksItem->property("GroupIndex").toInt(), 194);
    tasksItem->trigger();
    EXPECT_EQ(node->clicks, 1);

    for (int id : {401, 405, 402})
        node->AddMenuCommand(id, id, click, {});
    QList<int> tags;
    for (QAction* item : tree->TasksMenu()->actions())
        tags << item->property("Tag").toInt();
    // An entry is placed by comparing its full id with the stored indices of the others. For 405
    // that index is 149, so 402 finds nothing larger and goes to the end.
    EXPECT_EQ(tags, (QList<int>{0, 401, 405, 402})) << "ids above 255 never pass a group index";

    tree->PopupMenu()->clear();
    for (int id : {100, 110, 102, 101})
        node->AddMenuCommand(id, id, {}, {});
    QList<int> groups;
    for (QAction* item : tree->PopupMenu()->actions())
        groups << item->property("GroupIndex").toInt();
    // Ids up to 255 do sort themselves in: 102 goes before 110, then 101 before 102.
    EXPECT_EQ(groups, (QList<int>{100, 101, 102, 110}));

    QAction* plain = tree->CommandItems().back();
    EXPECT_EQ(plain->parent(), tree->PopupMenu()) << "a command without handlers is a plain item of the menu";
    const std::int32_t index = node->AddMenuCommand(300, 7, {}, {});
    EXPECT_EQ(index, static_cast<std::int32_t>(tree->CommandItems().size()) - 1);
}

TEST_F(ExplorerTree, NodeTypesAreRegisteredByKindAndBuiltWithTheirParent)
{
    const TNodeTypeEntry before = NodeTypeEntry(0);
    TNodeTypeEntry* last = RegisterNodeType(255, NodeClassOf<TParentAwareNode>(), 77);
    EXPECT_EQ(last, &NodeTypeEntry(255));
    EXPECT_EQ(NodeTypeEntry(0).CaptionTextID, before.CaptionTextID);
    RegisterNodeType(0, NodeClassOf<TTestNode>(), 5)->TickRoutine = [] {};
    EXPECT_EQ(NodeTypeEntry(255).CaptionTextID, 77);
    EXPECT_EQ(NodeTypeEntry(0).CaptionTextID, 5);

    TTestNode* folder = Add(tree->Root(), 2, "folder");
    // The new node knows its parent but is not put into the parent's list here, so the test has to
    // free it itself.
    std::unique_ptr<TBaseNode> made(CreateNodeOfClass(NodeTypeEntry(255).NodeClass, folder));
    auto* aware = dynamic_cast<TParentAwareNode*>(made.get());
    ASSERT_NE(aware, nullptr);
    EXPECT_EQ(aware->parentKindSeen, 2) << "the class's own SetParent ran during creation";
    EXPECT_EQ(aware->Tree, tree.get());
    EXPECT_EQ(aware->StateNumber, -1);
    EXPECT_EQ(aware->Opacity, 255);
    EXPECT_TRUE(aware->Visible);
    RegisterNodeType(0, nullptr, 0)->TickRoutine = nullptr;
    RegisterNodeType(255, nullptr, 0);
}

TEST_F(ExplorerTree, DestroyingTheRootFreesEveryNodeAndItsItem)
{
    TTestNode* server = Add(tree->Root(), 1, "server");
    TTestNode* folder = Add(server, 2, "folder");
    Add(folder, 1, "inner");
    folder->SetAnimated(true);
    server->SetAnimated(true);
    ASSERT_EQ(tree->AnimatedNodes().size(), 2u);
    ASSERT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0), "inner");

    // Deleting a node has to take it out of its parent's list and the animated list, remove its
    // item and free its child.
    delete folder;
    EXPECT_EQ(tree->AnimatedNodes(), std::vector<TBaseNode*>{server});
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(server->Children->Count(), 0);
    // The folder and inner; the server makes three when the tree goes. The root is no TTestNode
    // and is not counted.
    EXPECT_EQ(destroyedNodes, 2);

    tree.reset();
    EXPECT_EQ(destroyedNodes, 3);
}

// A tick reaches the animated nodes whose rows are in view and those with a change to show out of
// view, until they have shown it: what it costs follows what changes on screen, not what the
// tree holds.
TEST_F(ExplorerTree, AnimationTicksReachTheAnimatedNodesInViewAndThoseWithAChangeOutOfView)
{
    tree->resize(300, 300);
    tree->show();
    TTestNode* still = Add(tree->Root(), 1, "still");
    TTestNode* moving = Add(tree->Root(), 1, "moving");
    TTestNode* folder = Add(tree->Root(), 2, "folder");
    TTestNode* below = Add(folder, 1, "below");
    TTestNode* keeping = Add(folder, 1, "keeping");
    ASSERT_FALSE(folder->Item->isExpanded());
    EXPECT_FALSE(tree->AnimationRunning()); // an idle tree is not woken
    moving->SetAnimated(true);
    EXPECT_TRUE(tree->AnimationRunning());
    below->SetAnimated(true);
    keeping->SetAnimated(true);
    keeping->changeOutOfView = true;
    // Tells the tree that the answer of HasChangeOutOfView may have changed; the test calls it
    // after each switch of that field.
    keeping->ShownStateChanged();
    tree->AnimationStep();
    tree->AnimationStep();
    EXPECT_EQ(moving->ticks, 2);
    EXPECT_EQ(still->ticks, 0);
    EXPECT_EQ(below->ticks, 0) << "its row is under a closed folder";
    EXPECT_EQ(keeping->ticks, 2);

    folder->Item->setExpanded(true);
    tree->AnimationStep();
    EXPECT_EQ(below->ticks, 1);
    EXPECT_EQ(keeping->ticks, 3) << "once per tick, in view or not";
    folder->Item->setExpanded(false);
    keeping->changeOutOfView = false;
    keeping->ShownStateChanged();
    tree->AnimationStep();
    EXPECT_EQ(keeping->ticks, 3) << "its change shown, it waits out of view";

    // Both are still animated when they are deleted, so the tree must forget them for the
    // animation to stop.
    delete below;
    delete keeping;
    moving->SetAnimated(false);
    EXPECT_FALSE(tree->AnimationRunning());
    tree->AnimationStep();
    // Two steps at first, one with the folder open, one after closing it; the step after
    // SetAnimated(false) adds nothing.
    EXPECT_EQ(moving->ticks, 4);
    moving->SetAnimated(true);
    delete moving;
    EXPECT_FALSE(tree->AnimationRunning());
}

TEST_F(ExplorerTree, InsertNodeMakesItemsOnlyBelowShownParents)
{
    // Has the root as its parent but is not in the root's list, so there is no item for it or its
    // child.
    auto* detached = new TTestNode(tree->Root(), 1, "detached");
    Add(detached, 2, "child");
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "not yet in the root's list";
    EXPECT_EQ(detached->Children->GetNode(0)->Item, nullptr);
    tree->GetTopLevelNodes()->Add(detached);
    tree->Rebuild();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(ItemTexts(tree->topLevelItem(0)), QStringList{"child"});

    TTestNode* a = Add(tree->Root(), 1, "a");
    auto* hidden = new TTestNode(tree->Root(), 1, "hidden");
    hidden->Visible = false;
    tree->Root()->Children->InsertNode(hidden, nullptr);
    TTestNode* c = Add(tree->Root(), 1, "c");
    auto* b = new TTestNode(tree->Root(), 1, "b");
    // The list is detached, a, hidden, c, so b takes place 2. The hidden node has no item to stand
    // before, and b's item goes before that of c.
    EXPECT_EQ(tree->Root()->Children->InsertNode(b, hidden), 2) << "placed before its sibling";
    EXPECT_EQ(tree->indexOfTopLevelItem(b->Item), tree->indexOfTopLevelItem(c->Item) - 1)
        << "the item goes before the next sibling that has one";
    EXPECT_EQ(tree->Root()->Children->InsertNode(a, nullptr), 1) << "a node already there stays";
    auto* ghost = new TTestNode(nullptr, 1, "last");
    TTestNode outsider(nullptr);
    // Five nodes are in the list by now, so an appended one gets index 5.
    EXPECT_EQ(tree->Root()->Children->InsertNode(ghost, &outsider), 5) << "a foreign sibling counts as none";
    EXPECT_EQ(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), "last");
}

TEST_F(ExplorerTree, RemovingTheLastMemberOfAHostGroupRemovesTheGroup)
{
    struct Case {
        std::int32_t parentKind, parentId;
        bool parentGoes;
    };
    // Both kind and ID decide: 20 with 999 and 21 with 105 go with their last child, while 20 with
    // 998, and kind 10 with either ID, stay.
    for (const Case& c : {Case{20, 999, true}, Case{21, 105, true}, Case{20, 998, false},
                          Case{10, 999, false}, Case{10, 105, false}}) {
        TTestNode* site = Add(tree->Root(), 2, "site");
        TTestNode* parent = Add(site, c.parentKind, "parent", c.parentId);
        TTestNode* only = Add(parent, 12, "only");
        site->structureNotices = 0;
        parent->structureNotices = 0;
        // The notice climbs through the parents, and the root's result comes back as the return
        // value.
        EXPECT_EQ(parent->Children->RemoveNode(only, false), 1) << "the root's answer";
        EXPECT_EQ(site->Children->Count(), c.parentGoes ? 0 : 1) << c.parentKind << "/" << c.parentId;
        EXPECT_EQ(site->structureNotices, 1);
        EXPECT_EQ(site->lastParam, 1);
        // The parent is not touched in the other cases, because it goes with its last child.
        if (!c.parentGoes) {
            EXPECT_EQ(parent->structureNotices, 1) << "the parent hears of the change first";
        }
        delete site;
    }
}

TEST_F(ExplorerTree, RemovingWithSaveSavesTheStructureOutsideBrackets)
{
    TTestNode* server = Add(tree->Root(), 1, "server");
    TTestNode* a = Add(tree->Root(), 1, "a");
    TTestNode* form = Add(server, 12, "form");
    TTestNode* b = Add(form, 12, "b");
    TTestNode* c = Add(tree->Root(), 2, "c");
    EXPECT_EQ(tree->Root()->Children->RemoveNode(a, true), 1);
    const QByteArray afterA = Stored();
    // Two header bytes and ten for each of the two nodes left at the top, server and c; form and b
    // are of kind 12, which the root cannot create, and get no record.
    EXPECT_EQ(afterA.size(), 2 + 2 * 10);
    Store("TreeStructure", "none");
    form->Children->RemoveNode(b, true);
    EXPECT_EQ(Stored(), "none") << "kind 12 is not part of the root's arrangement";
    {
        TVuskTreeView::TUpdateBracket bracket(tree.get());
        tree->Root()->Children->RemoveNode(c, true);
    }
    // Still nothing after the bracket has ended: the save is dropped, not put off.
    EXPECT_EQ(Stored(), "none");
    tree->Root()->Children->RemoveNode(server, false);
    EXPECT_EQ(Stored(), "none") << "asked not to save";
}

TEST_F(ExplorerTree, MoveNodeKeepsNodesAndItemsInStep)
{
    TTestNode* a = Add(tree->Root(), 1, "a");
    TTestNode* b = Add(tree->Root(), 1, "b");
    TTestNode* c = Add(tree->Root(), 1, "c");
    // amInsert puts the node before the target, as its sibling.
    a->MoveNode(c, TVuskTreeView::amInsert);
    EXPECT_EQ(ChildCaptions(tree->Root()), (QStringList{"b", "a", "c"}));
    b->MoveNode(a, TVuskTreeView::amAddChild);
    c->MoveNode(a, TVuskTreeView::amAddChildFirst);
    EXPECT_EQ(ChildCaptions(a), (QStringList{"c", "b"}));
    EXPECT_EQ(ItemTexts(a->Item), (QStringList{"c", "b"}));
    EXPECT_EQ(c->Parent, a);
    // A move without a target, or with mode 0, does nothing.
    b->MoveNode(nullptr, TVuskTreeView::amInsert);
    b->MoveNode(a, 0);
    EXPECT_EQ(ChildCaptions(a), (QStringList{"c", "b"}));
    // A moved item leaves its old place in the view, where Qt would forget its open state, so the
    // move must bring it back.
    a->Item->setExpanded(true);
    TTestNode* d = Add(tree->Root(), 1, "d");
    a->MoveNode(d, TVuskTreeView::amAddChild);
    EXPECT_TRUE(a->Item->isExpanded()) << "a move keeps the item open";
    EXPECT_EQ(ItemTexts(d->Item), QStringList{"a"});
}

TEST_F(ExplorerTree, SortChildrenPutsGreaterKindsFirstThenCaptionsWithoutCase)
{
    TTestNode* server = Add(tree->Root(), 1, "server");
    for (auto [kind, caption] : {std::pair{12, "gamma"}, {12, "Beta"}, {14, "z"}, {12, "alpha"}})
        Add(server, kind, caption);
    // Kind 14 comes before 12, and within kind 12 Beta stands between alpha and gamma because case
    // is ignored. The return value says whether the order changed, so the second call gives false.
    EXPECT_TRUE(server->SortChildren());
    EXPECT_EQ(ChildCaptions(server), (QStringList{"z", "alpha", "Beta", "gamma"}));
    EXPECT_EQ(ItemTexts(server->Item), (QStringList{"z", "alpha", "Beta", "gamma"}));
    EXPECT_FALSE(server->SortChildren());

    // Compares in reverse and with case. A capital B sorts before small letters, so the reversed
    // order ends with Beta.
    server->Children->SortNodes([](TBaseNode* x, TBaseNode* y) { return QString::compare(y->Caption, x->Caption); });
    EXPECT_EQ(ItemTexts(server->Item), (QStringList{"z", "gamma", "alpha", "Beta"}));
    EXPECT_FALSE(tree->IsUpdating());
}

// Reordering a list keeps what the operator has open and where the cursor is, down the subtree.
TEST_F(ExplorerTree, SortingKeepsExpansionAndTheCurrentItem)
{
    TTestNode* server = Add(tree->Root(), 1, "server");
    TTestNode* c = Add(server, 12, "c");
    TTestNode* b = Add(server, 12, "b");
    Add(server, 12, "a");
    TTestNode* b1 = Add(b, 12, "b1");
    Add(b1, 12, "b11");
    Add(c, 12, "c1");
    server->Item->setExpanded(true);
    // b stays closed while b1 below it is open, a state the user cannot see but must get back
    // after the sort.
    b1->Item->setExpanded(true);
    c->Item->setExpanded(true);
    tree->setCurrentItem(b1->Item);
    int currentChanges = 0;
    const QMetaObject::Connection counting =
        QObject::connect(tree.get(), &QTreeWidget::currentItemChanged, [&] { ++currentChanges; });

    server->Children->SortNodes([](TBaseNode* x, TBaseNode* y) { return QString::compare(x->Caption, y->Caption); });
    EXPECT_EQ(ItemTexts(server->Item), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(c->Item->isExpanded());
    EXPECT_FALSE(b->Item->isExpanded());
    EXPECT_TRUE(b1->Item->isExpanded()) << "an open item below a closed one stays open";
    EXPECT_EQ(tree->currentItem(), b1->Item);
    EXPECT_EQ(currentChanges, 0);
    EXPECT_FALSE(tree->IsUpdating());
    // The lambda refers to a local variable, and the tree lives on until TearDown.
    QObject::disconnect(counting);
}

// Hiding and showing kinds among siblings puts every item back at its node's place.
TEST_F(ExplorerTree, ShownKindsKeepTheNodesOrder)
{
    for (auto [kind, caption] : {std::pair{2, "f1"}, {12, "a"}, {2, "f2"}, {2, "f3"}, {12, "b"}, {2, "f4"}})
        Add(tree->Root(), kind, caption);
    auto topTexts = [this] {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    };
    tree->SetVisibleKinds(TKindSet().set(12));
    EXPECT_EQ(topTexts(), (QStringList{"a", "b"}));
    tree->SetVisibleKinds(TKindSet().set(2).set(12));
    // The returning items are spread among those that stayed: f2 and f3 go between a and b, and f4
    // after b.
    EXPECT_EQ(topTexts(), (QStringList{"f1", "a", "f2", "f3", "b", "f4"}));
    tree->SetVisibleKinds(TKindSet().set(2));
    EXPECT_EQ(topTexts(), (QStringList{"f1", "f2", "f3", "f4"}));
}

TEST_F(ExplorerTree, CaptionsFollowTextIdsAndPlainText)
{
    TTestNode* node = Add(tree->Root(), 1, "name");
    node->SetCaption("name");
    EXPECT_EQ(node->CaptionTextID, 0);
    node->SetCaptionTextID(9999);
    EXPECT_EQ(node->CaptionTextID, 9999);
    node->RefreshCaption();
    // The same text once more: the id must go even so, thus the method may not stop early when the
    // caption is equal.
    node->SetCaption(node->Caption);
    EXPECT_EQ(node->CaptionTextID, 0) << "plain text replaces a text id even when equal";
    node->SetCaption("other");
    EXPECT_EQ(node->Item->text(0), "other");
}

TEST_F(ExplorerTree, SubtreeOpacityFadesOnlyStatefulNonServers)
{
    TTestNode* folder = Add(tree->Root(), 2, "folder");
    TTestNode* server = Add(folder, 1, "server");
    TTestNode* noState = Add(folder, 12, "none");
    TTestNode* zero = Add(folder, 12, "zero");
    TTestNode* lit = Add(server, 12, "lit");
    for (TTestNode* n : {folder, server, lit})
        n->StateNumber = 3;
    zero->StateNumber = 0;
    // A node fades to 140 when its state is above 0 and its kind is not 1. The walk goes on below
    // a server that is left out, so lit under it fades as well.
    SetSubtreeOpacity(folder, false);
    EXPECT_EQ(folder->Opacity, 140);
    EXPECT_EQ(server->Opacity, 255);
    EXPECT_EQ(noState->Opacity, 255);
    EXPECT_EQ(zero->Opacity, 255);
    EXPECT_EQ(lit->Opacity, 140);
    SetSubtreeOpacity(folder, true);
    EXPECT_EQ(lit->Opacity, 255);
}

TEST_F(ExplorerTree, NumberChildrenGivesTheNextFreeNumber)
{
    EXPECT_EQ(tree->Root()->NumberChildren(false), 1);
    // The bit 0x10000 marks a second range of numbers with a count of its own.
    EXPECT_EQ(tree->Root()->NumberChildren(true), 1 | 0x10000);
    TTestNode* folder = Add(tree->Root(), 2, "folder", 1 | 0x10000);
    Add(folder, 1, "one", 2);
    Add(tree->Root(), 1, "seven", 7 | 0x10000);
    TTestNode* foreign = Add(tree->Root(), 2, "foreign", 3);
    Add(foreign, 1, "hidden below a foreign folder", 40);
    // Without the bit the numbers in use are 2, 3 and 40, the last from below foreign, so 41 is
    // next. With the bit they are 1 and 7, so 8 is next.
    EXPECT_EQ(tree->Root()->NumberChildren(false), 41);
    EXPECT_EQ(tree->Root()->NumberChildren(true), 8 | 0x10000);
}

TEST_F(ExplorerTree, SearchesWalkDepthFirstBelowTheNode)
{
    TTestNode* a = Add(tree->Root(), 2, "a", 1);
    TTestNode* a1 = Add(a, 12, "a1", 5);
    // Shares its ID with a1 and b, so the searches must tell them apart by kind, class or order.
    Add(a1, 2, "a1x", 5);
    TTestNode* b = Add(tree->Root(), 2, "b", 5);
    TNodeList found;
    FindNodesOfKind(tree->Root(), found, 2, true);
    EXPECT_EQ(found, (TNodeList{a, a1->Children->GetNode(0), b}));
    found.clear();
    FindNodesOfKind(tree->Root(), found, 2, false);
    EXPECT_EQ(found, (TNodeList{a, b}));
    EXPECT_EQ(CountNodesOfKinds(tree->Root(), TKindSet().set(2), true), 2) << "nothing below a kind-12 child counts";
    // a1 has the ID but kind 12, and b comes later in the depth-first walk, so the node inside a1
    // is the hit.
    EXPECT_EQ(FindNodeByKey(tree->Root(), 5, 2), a1->Children->GetNode(0));
    EXPECT_EQ(FindNodeByData<TTestNode>(tree->Root(), 5), a1);
    EXPECT_EQ(FindNodeByData<TParentAwareNode>(tree->Root(), 5), nullptr);
    EXPECT_EQ(FindAncestorOfKind(a1->Children->GetNode(0), 2), a);
    EXPECT_TRUE(a->HasDescendant(a1->Children->GetNode(0)));
    EXPECT_FALSE(b->HasAncestorOfKind(2));
}

TEST_F(ExplorerTree, RebuildAppliesTheFilterAndVisibleKinds)
{
    TTestNode* a = Add(tree->Root(), 2, "a");
    TTestNode* a1 = Add(a, 1, "a1");
    Add(a1, 12, "a1x");
    Add(a, 1, "a2");
    Add(tree->Root(), 2, "b");
    // A filter keeps the path down to the node and what lies below it: a, a1 and a1x remain, a2
    // and b go.
    tree->Root()->SetFilter(a1);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(ItemTexts(a->Item), QStringList{"a1"});
    EXPECT_EQ(ItemTexts(a1->Item), QStringList{"a1x"});
    tree->Root()->SetFilter(nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(ItemTexts(a->Item), (QStringList{"a1", "a2"}));

    a->Item->setExpanded(true);
    tree->SetVisibleKinds(TKindSet().set(1).set(12));
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "nothing below a hidden node shows";
    tree->SetVisibleKinds(TKindSet().set(1).set(2).set(12));
    EXPECT_TRUE(a->Item->isExpanded()) << "the expansion comes back with the items";
    EXPECT_EQ(ItemTexts(a->Item), (QStringList{"a1", "a2"}));
}

TEST_F(ExplorerTree, HiddenSelectionsComeBackWhenTheirKindShows)
{
    TTestNode* server = Add(tree->Root(), 1, "server");
    TTestNode* a = Add(server, 10, "a");
    TTestNode* b = Add(server, 12, "b");
    const TKindSet all = TKindSet().set(1).set(10).set(12);
    tree->SetVisibleKinds(all);
    a->Select();
    tree->SetVisibleKinds(TKindSet().set(1).set(12));
    EXPECT_EQ(tree->HiddenSelections(), TNodeList{a});
    b->Select();
    // One call does both: it shows a again and selects it, and hides b, which takes its place in
    // the list.
    tree->SetVisibleKinds(TKindSet().set(1).set(10));
    EXPECT_EQ(GetSelectedNode(tree.get()), a);
    EXPECT_EQ(tree->HiddenSelections(), TNodeList{b});

    tree->SetVisibleKinds(all);
    server->Select();
    tree->SetVisibleKinds(TKindSet().set(1).set(10));
    EXPECT_EQ(GetSelectedNode(tree.get()), server) << "a visible selection stays";
    // The list holds plain pointers, so a destroyed node must not stay in it.
    delete b;
    EXPECT_TRUE(tree->HiddenSelections().empty()) << "a destroyed node leaves the list";
}

TEST_F(ExplorerTree, FindNextNodeWalksBothWaysThroughHiddenKinds)
{
    TTestNode* first = Add(tree->Root(), 2, "First");
    TTestNode* hidden = Add(first, 77, "match hidden");
    TTestNode* inner = Add(hidden, 1, "Match inner");
    TTestNode* last = Add(tree->Root(), 1, "match last");
    // The start node is not tested. The node hidden matches by caption but its kind is not shown,
    // so it is passed over, yet the walk continues to its child.
    EXPECT_EQ(tree->FindNextNode(first, true, "match"), inner);
    EXPECT_EQ(tree->FindNextNode(inner, true, "match"), last);
    EXPECT_EQ(tree->FindNextNode(last, true, "match"), nullptr);
    EXPECT_EQ(tree->FindNextNode(last, false, "match"), inner);
    EXPECT_EQ(tree->FindNextNode(inner, false, "first"), first);
    EXPECT_EQ(tree->FindNextNode(first, false, "first"), nullptr);
    // Captions are compared in lower case but the search text is not changed, so a capital letter
    // in it matches nothing.
    EXPECT_EQ(tree->FindNextNode(first, true, "Match"), nullptr) << "the text is used as given";
}

TEST_F(ExplorerTree, AltClickOnAnExpandButtonOpensTheWholeSubtree)
{
    tree->resize(300, 300);
    tree->show();
    TTestNode* top = Add(tree->Root(), 2, "top");
    TTestNode* mid = Add(top, 2, "mid");
    Add(mid, 1, "leaf");
    TTestNode* other = Add(tree->Root(), 2, "other");
    Add(other, 1, "leaf2");
    QApplication::processEvents();
    const QRect row = tree->visualItemRect(top->Item);
    // The arrow lies in the indentation column just left of the row; half its width gives the
    // middle.
    const QPoint button(row.left() - tree->indentation() / 2, row.center().y());
    Click(tree->viewport(), button, Qt::AltModifier);
    EXPECT_TRUE(top->Item->isExpanded());
    EXPECT_TRUE(mid->Item->isExpanded());
    const QRect otherRow = tree->visualItemRect(other->Item);
    Click(tree->viewport(), QPoint(otherRow.left() - tree->indentation() / 2, otherRow.center().y()), Qt::NoModifier);
    EXPECT_TRUE(other->Item->isExpanded());
    EXPECT_EQ(other->Expanded, true);
    // Byte 3 is the flags byte of the first record, after two header bytes and the kind; 1 means
    // expanded.
    EXPECT_EQ(Stored().at(3), 1) << "each expansion outside a bracket saves the arrangement";
}

TEST_F(ExplorerTree, ANodeLeftOpenWhoseRowsComeLaterShowsOpenAndTheFirstClickShutsIt)
{
    tree->resize(300, 300);
    tree->show();
    TTestNode* site = Add(tree->Root(), 2, "site");
    TTestNode* group = Add(site, 2, "group");
    // As a site does with its group of forms: opening the site opens the group.
    QObject::connect(tree.get(), &QTreeWidget::itemExpanded, tree.get(), [&](QTreeWidgetItem* item) {
        if (item == site->Item)
            group->Item->setExpanded(true);
    });
    TTestNode* folder;
    TTestNode* form;
    {
        // As a server's folders come in: the record of the last session says this one was open.
        TVuskTreeView::TUpdateBracket bracket(tree.get());
        folder = new TTestNode(group, 2, "folder");
        // Set while there is no item yet, so the item made later has to take its state from the
        // node.
        folder->Expanded = true;
        group->Children->InsertNode(folder, nullptr);
        form = Add(folder, 1, "form");
        Add(group, 1, "export");
    }
    QApplication::processEvents();
    const auto arrowOf = [&](TBaseNode* node) {
        const QRect row = tree->visualItemRect(node->Item);
        return QPoint(row.left() - tree->indentation() / 2, row.center().y());
    };
    Click(tree->viewport(), arrowOf(site), Qt::NoModifier);
    QApplication::processEvents();
    ASSERT_TRUE(group->Item->isExpanded());
    // The rectangle is valid just when all nodes above are open, so it tells what the view shows,
    // apart from the node's own flag.
    EXPECT_TRUE(tree->visualItemRect(form->Item).isValid()) << "the open folder shows its rows";
    // If the view and the flag disagreed, this click would open what already counted as open, and
    // a second one would be needed to close it.
    Click(tree->viewport(), arrowOf(folder), Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_FALSE(folder->Expanded);
    EXPECT_FALSE(tree->visualItemRect(form->Item).isValid()) << "the first click shut it";
    Click(tree->viewport(), arrowOf(folder), Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_TRUE(folder->Expanded);
    EXPECT_TRUE(tree->visualItemRect(form->Item).isValid());
}

class TListeningForm : public QWidget, public IMessageForm {
public:
    sys::MessageTarget& Messages() override { return target; }
    std::vector<std::pair<sys::WParam, sys::LParam>> received;

private:
    sys::MessageTarget target{[this](unsigned message, sys::WParam w, sys::LParam l) -> sys::LResult {
        if (message == sys::WM_APP + 402)
            received.emplace_back(w, l);
        return 0;
    }};
};

TEST_F(ExplorerTree, SelectionIsToldToTheNodesAndEveryForm)
{
    TListeningForm form;
    TTestNode* a = Add(tree->Root(), 1, "a");
    TTestNode* b = Add(tree->Root(), 1, "b");
    {
        TVuskTreeView::TUpdateBracket bracket(tree.get());
        a->Select();
    }
    EXPECT_TRUE(form.received.empty()) << "nothing is told inside a bracket";
    b->Select();
    ASSERT_EQ(form.received.size(), 1u);
    EXPECT_EQ(form.received[0].first, 200u);
    // The message carries the address as TBaseNode. The cast to the base class comes first,
    // because the address of a derived object may differ from that of its base.
    EXPECT_EQ(form.received[0].second, reinterpret_cast<sys::LParam>(static_cast<TBaseNode*>(b)));
}

} // namespace

namespace {

// Refuses the ID 66 as a server whose settings are gone.
class TRefusingNode : public TTestNode {
public:
    using TTestNode::TTestNode;
    void SetID(std::int32_t id) override
    {
        // Stops the loading of this one node; RecordsAreSkippedOneByOne checks that the records
        // after it still load.
        if (id == 66)
            throw rtl::EAbort();
        TTestNode::SetID(id);
    }
};

// Builds the stored form: the version, a zero byte, then ten bytes for each record, namely kind,
// flags and two words of four bytes with the lowest byte first. A parent of 0x10001 becomes 01 00
// 01 00.
QByteArray Records(std::initializer_list<std::array<std::uint32_t, 4>> records, int version = 1)
{
    QByteArray value;
    value.append(char(version)).append(char(0));
    for (const auto& [kind, flags, parent, id] : records) {
        value.append(char(kind)).append(char(flags));
        for (std::uint32_t word : {parent, id})
            for (int shift = 0; shift < 32; shift += 8)
                value.append(char((word >> shift) & 0xFF));
    }
    return value;
}

// The older form has no header and just six bytes a record, with words of two bytes. The record 1,
// 0, 99, 6 becomes 01 00 63 00 06 00.
QByteArray OlderRecords(std::initializer_list<std::array<std::uint16_t, 4>> records)
{
    QByteArray value;
    for (const auto& [kind, flags, parent, id] : records) {
        value.append(char(kind)).append(char(flags));
        for (std::uint16_t word : {parent, id})
            value.append(char(word & 0xFF)).append(char(word >> 8));
    }
    return value;
}

} // namespace

class ExplorerStructure : public ExplorerTree {
protected:
    void SetUp() override
    {
        ExplorerTree::SetUp();
        // Loading builds nodes from the kind in the record, so the kinds need a class here; adding
        // nodes by hand does not.
        for (int kind : {1, 2, 200})
            RegisterNodeType(kind, NodeClassOf<TRefusingNode>(), 0);
    }
    void TearDown() override
    {
        for (int kind : {1, 2, 200})
            RegisterNodeType(kind, nullptr, 0);
        ExplorerTree::TearDown();
    }
    // Kind:ID of every node, depth first, with its depth and expansion.
    QStringList Layout(TBaseNode* node = nullptr, int depth = 0)
    {
        QStringList lines;
        node = node ? node : tree->Root();
        for (int i = 0; i < node->Children->Count(); ++i) {
            TBaseNode* child = node->Children->GetNode(i);
            // An open folder 65537 gives 2:65537+, and an open server 5 inside it gives .1:5+,
            // with one dot for each level.
            lines << QString("%1%2:%3%4").arg(QString(depth, '.')).arg(child->Kind).arg(child->ID).arg(child->Expanded ? "+" : "");
            lines << Layout(child, depth + 1);
        }
        return lines;
    }
    QStringList Load(const QByteArray& value, const QString& name = "TreeStructure")
    {
        Store(name, value);
        // A new tree stands for the restarted program. The value is stored first, and the kinds
        // the root may hold are set before LoadStructure runs.
        tree = std::make_unique<TVuskTreeView>();
        tree->Root()->CreatableKinds.set(1).set(2).set(200);
        TKindSet kinds;
        kinds.set(1).set(2).set(200);
        tree->SetVisibleKinds(kinds);
        tree->LoadStructure();
        return Layout();
    }
};

TEST_F(ExplorerStructure, TheArrangementComesBackAfterARestart)
{
    tree->SaveStructure();
    // The length is given because the text contains a zero byte. A tree without nodes stores the
    // header alone.
    EXPECT_EQ(Stored(), QByteArray("\x01\x00", 2)) << "an empty tree";

    TTestNode* folder = Add(tree->Root(), 2, "folder", 1 | 0x10000);
    TTestNode* inFolder = Add(folder, 1, "a", 5);
    Add(inFolder, 12, "form", 9);
    Add(tree->Root(), 1, "b", 7);
    inFolder->Expanded = true;
    folder->Item->setExpanded(true);
    const QByteArray value = Stored();
    // A parent stands before its children, and each child names the parent's ID, so the tree can
    // be rebuilt in one pass.
    EXPECT_EQ(value, Records({{2, 1, 0, 0x10001}, {1, 1, 0x10001, 5}, {1, 0, 0, 7}}));

    EXPECT_EQ(Load(value), (QStringList{"2:65537+", ".1:5+", "1:7"}));
    EXPECT_EQ(GetSelectedNode(tree.get())->ID, 5) << "the first server is selected";
    tree->Rebuild();
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded()) << "a rebuild applies the stored expansion";
}

TEST_F(ExplorerStructure, UnusableValuesRestoreNothingAndStayAsTheyWere)
{
    const QByteArray one = Records({{1, 0, 0, 3}});
    ASSERT_EQ(one.size(), 12);
    EXPECT_EQ(Load(one), QStringList{"1:3"});
    // One byte short, one too many, another version, a header without records and nothing at all.
    // Two header bytes and ten per record make 12 the one valid length for a single record.
    for (const QByteArray& bad : {one.left(11), one + QByteArray(1, '\0'), Records({{1, 0, 0, 3}}, 2),
                                  QByteArray("\x01\x00", 2), QByteArray()}) {
        EXPECT_TRUE(Load(bad).isEmpty()) << bad.toHex().toStdString();
        EXPECT_EQ(Stored(), bad);
    }
}

TEST_F(ExplorerStructure, RecordsAreSkippedOneByOne)
{
    const QByteArray value = Records({
        {1, 0, 0, 3},        // a server
        {1, 0, 3, 4},        // parent is a server: placed under the root
        {1, 0, 0, 3},        // already there
        {77, 0, 0, 8},       // no class for the kind
        {1, 0, 0, 66},       // the class refuses the ID
        {200, 0, 0, 9},      // a kind above 127
        {2, 1, 0, 0x10002},  // a folder
        {1, 0, 0x10002, 10}, // inside the folder
    });
    // Of eight records five remain. The second has a server as its parent and moves to the root;
    // 65538 is 0x10002.
    EXPECT_EQ(Load(value), (QStringList{"1:3", "1:4", "200:9", "2:65538+", ".1:10"}));
}

TEST_F(ExplorerStructure, TheOlderValueIsConvertedAndDeleted)
{
    // Makes sure that no newer value is there, so loading has to turn to the older one.
    Store("TreeStructure", "none");
    // The third record names parent 99, which does not exist; it is dropped and missing from the
    // new value as well. The IDs of the others stay unchanged in the wider words.
    const QByteArray older = OlderRecords({{2, 1, 0, 2}, {1, 0, 2, 5}, {1, 0, 99, 6}, {1, 0, 0, 7}});
    EXPECT_EQ(Load(older, "Structure"), (QStringList{"2:2+", ".1:5", "1:7"}));
    EXPECT_EQ(Stored("Structure"), "none");
    EXPECT_EQ(Stored(), Records({{2, 1, 0, 2}, {1, 0, 2, 5}, {1, 0, 0, 7}}));
}

TEST_F(ExplorerStructure, NothingIsSavedWhileFiltered)
{
    TTestNode* folder = Add(tree->Root(), 2, "folder", 2);
    Add(folder, 1, "server", 5);
    tree->SaveStructure();
    const QByteArray before = Stored();
    tree->Root()->SetFilter(folder);
    // Expanding would save otherwise and turn the folder's flags byte from 0 to 1.
    folder->Item->setExpanded(true);
    EXPECT_EQ(Stored(), before);
}
