/*
 * Tests the folder nodes that group server connections in the explorer tree: making one from the
 * popup menu, renaming, deleting and expanding. The tests act through the tree and then look at
 * the node itself and at the user's registry, where a folder's name is a value called ServerFolder
 * with the folder's number behind it. The number is the node's ID without the 0x10000 of the
 * user's own list, so ID 0x10003 belongs to ServerFolder3.
 */
#include "app/explorer/NodeServerFolder.h"
#include "gfx/ResourceImages.h"
#include "tests/app/ServerFixtures.h"

#include <QMenu>
#include <QTimer>

namespace {

class ServerFolders : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        RegisterNodeType(TNodeServerFolder::NodeKind, NodeClassOf<TNodeServerFolder>(), 2014);
        tree->show();
    }
    // The stored name of that folder value; null when the value is missing.
    static QString StoredValue(const QString& name)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_CURRENT_USER);
        if (!registry.OpenKey(GetRegKeyViewer(sys::HKEY_CURRENT_USER) + "\\General\\Explorer", false) ||
            !registry.ValueExists(name))
            return {};
        return registry.ReadString(name);
    }
    // Pass the bare number: below the root, 4 ends up as ID 0x10004. A name already stored for
    // that number becomes the caption.
    TNodeServerFolder* AddFolder(TBaseNode* parent, std::int32_t number)
    {
        auto* folder = new TNodeServerFolder(parent);
        folder->SetID(number);
        parent->Children->InsertNode(folder, nullptr);
        return folder;
    }
    // "New" > "Folder" chosen in the popup of `node`.
    void NewFolderFrom(TBaseNode* node)
    {
        // The popup runs its own event loop inside DoContextPopup, so the choice is queued first
        // and made from within that loop. Closing the popup ends the loop; without the close the
        // call would not return.
        QTimer::singleShot(0, tree.get(), [&] {
            for (QAction* item : tree->NewMenu()->actions())
                if (item->property("GroupIndex").toInt() == TNodeServerFolder::NodeKind)
                    item->trigger();
            tree->PopupMenu()->close();
        });
        tree->DoContextPopup(tree->visualItemRect(node->Item).center());
    }
};

TEST_F(ServerFolders, ANewFolderMadeOnAServerGoesBesideItAndStoresItsDefaultName)
{
    TNodeServer* first = AddServerNode(0x10001);
    AddServerNode(0x10002);
    NewFolderFrom(first);
    TVuskTreeNodes& top = *tree->GetTopLevelNodes();
    ASSERT_EQ(top.Count(), 3);
    EXPECT_EQ(first->Children->Count(), 0);
    // The servers hold 1 and 2, so the folder gets 3 and lands at index 2, as a sibling and not a
    // child of the server it was made on.
    auto* folder = dynamic_cast<TNodeServerFolder*>(top.GetNode(2));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->ID, 0x10003) << "the next free number of the user's list";
    EXPECT_EQ(folder->Caption, "New folder");
    EXPECT_EQ(StoredValue("ServerFolder3"), "New folder");
    EXPECT_EQ(folder->StateNumber, 120);
}

TEST_F(ServerFolders, RenamingStoresTheNameAndAnEmptyOrSameNameWritesNothing)
{
    TNodeServerFolder* folder = AddFolder(tree->Root(), 4);
    EXPECT_EQ(folder->ID, 0x10004);
    EXPECT_TRUE(StoredValue("ServerFolder4").isNull());
    tree->TreeEdited(folder->Item, "");
    EXPECT_TRUE(StoredValue("ServerFolder4").isNull());

    // A name outside ASCII reads back unchanged in the next run.
    const QString name = QStringLiteral("Kassen Zuid – été ✓");
    tree->TreeEdited(folder->Item, name);
    EXPECT_EQ(folder->Caption, name);
    tree->TreeEdited(folder->Item, name);
    // A second node with number 4 stands for the next run: its caption comes from the stored
    // value.
    TNodeServerFolder* again = AddFolder(tree->Root(), 4);
    EXPECT_EQ(again->Caption, name);
    EXPECT_EQ(AddFolder(tree->Root(), 5)->Caption, "New folder") << "no value: the caption it has";
}

TEST_F(ServerFolders, DeletingLiftsTheChildrenInTheirOrderAndRemovesTheName)
{
    TNodeServer* before = AddServerNode(0x10001);
    TNodeServerFolder* folder = AddFolder(tree->Root(), 6);
    tree->TreeEdited(folder->Item, "Group");
    auto* a = new TNodeServer(folder);
    a->TBaseNode::SetID(0x10002);
    folder->Children->InsertNode(a, nullptr);
    TNodeServerFolder* inner = AddFolder(folder, 7);
    auto* b = new TNodeServer(folder);
    b->TBaseNode::SetID(0x10003);
    folder->Children->InsertNode(b, nullptr);
    AddServerNode(0x10004);
    ASSERT_EQ(StoredValue("ServerFolder6"), "Group");

    tree->DeleteNode(folder, true);
    TVuskTreeNodes& top = *tree->GetTopLevelNodes();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < top.Count(); ++i)
        ids.push_back(top.GetNode(i)->ID);
    // The folder's content goes to the end of the top level, after 0x10004, and not to the place
    // the folder had. The nested folder is lifted as a whole and keeps its place between the two
    // servers.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{before->ID, 0x10004, 0x10002, inner->ID, 0x10003}));
    EXPECT_TRUE(StoredValue("ServerFolder6").isNull());
    EXPECT_NE(a->Item, nullptr);
}

TEST_F(ServerFolders, ExpandingAndCollapsingSwitchTheGlyph)
{
    TNodeServerFolder* folder = AddFolder(tree->Root(), 8);
    AddFolder(folder, 9);
    ASSERT_NE(folder->Image, nullptr);
    // 140 with the _O image is the open folder, 120 with the _C image the closed one.
    folder->Item->setExpanded(true);
    EXPECT_EQ(folder->StateNumber, 140);
    EXPECT_EQ(folder->Image, GetResourceImage("TREEVIEW_FOLDERGR_O", 20, 20));
    folder->Item->setExpanded(false);
    EXPECT_EQ(folder->StateNumber, 120);
    EXPECT_EQ(folder->Image, GetResourceImage("TREEVIEW_FOLDERGR_C", 20, 20));
}

} // namespace
