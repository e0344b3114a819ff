#include "app/ExplorerNode.h"
#include "app/NodeGlyphs.h"
#include "app/VuskDirectory.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace {

TBaseNode* AddChild(TBaseNode& parent, std::int32_t id)
{
    auto* child = new TBaseNode(nullptr);
    child->ID = id;
    parent.Children->Add(child);
    return child;
}

// The node-type table is process-wide: other tests of this program register their own kinds.
class TNodeTypesRestorer {
public:
    TNodeTypesRestorer() : saved{NodeTypeEntry(1), NodeTypeEntry(50), NodeTypeEntry(51)} {}
    ~TNodeTypesRestorer()
    {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            *RegisterNodeType(kinds[i], saved[i].NodeClass, saved[i].CaptionTextID) = saved[i];
    }

private:
    std::array<std::int32_t, 3> kinds{1, 50, 51};
    std::array<TNodeTypeEntry, 3> saved;
};

TEST(DirectoryKindsTest, OnlyTheServerKindTicksAndEveryKindHasItsCaption)
{
    TNodeTypesRestorer restorer;
    RegisterDirectoryNodeKinds();
    EXPECT_EQ(NodeTypeEntry(1).TickRoutine, &PrepareAlarmAnimBitmap);
    EXPECT_EQ(NodeTypeEntry(1).CaptionTextID, 2002);
    EXPECT_EQ(NodeTypeEntry(50).CaptionTextID, 2012);
    EXPECT_EQ(NodeTypeEntry(51).CaptionTextID, 2013);
    for (std::int32_t kind : {50, 51}) {
        EXPECT_TRUE(NodeTypeEntry(kind).NodeClass) << kind;
        EXPECT_EQ(NodeTypeEntry(kind).TickRoutine, nullptr) << kind;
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
    AddChild(*AddChild(*five, 6), 7);
    EXPECT_EQ(GetChildIDList(&root), QStringLiteral(",1,2,5,3,4,6,7"));
    EXPECT_TRUE(GetChildIDList(nullptr).isEmpty());
}

} // namespace
