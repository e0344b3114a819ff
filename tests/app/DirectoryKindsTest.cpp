/*
 * Checks the node kinds of the explorer directory against the process-wide type table, the shared
 * alarm picture and the flat list of child IDs. The first test registers the kinds, then walks two
 * parallel arrays to compare caption, tick routine and created node class. Table and picture both
 * outlive a test, so the table is put back by a guard object and the picture test starts with a
 * shutdown.
 */
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/NodeGlyphs.h"
#include "app/explorer/VuskDirectory.h"
#include "app/explorer/VuskTreeView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>

namespace {

TBaseNode* AddChild(TBaseNode& parent, std::int32_t id)
{
    auto* child = new TBaseNode(nullptr);
    child->ID = id;
    parent.Children->Add(child);
    return child;
}

// The node-type table is process-wide: other tests of this program register their own kinds.
constexpr std::array<std::int32_t, 8> DirectoryKinds{1, 2, 50, 51, 12, 10, 13, 14};

// Copies the entries of the eight kinds on construction and writes them back on destruction, so a
// test may re-register them, even when an assertion ends it early. It has to be constructed before
// the registration under test.
class TNodeTypesRestorer {
public:
    TNodeTypesRestorer()
    {
        for (std::size_t i = 0; i < DirectoryKinds.size(); ++i)
            saved[i] = NodeTypeEntry(DirectoryKinds[i]);
    }
    ~TNodeTypesRestorer()
    {
        // The call passes only class and caption; assigning the whole saved entry through the
        // returned pointer brings back the remaining fields, such as TickRoutine.
        for (std::size_t i = 0; i < DirectoryKinds.size(); ++i)
            *RegisterNodeType(DirectoryKinds[i], saved[i].NodeClass, saved[i].CaptionTextID) = saved[i];
    }

private:
    std::array<TNodeTypeEntry, DirectoryKinds.size()> saved;
};

TEST(DirectoryKindsTest, OnlyTheServerKindTicksAndEveryKindMakesItsClassWithItsCaption)
{
    TNodeTypesRestorer restorer;
    RegisterDirectoryNodeKinds();
    EXPECT_EQ(NodeTypeEntry(1).TickRoutine, &PrepareAlarmAnimBitmap);
    TVuskTreeView tree;
    // Runs parallel to DirectoryKinds: index 4 pairs kind 12 with caption 2014, which kind 2 at
    // index 1 has as well.
    const std::array<std::int32_t, 8> captions{2002, 2014, 2012, 2013, 2014, 2015, 2031, 2040};
    for (std::size_t i = 0; i < DirectoryKinds.size(); ++i) {
        const std::int32_t kind = DirectoryKinds[i];
        SCOPED_TRACE(kind);
        EXPECT_EQ(NodeTypeEntry(kind).CaptionTextID, captions[i]);
        if (kind != 1)
            EXPECT_EQ(NodeTypeEntry(kind).TickRoutine, nullptr);
        std::unique_ptr<TBaseNode> node(CreateNodeOfClass(NodeTypeEntry(kind).NodeClass, tree.Root()));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Kind, kind) << "the class of the kind";
    }
}

TEST(DirectoryKindsTest, ShutdownFreesTheSharedAlarmPictureOnlyWhenMade)
{
    ShutdownDirectory();
    EXPECT_EQ(AlarmAnimBitmap(), nullptr);
    PrepareAlarmAnimBitmap();
    ASSERT_NE(AlarmAnimBitmap(), nullptr);
    EXPECT_EQ(AlarmAnimBitmap()->size(), QSize(20, 20));
    ShutdownDirectory();
    EXPECT_EQ(AlarmAnimBitmap(), nullptr);
}

TEST(DirectoryKindsTest, ChildIdListPutsDirectChildrenBeforeGrandchildren)
{
    TBaseNode root(nullptr);
    EXPECT_TRUE(GetChildIDList(&root).isEmpty());
    AddChild(root, 1);
    TBaseNode* two = AddChild(root, 2);
    TBaseNode* five = AddChild(root, 5);
    AddChild(*two, 3);
    AddChild(*two, 4);
    // Puts 6 below 5 and 7 below 6, so the expected list reads 1,2,5, then 3,4,6, then 7, with a
    // comma before the first ID too.
    AddChild(*AddChild(*five, 6), 7);
    EXPECT_EQ(GetChildIDList(&root), QStringLiteral(",1,2,5,3,4,6,7"));
    EXPECT_TRUE(GetChildIDList(nullptr).isEmpty());
}

} // namespace
