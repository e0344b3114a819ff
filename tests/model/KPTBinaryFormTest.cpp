#include "model/KPTObject.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray Bytes(std::initializer_list<std::uint8_t> bytes)
{
    QByteArray out;
    for (std::uint8_t b : bytes)
        out.append(char(b));
    return out;
}

QByteArray Repeat(const QByteArray& part, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// Nodes with id 1 nested `levels` deep, the top node included.
QByteArray Nested(int levels)
{
    return Repeat(Bytes({0x10, 0x02, 0x01, 0x00, 0x11}), levels) + Repeat(Bytes({0x11}), levels);
}

QByteArray Payload(const TKPTNode* node)
{
    return QByteArray(reinterpret_cast<const char*>(node->Data()), node->Size());
}

} // namespace

TEST(KPTBinaryForm, TreesWriteTheExactBytesAndReadBackEqual)
{
    struct Case {
        const char* name;
        std::function<void(TKPTObject&)> build;
        QByteArray wire;
    };
    const Case cases[] = {
        {"empty root", [](TKPTObject&) {}, Bytes({0x10, 0x02, 0x01, 0x00, 0x11, 0x11})},
        {"escaped payload",
         [](TKPTObject& t) {
             t.ID = 0x0102;
             t.SetData("\x41\x11", 2);
         },
         Bytes({0x10, 0x02, 0x02, 0x01, 0x11, 0x41, 0x12, 0x11, 0x11})},
        {"header bytes are raw",
         [](TKPTObject& t) {
             t.ID = 0x1011;
             t.Type = 0x11;
         },
         Bytes({0x10, 0x03, 0x11, 0x02, 0x11, 0x10, 0x11, 0x11})},
        {"only special bytes double",
         [](TKPTObject& t) { t.SetData("\x10\x11\x12", 3); },
         Bytes({0x10, 0x02, 0x01, 0x00, 0x11, 0x12, 0x10, 0x12, 0x11, 0x12, 0x12, 0x11})},
        {"children in order, typed and nested",
         [](TKPTObject& t) {
             t.AddInt16(2, 0x1234);
             TKPTNode* group = t.AddChild(0xFFFE);
             group->AddByte(1, 0x12)->Type = 1;
             group->AddString(2, "ab");
         },
         Bytes({0x10, 0x02, 0x01, 0x00, 0x11,                          // root
                0x10, 0x02, 0x02, 0x00, 0x11, 0x34, 0x12, 0x12, 0x11,  //   2: 34 12
                0x10, 0x02, 0xFE, 0xFF, 0x11,                          //   0xFFFE
                0x10, 0x03, 0x01, 0x02, 0x01, 0x00, 0x11, 0x12, 0x12, 0x11, // 1, type 1: 12
                0x10, 0x02, 0x02, 0x00, 0x11, 'a', 'b', 0x11,          //     2: "ab"
                0x11, 0x11})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKPTObject tree;
        c.build(tree);
        EXPECT_EQ(tree.SaveToBytes().toHex(' '), c.wire.toHex(' '));

        TKPTObject read;
        read.LoadFromBytes(c.wire);
        EXPECT_EQ(read.ID, tree.ID);
        EXPECT_EQ(read.Type, tree.Type);
        EXPECT_EQ(Payload(&read), Payload(&tree));
        EXPECT_EQ(read.Children().Count(), tree.Children().Count());
        EXPECT_EQ(read.SaveToBytes(), c.wire);
    }
}

TEST(KPTBinaryForm, StreamsCarryTheSameBytes)
{
    TKPTObject tree;
    tree.AddString(7, QString(3000, QChar('x'))); // beyond one 1024-byte read block and the pool
    tree.AddInt32(8, 0x11121310);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    buffer.write("prefix");
    tree.SaveToStream(&buffer);
    EXPECT_EQ(buffer.data().mid(6), tree.SaveToBytes());
    tree.SaveToStream(nullptr);

    buffer.seek(6); // reading starts at the stream's position
    TKPTObject read;
    read.AddChild(99);
    read.LoadFromStream(&buffer);
    EXPECT_FALSE(read.HasChild(99));
    EXPECT_EQ(read.SaveToBytes(), tree.SaveToBytes());
    EXPECT_TRUE(read.FindChild(7)->OwnsData());

    read.LoadFromStream(nullptr);
    EXPECT_EQ(read.Children().Count(), 0);

    QBuffer closed;
    EXPECT_THROW(read.LoadFromStream(&closed), EKPTError);
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(tree.SaveToStream(&readOnly), rtl::Exception);
}

TEST(KPTBinaryForm, ReaderToleratesStrayBytesAroundTheTopNode)
{
    const QByteArray child = Bytes({0x10, 0x02, 0x03, 0x00, 0x11, 'c', 0x11});
    const QByteArray top = Bytes({0x10, 0x02, 0x01, 0x00, 0x11}) + child + Bytes({0x11});
    struct Case {
        const char* name;
        QByteArray wire;
        const char* payload;
        int children;
        std::uint16_t id;
    };
    const Case cases[] = {
        {"bytes before the first node start the top payload", "ab" + Bytes({0x10, 0x02, 0x01, 0x00, 0x11}) + "cd" + child + Bytes({0x11}), "abcd", 1, 1},
        {"ordinary bytes after the end are dropped", top + "tail", "", 1, 1},
        {"end bytes after the end are ignored", Bytes({0x11}) + top + Bytes({0x11, 0x11}), "", 1, 1},
        {"a node start after the end reopens the top node", top + Bytes({0x10, 0x02, 0x05, 0x00, 0x11}) + child + Bytes({0x11}), "", 2, 5},
        {"header fields in any order, repeated, with junk", Bytes({0x10, 0x07, 0x02, 0x09, 0x00, 0x03, 0x04, 0x02, 0x01, 0x00, 0x11, 0x11}), "", 0, 1},
        {"payload after a child replaces the payload before it", Bytes({0x10, 0x02, 0x01, 0x00, 0x11}) + "old" + child + "new" + Bytes({0x11}), "new", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKPTObject tree;
        tree.LoadFromBytes(c.wire);
        EXPECT_EQ(Payload(&tree), QByteArray(c.payload));
        EXPECT_EQ(tree.Children().Count(), c.children);
        EXPECT_EQ(tree.ID, c.id);
    }
    TKPTObject typed;
    typed.LoadFromBytes(cases[4].wire);
    EXPECT_EQ(typed.Type, 4);
}

TEST(KPTBinaryForm, TopNodeKeepsWhatTheStreamDoesNotSet)
{
    TKPTObject tree;
    tree.ID = 77;
    tree.Type = 3;
    tree.SetData("keep", 4);
    tree.LoadFromBytes(Bytes({0x10, 0x11, 0x10, 0x02, 0x05, 0x00, 0x11, 0x11, 0x11}));
    EXPECT_EQ(tree.ID, 77);
    EXPECT_EQ(tree.Type, 3);
    EXPECT_EQ(Payload(&tree), "keep");
    EXPECT_EQ(tree.FindChild(5)->Parent(), &tree);
}

TEST(KPTBinaryForm, BrokenTreesAreRefusedAndLeaveNothingBehind)
{
    const QByteArray valid = Bytes({0x10, 0x02, 0x01, 0x00, 0x11, 0x10, 0x02, 0x02, 0x00, 0x11, 'a', 'b', 0x11, 0x11});
    const struct {
        const char* name;
        QByteArray wire;
    } cases[] = {
        {"empty input", QByteArray()},
        {"no node at all", "only payload"},
        {"ends inside a payload", valid.left(11)},
        {"ends inside a header", valid.left(8)},
        {"ends before the top node's end", valid.chopped(1)},
        {"ends after an escape", valid.left(12) + Bytes({0x12})},
        {"nested one level too deep", Nested(TKPTObject::MaxDepth + 1)},
        {"deeply nested", Repeat(Bytes({0x10, 0x11}), 100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKPTObject tree;
        tree.ID = 9;
        tree.SetData("own", 3);
        tree.AddChild(4);
        EXPECT_THROW(tree.LoadFromBytes(c.wire), EKPTError);
        EXPECT_EQ(tree.Children().Count(), 0);
        EXPECT_EQ(tree.ID, 9);
        EXPECT_EQ(Payload(&tree), "own");
    }

    TKPTObject deepest;
    deepest.LoadFromBytes(Nested(TKPTObject::MaxDepth));
    EXPECT_EQ(deepest.SaveToBytes(), Nested(TKPTObject::MaxDepth));
}

TEST(KPTBinaryForm, TopNodeCanBeASubtree)
{
    TKPTObject tree;
    TKPTNode* branch = tree.AddChild(2);
    tree.AddChild(3);
    branch->AddByte(1, 'x');
    tree.SetTopNode(branch);
    const QByteArray wire = tree.SaveToBytes();
    EXPECT_EQ(wire, Bytes({0x10, 0x02, 0x02, 0x00, 0x11, 0x10, 0x02, 0x01, 0x00, 0x11, 'x', 0x11, 0x11}));

    // Bytes after the subtree's end must not land in the subtree's parent.
    tree.LoadFromBytes(wire + Bytes({0x10, 0x02, 0x07, 0x00, 0x11, 0x11}));
    EXPECT_EQ(tree.Children().Count(), 2);
    EXPECT_EQ(branch->ID, 7);
    tree.Clear();
    EXPECT_EQ(branch->Children().Count(), 0);
    EXPECT_EQ(tree.Children().Count(), 2);
}
