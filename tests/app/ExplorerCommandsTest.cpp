/*
 * Exercises the tree's commands from the outside: the popup menu, and deleting, making, renaming
 * and opening nodes. The tests drive a real TVuskTreeView and read the results from TCommandNode,
 * which answers as a test has set it and records what it was asked. Part of that record is static,
 * because the tree makes and destroys nodes itself and a test may have no pointer to them. The
 * fixture points the registry at a temporary folder and registers the node class before it builds
 * the tree, and undoes these steps in reverse order.
 */
#include "app/explorer/VuskTreeView.h"
#include "platform/sys/Registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class TCommandNode : public TBaseNode {
public:
    TCommandNode(TBaseNode* parent, std::int32_t kind = 1, const QString& caption = {}) : TBaseNode(parent)
    {
        Kind = kind;
        Caption = caption;
    }
    void Open() override { ++opened; }
    // The tree calls this on a node it has just built, and the result decides what becomes of it:
    // false makes the tree drop the node again. The static fields keep what the tree looked like
    // at that moment, since a refused node is gone when NewNodeClick returns.
    bool CreateNew() override
    {
        // What the tree shows while a new node asks its user.
        treePaints = Tree->updatesEnabled();
        // A node without an item counts as shown, so a false value proves that the item exists and
        // is hidden.
        shownWhileAsking = !Item || !Item->isHidden();
        return wanted;
    }
    bool CanDo(std::int32_t action) override { return action == actCreate ? mayCreate : TBaseNode::CanDo(action); }
    // Handler for OnDelete. It notes the caption and whether deletion was already confirmed when
    // the question came, then gives the answer through allow.
    void Deleting(TBaseNode* node, bool& allow)
    {
        asked.push_back(node->Caption);
        confirmedBefore.push_back(node->Tree->DeleteConfirmed());
        allow = agree;
    }
    void Renaming(TBaseNode*, QString& text) { text = text.trimmed(); }
    void Command(QAction*) { popupNodeSeen = Tree->PopupNode(); }

    static inline bool wanted = true;
    static inline bool treePaints = false;
    static inline bool shownWhileAsking = true;
    bool mayCreate = true;
    bool agree = true;
    int opened = 0;
    TBaseNode* popupNodeSeen = nullptr;
    static inline std::vector<QString> asked;
    static inline std::vector<bool> confirmedBefore;
};

// Gives the group index of each visible entry, not its text, with a minus sign behind the disabled
// ones: an enabled 110 gives 110, a disabled 120 gives 120-.
QStringList VisibleTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* item : menu->actions())
        if (item->isVisible() && !item->isSeparator())
            texts << QString("%1%2").arg(item->property("GroupIndex").toInt()).arg(item->isEnabled() ? "" : "-");
    return texts;
}

class ExplorerCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Must come before the tree is built, because its constructor reads stored settings.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        // NewNodeClick builds nodes from this table, so a kind without a class here cannot be
        // made.
        RegisterNodeType(1, NodeClassOf<TCommandNode>(), 0);
        RegisterNodeType(2, NodeClassOf<TCommandNode>(), 0);
        TCommandNode::wanted = true;
        TCommandNode::asked.clear();
        TCommandNode::confirmedBefore.clear();
        tree = std::make_unique<TVuskTreeView>();
        tree->Root()->CreatableKinds.set(1).set(2);
        TKindSet kinds;
        for (int k : {1, 2, 10, 12, 13, 14})
            kinds.set(static_cast<std::size_t>(k));
        tree->SetVisibleKinds(kinds);
        tree->resize(300, 300);
        tree->show();
    }
    void TearDown() override
    {
        // The tree goes first, while the registry folders it works with are still the temporary
        // ones.
        tree.reset();
        RegisterNodeType(1, nullptr, 0);
        RegisterNodeType(2, nullptr, 0);
        sys::SetRegistryFolders(QString(), QString());
    }
    TCommandNode* Add(TBaseNode* parent, std::int32_t kind, const QString& caption)
    {
        auto* node = new TCommandNode(parent, kind, caption);
        tree->AddNode(parent->Children.get(), node);
        return node;
    }
    // Opens the popup at the point and runs `inside` while it shows, then closes it.
    void Popup(QPoint at, const std::function<void(QMenu*)>& inside)
    {
        bool ran = false;
        // DoContextPopup does not return while the menu is open, so the work is queued beforehand
        // and runs in the menu's own event loop. Closing the menu at the end is what lets the call
        // below return.
        QTimer::singleShot(0, tree.get(), [&] {
            inside(tree->PopupMenu());
            ran = true;
            tree->PopupMenu()->close();
        });
        tree->DoContextPopup(at);
        EXPECT_TRUE(ran);
    }
    QPoint Centre(TBaseNode* node) { return tree->visualItemRect(node->Item).center(); }

    QTemporaryDir folder;
    std::unique_ptr<TVuskTreeView> tree;
};

TEST_F(ExplorerCommands, PopupOnEmptySpaceOffersOnlyWhatApplies)
{
    Popup(QPoint(150, 280), [&](QMenu* menu) {
        EXPECT_EQ(VisibleTexts(menu), (QStringList{"100", "101-", "102-", "110", "120-"}));
        QList<int> kinds;
        for (QAction* item : tree->NewMenu()->actions())
            kinds << item->property("GroupIndex").toInt();
        EXPECT_EQ(kinds, (QList<int>{1, 2}));
        EXPECT_FALSE(menu->grab().isNull());
    });
    EXPECT_EQ(tree->PopupNode(), nullptr);
}

TEST_F(ExplorerCommands, PopupOnANodeSelectsItAndRunsItsCommandWhileShown)
{
    TCommandNode* server = Add(tree->Root(), 1, "server");
    Add(server, 12, "a");
    Add(server, 12, "b");
    // Sorting needs this handler and at least two children, hence the two nodes added above.
    server->OnSort = TNodeEvent(server, &TCommandNode::Open);
    server->OnRename = TNodeRenameEvent(server, &TCommandNode::Renaming);
    server->NewMenuCommand(105, 0, TCommandEvent(server, &TCommandNode::Command), {});
    // This command goes to the Tasks menu, so 450 is missing from the expected list while 105
    // stands there directly.
    server->NewMenuCommand(450, 0, TCommandEvent(server, &TCommandNode::Command), {});
    server->mayCreate = false;
    QImage picture;
    Popup(Centre(server), [&](QMenu* menu) {
        EXPECT_EQ(GetSelectedNode(tree.get()), server);
        EXPECT_EQ(VisibleTexts(menu), (QStringList{"99", "101", "102-", "102", "105", "110", "111", "120-"}))
            << "no New without creatable children; Tasks with its command";
        picture = menu->grab().toImage();
        // Triggered while the popup is open, because the command items are removed when it closes.
        tree->CommandItems().front()->trigger();
    });
    EXPECT_EQ(server->popupNodeSeen, server);
    EXPECT_TRUE(tree->CommandItems().empty()) << "the node's items go with the popup";
    EXPECT_GT(picture.height(), 8 * 15);
}

TEST_F(ExplorerCommands, DeletingAsksOnceAndMovesTheSelectionUp)
{
    TCommandNode* server = Add(tree->Root(), 1, "server");
    TCommandNode* folder = Add(server, 12, "folder");
    for (auto [kind, caption] : {std::pair{10, "form"}, {13, "report"}, {14, "export"}, {12, "inner"}}) {
        TCommandNode* child = Add(folder, kind, caption);
        child->OnDelete = TNodeDeleteEvent(child, &TCommandNode::Deleting);
    }
    folder->OnDelete = TNodeDeleteEvent(folder, &TCommandNode::Deleting);
    folder->Children->GetNode(0)->Select();

    folder->agree = false;
    tree->DeleteNode(folder, true);
    EXPECT_EQ(server->Children->Count(), 1) << "a refusing handler keeps the node";
    EXPECT_EQ(GetSelectedNode(tree.get()), server);

    folder->agree = true;
    // The refused attempt already recorded the folder, so the lists start again.
    TCommandNode::asked.clear();
    TCommandNode::confirmedBefore.clear();
    tree->DeleteNode(folder, true);
    EXPECT_EQ(server->Children->Count(), 0);
    // The folder is asked first, then its children from last to first.
    EXPECT_EQ(TCommandNode::asked, (std::vector<QString>{"folder", "inner", "export", "report", "form"}));
    // The first question finds deletion unconfirmed; the folder's agreement then covers the four
    // children, and the mark is cleared when the call ends.
    EXPECT_EQ(TCommandNode::confirmedBefore, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_FALSE(tree->DeleteConfirmed());
    EXPECT_EQ(tree->BusyFlags(), 0);
}

TEST_F(ExplorerCommands, NewNodesStayOnlyWhenTheyWantTo)
{
    TCommandNode* folder = Add(tree->Root(), 2, "folder");
    folder->CreatableKinds.set(1);
    QAction item;
    item.setProperty("GroupIndex", 1);
    TCommandNode::wanted = false;
    tree->NewNodeClick(&item);
    EXPECT_EQ(tree->GetTopLevelNodes()->Count(), 1);
    // While the new node asks (a wizard), the tree paints as it was, without the unmade node.
    EXPECT_TRUE(TCommandNode::treePaints);
    EXPECT_FALSE(TCommandNode::shownWhileAsking);
    TCommandNode::wanted = true;
    // Works for one creation: the new node is opened once and the tree clears the flag.
    tree->OpenNewNode = true;
    tree->NewNodeClick(&item);
    ASSERT_EQ(tree->GetTopLevelNodes()->Count(), 2);
    auto* made = static_cast<TCommandNode*>(tree->GetTopLevelNodes()->GetNode(1));
    EXPECT_EQ(made->Kind, 1);
    EXPECT_EQ(GetSelectedNode(tree.get()), made);
    EXPECT_FALSE(made->Item->isHidden());
    EXPECT_EQ(made->opened, 1);
    EXPECT_FALSE(tree->OpenNewNode);
    item.setProperty("GroupIndex", 77);
    tree->NewNodeClick(&item);
    EXPECT_EQ(tree->GetTopLevelNodes()->Count(), 2) << "an unregistered kind makes nothing";
}

TEST_F(ExplorerCommands, RenamingCutsTheCaptionLooseFromItsText)
{
    TCommandNode* node = Add(tree->Root(), 1, "old");
    node->SetCaptionTextID(2016);
    node->OnRename = TNodeRenameEvent(node, &TCommandNode::Renaming);
    // Stands for the end of editing in the view. The handler trims the text, so the caption and
    // the item must both show the handler's version, not the typed one.
    tree->TreeEdited(node->Item, "  new  ");
    EXPECT_EQ(node->Caption, "new");
    EXPECT_EQ(node->CaptionTextID, 0);
    EXPECT_EQ(node->Item->text(0), "new");
}

TEST_F(ExplorerCommands, KeysAndDoubleClickOpenOrEdit)
{
    TCommandNode* plain = Add(tree->Root(), 1, "plain");
    TCommandNode* renamable = Add(tree->Root(), 1, "renamable");
    renamable->OnRename = TNodeRenameEvent(renamable, &TCommandNode::Renaming);
    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(tree.get(), &press);
        QApplication::sendEvent(tree.get(), &release);
    };
    plain->Select();
    key(Qt::Key_F2);
    EXPECT_EQ(tree->findChild<QLineEdit*>(), nullptr) << "no rename handler, no editing";
    key(Qt::Key_Return);
    EXPECT_EQ(plain->opened, 1);
    renamable->Select();
    key(Qt::Key_F2);
    EXPECT_NE(tree->findChild<QLineEdit*>(), nullptr);
    tree->closePersistentEditor(renamable->Item);

    const QPoint at = Centre(plain);
    plain->Select();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(tree->viewport()->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &twice);
    EXPECT_EQ(plain->opened, 2);
}

} // namespace
