/*
 * Exercises the node tree in memory: how values become payload bytes, how typed getters read them,
 * where payloads are stored and who owns the nodes. Adding through a node creates a child, stores
 * its payload in the root's pool or in a block of its own, and returns a pointer that the parent's
 * child list owns. The tests rely on that pointer staying usable while further children are added.
 */
#include "model/KPTObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies the payload so it can be compared by value. A node without payload has null data and size
// 0, which gives an empty vector.
std::vector<std::uint8_t> PayloadOf(const TKPTNode* node)
{
    return std::vector<std::uint8_t>(node->Data(), node->Data() + node->Size());
}

} // namespace

TEST(KPTNode, AddFamilyStoresLittleEndianPayloadsThatGettersReadBack)
{
    TKPTObject tree;
    // The tree object is itself a node and its own root, so the same Add and Get calls work on it
    // as on its descendants.
    EXPECT_EQ(tree.ID, 1);
    EXPECT_EQ(tree.Root(), &tree);

    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(PayloadOf(tree.AddByte(1, 0xAB)), (Bytes{0xAB}));
    EXPECT_EQ(PayloadOf(tree.AddInt16(2, 0x1234)), (Bytes{0x34, 0x12}));
    // Two's complement, low byte first: -2 is 0xFFFFFFFE and is stored as FE FF FF FF.
    EXPECT_EQ(PayloadOf(tree.AddInt32(3, -2)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(PayloadOf(tree.AddInt64(4, 0x0102030405060708)), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
    // 1.5 has the bit pattern 0x3FF8000000000000, so its two non-zero bytes come last.
    EXPECT_EQ(PayloadOf(tree.AddDouble(5, 1.5)), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    EXPECT_EQ(PayloadOf(tree.AddString(6, QString::fromUtf8("Grüße"))),
              (Bytes{'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e'}));
    // Raw strings are stored byte for byte, with no conversion to UTF-8.
    EXPECT_EQ(PayloadOf(tree.AddRawString(7, QByteArray("\xE9t\xE9", 3))), (Bytes{0xE9, 't', 0xE9}));
    // A null source with a length reserves that many zero bytes.
    EXPECT_EQ(PayloadOf(tree.AddData(8, nullptr, 3)), (Bytes{0, 0, 0}));
    TKPTNode* added = tree.AddChild(0xFFFE);
    EXPECT_EQ(added->Size(), 0u);
    EXPECT_EQ(added->Data(), nullptr);
    EXPECT_EQ(added->Parent(), &tree);
    EXPECT_EQ(tree.Children().Count(), 9);

    std::uint8_t byte = 0;
    std::int16_t int16 = 0;
    std::int32_t int32 = 0;
    std::int64_t int64 = 0;
    double real = 0;
    QString text;
    QByteArray raw;
    EXPECT_TRUE(tree.GetChildByte(1, byte));
    EXPECT_EQ(byte, 0xAB);
    EXPECT_TRUE(tree.GetChildInt16(2, int16));
    EXPECT_EQ(int16, 0x1234);
    EXPECT_TRUE(tree.GetChildInt32(3, int32));
    EXPECT_EQ(int32, -2);
    EXPECT_TRUE(tree.GetChildInt64(4, int64));
    EXPECT_EQ(int64, 0x0102030405060708);
    EXPECT_TRUE(tree.GetChildDouble(5, real));
    EXPECT_EQ(real, 1.5);
    EXPECT_TRUE(tree.GetChildString(6, text));
    EXPECT_EQ(text, QString::fromUtf8("Grüße"));
    EXPECT_TRUE(tree.GetChildRawString(7, raw));
    EXPECT_EQ(raw, QByteArray("\xE9t\xE9", 3));
    // Windows-1252 bytes are not UTF-8: decoding replaces them instead of failing.
    EXPECT_TRUE(tree.GetChildWideString(7, text));
    EXPECT_EQ(text, QString::fromUtf8("\uFFFDt\uFFFD"));
}

TEST(KPTNode, TypedGettersTakeOnlyAPayloadOfExactlyTheirSize)
{
    TKPTObject tree;
    tree.AddByte(1, 0x34);
    tree.AddInt16(2, 0x1234);
    // A Type set by hand lets the GetChildData check below show that the type is handed out along
    // with the bytes.
    tree.AddInt32(4, 7)->Type = 9;

    // The -1 presets show that a getter which returns false leaves its output as it was, whether
    // the child is missing or its payload has another size.
    std::int16_t int16 = -1;
    std::int32_t int32 = -1;
    std::int64_t int64 = -1;
    double real = -1;
    EXPECT_FALSE(tree.GetChildInt16(1, int16));
    EXPECT_FALSE(tree.GetChildInt16(99, int16));
    EXPECT_FALSE(tree.GetChildInt32(2, int32));
    EXPECT_FALSE(tree.GetChildInt64(4, int64));
    EXPECT_FALSE(tree.GetChildDouble(4, real));
    EXPECT_EQ(int16, -1);
    EXPECT_EQ(int32, -1);
    EXPECT_EQ(int64, -1);
    EXPECT_EQ(real, -1);

    std::uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    std::uint8_t type = 0;
    // Three bytes are asked for where four are stored: nothing is copied, not even the part that
    // would fit, and the type stays 0 as well.
    EXPECT_FALSE(tree.GetChildData(4, buffer, 3, &type));
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(tree.GetChildData(4, buffer, 4, &type));
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(type, 9);

    const TKPTNode* two = tree.FindChild(2);
    const TKPTNode* four = tree.FindChild(4);
    EXPECT_EQ(two->AsInt16(), 0x1234);
    // The As getters return 0 for a payload of the wrong size, which looks the same as a stored
    // zero. Use the GetChild forms where that difference matters.
    EXPECT_EQ(two->AsInt32(), 0);
    EXPECT_EQ(four->AsInt32(), 7);
    EXPECT_EQ(four->AsPointer(), 7u);
    EXPECT_EQ(four->AsInt16(), 0);
    EXPECT_FALSE(four->ReadData(buffer, 2));
}

TEST(KPTNode, EmptyTextsAndZeroLengthsAddChildrenWithoutPayload)
{
    TKPTObject tree;
    EXPECT_EQ(tree.AddString(1, QString())->Size(), 0u);
    EXPECT_EQ(tree.AddData(2, "abc", 0)->Size(), 0u);

    QString text = "unchanged";
    // An empty child and a missing child differ: the first succeeds and clears the text, the
    // second fails and leaves it.
    EXPECT_TRUE(tree.GetChildString(1, text));
    EXPECT_TRUE(text.isEmpty());
    text = "unchanged";
    EXPECT_FALSE(tree.GetChildString(3, text));
    EXPECT_EQ(text, "unchanged");
}

TEST(KPTNode, LookupsAndTheIteratorVisitChildrenOfOneIdInListOrder)
{
    TKPTObject tree;
    TKPTNode* first = tree.AddInt32(5, 1);
    tree.AddInt32(6, 99);
    TKPTNode* second = tree.AddInt32(5, 2);
    TKPTNode* third = tree.AddInt32(5, 3);

    EXPECT_EQ(tree.FindChild(5), first);
    TKPTNode* found = nullptr;
    EXPECT_TRUE(tree.GetChild(6, found));
    EXPECT_EQ(found->AsInt32(), 99);
    EXPECT_FALSE(tree.GetChild(7, found));
    EXPECT_FALSE(tree.HasChild(7));

    std::vector<TKPTNode*> visited;
    // The search position is kept in the node, so FindFirst has to come first, and a second search
    // on the same node would move this one. Child 6 lies between the matches and is skipped.
    for (tree.FindFirst(5); !tree.FindDone(); tree.FindNext())
        visited.push_back(tree.Current());
    EXPECT_EQ(visited, (std::vector<TKPTNode*>{first, second, third}));
    EXPECT_EQ(tree.Current(), nullptr);
    tree.FindNext(); // past the end it stays done
    EXPECT_TRUE(tree.FindDone());

    tree.FindFirst(42);
    EXPECT_TRUE(tree.FindDone());
    EXPECT_EQ(tree.Current(), nullptr);
}

TEST(KPTNode, SmallPayloadsShareFourKilobyteChunksAndLargeOnesOwnTheirBlock)
{
    TKPTObject tree;
    std::vector<std::uint8_t> kilobyte(1024, 0x5A);
    // 1024 bytes is the largest payload that still goes into the pool; the 1025 bytes further down
    // get their own block.
    TKPTNode* pooled = tree.AddData(1, kilobyte.data(), 1024);
    EXPECT_FALSE(pooled->OwnsData());
    EXPECT_EQ(tree.ChunkCount(), 1);
    // Four payloads of 1024 bytes fill the 4096-byte chunk exactly, so the next one opens a second
    // chunk.
    for (int i = 0; i < 3; ++i)
        tree.AddData(1, kilobyte.data(), 1024);
    EXPECT_EQ(tree.ChunkCount(), 1);
    EXPECT_EQ(tree.PoolFree(), 0);
    tree.AddData(1, kilobyte.data(), 1024);
    EXPECT_EQ(tree.ChunkCount(), 2);

    std::vector<std::uint8_t> large(1025, 0x33);
    TKPTNode* owning = tree.AddData(2, large.data(), 1025);
    EXPECT_TRUE(owning->OwnsData());
    EXPECT_EQ(PayloadOf(owning), large);
    EXPECT_EQ(tree.ChunkCount(), 2);

    // With one byte left, a 2-byte payload starts a chunk and the byte is given up.
    tree.AddData(3, nullptr, 1024);
    tree.AddData(3, nullptr, 1024);
    tree.AddData(3, nullptr, 1023);
    EXPECT_EQ(tree.PoolFree(), 1);
    tree.AddInt16(4, 1);
    EXPECT_EQ(tree.ChunkCount(), 3);
    // The new chunk has given out two of its 4096 bytes.
    EXPECT_EQ(tree.PoolFree(), 4094);
    // Payloads in the first chunk must keep their content when chunks are added, because nodes
    // hold pointers into them.
    EXPECT_EQ(PayloadOf(pooled), kilobyte);
}

TEST(KPTNode, ReplacingThePayload)
{
    TKPTObject tree;
    TKPTNode* node = tree.AddInt32(1, 5);
    const std::int32_t poolFree = tree.PoolFree();
    node->SetInt32(-7);
    EXPECT_EQ(node->AsInt32(), -7);
    EXPECT_EQ(tree.PoolFree(), poolFree); // same size: overwritten in place

    std::vector<std::uint8_t> large(2000, 0x44);
    node->SetData(large.data(), 2000);
    EXPECT_TRUE(node->OwnsData());
    // A smaller copy of its own payload: the source must be read before the block is released.
    node->SetData(node->Data(), 3);
    // Three bytes are below the pool limit, so the node stops owning a block.
    EXPECT_FALSE(node->OwnsData());
    EXPECT_EQ(PayloadOf(node), (std::vector<std::uint8_t>{0x44, 0x44, 0x44}));

    node->SetString(QString::fromUtf8("ä"));
    EXPECT_EQ(node->Size(), 2u);
    // An empty text must not leave the old one behind.
    node->SetString(QString());
    EXPECT_EQ(node->Size(), 0u);
    EXPECT_EQ(node->Data(), nullptr);
}

namespace {

// Goes up and down with each CountedNode, which makes a leaked or early freed node visible as a
// wrong count.
int liveCounted = 0;

class CountedNode : public TKPTNode {
public:
    explicit CountedNode(TKPTObject& root) : TKPTNode(root) { ++liveCounted; }
    ~CountedNode() override { --liveCounted; }
    // AddChild obtains new nodes from this hook. Overriding it makes descendants at every depth
    // counted nodes too.
    std::unique_ptr<TKPTNode> CreateChild(std::uint16_t) override { return std::make_unique<CountedNode>(*Root()); }
};

// Returns no node from the creation hook, to show how the Add calls behave when a node accepts no
// children.
class RefusingNode : public TKPTNode {
public:
    using TKPTNode::TKPTNode;
    std::unique_ptr<TKPTNode> CreateChild(std::uint16_t) override { return nullptr; }
};

} // namespace

TEST(KPTNode, ChildListOwnsItsNodes)
{
    TKPTObject tree;
    auto top = std::make_unique<CountedNode>(tree);
    TKPTNode* a = top->AddChild(1);
    a->AddChild(11)->AddChild(111);
    TKPTNode* b = top->AddChild(2);
    // The five are top, a, 11, 111 and b.
    EXPECT_EQ(liveCounted, 5);

    // Extract passes ownership to the caller and clears the parent, so b stays alive outside the
    // list. Extracting it again finds nothing and returns null.
    std::unique_ptr<TKPTNode> extracted = top->Children().Extract(b);
    ASSERT_EQ(extracted.get(), b);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(top->Children().Count(), 1);
    EXPECT_EQ(top->Children().Extract(b), nullptr);
    // Add takes the ownership back and sets the new parent, so b now dies together with a.
    a->Children().Add(std::move(extracted));
    EXPECT_EQ(b->Parent(), a);

    // Only index 0 is left; an index outside the list throws instead of returning null.
    EXPECT_THROW(top->Children().Items(1), rtl::EListError);
    EXPECT_THROW(top->Children().Delete(-1), rtl::EListError);
    top->Children().Delete(0); // a with its subtree and b
    EXPECT_EQ(liveCounted, 1);
    top.reset();
    EXPECT_EQ(liveCounted, 0);

    RefusingNode refusing(tree);
    // A refused child is reported as null, and the list stays empty.
    EXPECT_EQ(refusing.AddInt32(1, 1), nullptr);
    EXPECT_EQ(refusing.Children().Count(), 0);
}
