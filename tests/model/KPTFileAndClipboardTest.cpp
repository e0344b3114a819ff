/*
 * Checks that a TKPTObject tree comes back unchanged from a file or a clipboard block, and that
 * input which is not one whole tree is turned away. HolidayTree supplies both the bytes fed in and
 * the bytes expected, and trees are compared by their saved form. File cases run in a temporary
 * directory, while clipboard cases go through FakeClipboard, so the desktop's own clipboard is not
 * involved.
 */
#include "model/KPTClipboard.h"
#include "model/KPTFile.h"
#include "tests/model/FakeClipboard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

// Builds a new tree on each call. Tests compare the results of separate calls, so equal trees must
// save to equal bytes.
QByteArray HolidayTree()
{
    TKPTObject tree;
    tree.AddChild(1)->AddInt16(1, 0);
    TKPTNode* holiday = tree.AddChild(2);
    holiday->AddInt32(1, 12);
    holiday->AddString(6, QString::fromUtf8("Noël"));
    return tree.SaveToBytes();
}

// ASSERT_TRUE returns from this helper only, so after a failed open the test is marked failed but
// its caller goes on. The file closes when the helper returns, before the bytes are loaded.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}


} // namespace

TEST(KPTFile, LoadsOneTreeAndRefusesWhatIsNotOne)
{
    QTemporaryDir dir;
    const QString valid = dir.filePath("alarms.kptcs");
    const QString broken = dir.filePath("broken.kpt");
    WriteFile(valid, HolidayTree());
    WriteFile(broken, HolidayTree().chopped(3));

    // The old text proves that a successful load empties the string.
    QString error = "stale";
    auto tree = LoadKPTFile(valid, &error);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(tree->SaveToBytes(), HolidayTree());

    // A missing file gives null with no error text, so a null result alone does not mean damaged
    // content.
    EXPECT_EQ(LoadKPTFile(dir.filePath("missing.kpt"), &error), nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(LoadKPTFile(dir.path()), nullptr);

    EXPECT_EQ(LoadKPTFile(broken, &error), nullptr);
    EXPECT_TRUE(error.contains("ends inside a node")) << error.toStdString();
}

TEST(KPTClipboard, BlockHoldsTenNameBytesTheLengthTheTreeAndASpareByte)
{
    TKPTObject tree;
    tree.LoadFromBytes(HolidayTree());
    const QByteArray wire = HolidayTree();
    const auto n = static_cast<std::uint32_t>(wire.size());

    const QByteArray block = MakeKPTClipboardBlock(tree, "BrkHoliday");
    // Ten name bytes, four length bytes and one spare byte make the 15.
    ASSERT_EQ(block.size(), wire.size() + 15);
    EXPECT_EQ(block.left(10), "BrkHoliday");
    const auto* length = reinterpret_cast<const std::uint8_t*>(block.constData()) + 10;
    // The little-endian length counts the tree and the spare byte, hence n + 1.
    EXPECT_EQ(length[0] | length[1] << 8 | length[2] << 16 | std::uint32_t(length[3]) << 24, n + 1);
    EXPECT_EQ(block.mid(14, wire.size()), wire);

    // Names are cut or padded with spaces to ten bytes.
    EXPECT_EQ(MakeKPTClipboardBlock(tree, "BrkStrategy").left(10), "BrkStrateg");
    EXPECT_EQ(MakeKPTClipboardBlock(tree, "Brk").left(10), "Brk       ");

    TKPTObject read;
    ASSERT_TRUE(ReadKPTClipboardBlock(block, "BrkHoliday", read));
    EXPECT_EQ(read.SaveToBytes(), wire);
    // Whatever the spare byte holds, it adds nothing to the tree.
    QByteArray spareNodeStart = block;
    spareNodeStart.back() = 0x10;
    ASSERT_TRUE(ReadKPTClipboardBlock(spareNodeStart, "BrkHoliday", read));
    EXPECT_EQ(read.SaveToBytes(), wire);
}

TEST(KPTClipboard, BlocksOfAnotherNameAreLeftAndBadLengthsRefused)
{
    TKPTObject tree;
    tree.LoadFromBytes(HolidayTree());
    const QByteArray block = MakeKPTClipboardBlock(tree, "BrkHoliday");

    TKPTObject read;
    // Child 5 is a marker: a block refused for its name must leave the target tree alone.
    read.AddChild(5);
    EXPECT_FALSE(ReadKPTClipboardBlock(block, "BrkStrategy", read));
    EXPECT_FALSE(ReadKPTClipboardBlock("Brk", "BrkHoliday", read));
    EXPECT_TRUE(read.HasChild(5));

    auto withLength = [&](std::uint32_t length) {
        QByteArray bad = block;
        for (int i = 0; i < 4; ++i)
            bad[10 + i] = char(length >> (8 * i) & 0xFF);
        return bad;
    };
    // The name matches in these blocks, so a bad length throws instead of returning false. Lengths
    // beyond the data, zero, and one that cuts the tree short are tried; the 12-byte block ends
    // inside the length field.
    const auto present = static_cast<std::uint32_t>(block.size() - 14);
    for (const QByteArray& bad : {withLength(present + 1), withLength(0xFFFFFFFF), withLength(0),
                                  withLength(present - 3), block.left(12)}) {
        EXPECT_THROW(ReadKPTClipboardBlock(bad, "BrkHoliday", read), EKPTError) << bad.toHex().toStdString();
    }
}

TEST(KPTClipboard, CopyReplacesABlockOfTheSameFormatAndPasteReadsItBack)
{
    FakeClipboard clipboard;
    TKPTObject tree;
    tree.LoadFromBytes(HolidayTree());

    ASSERT_TRUE(CopyTreeToClipboard(tree, clipboard, KPTClipboardFormat, "BrkHoliday"));
    // Nothing of this format is there yet, so the first copy does not clear; the second one does.
    EXPECT_EQ(clipboard.clears, 0);
    EXPECT_EQ(clipboard.Data(KPTClipboardFormat), MakeKPTClipboardBlock(tree, "BrkHoliday"));
    ASSERT_TRUE(CopyTreeToClipboard(tree, clipboard, KPTClipboardFormat, "BrkHoliday"));
    EXPECT_EQ(clipboard.clears, 1);

    TKPTObject pasted;
    EXPECT_TRUE(PasteTreeFromClipboard(clipboard, KPTClipboardFormat, "BrkHoliday", pasted));
    EXPECT_EQ(pasted.SaveToBytes(), HolidayTree());
    EXPECT_FALSE(PasteTreeFromClipboard(clipboard, KPTClipboardFormat, "BrkStrategy", pasted));
    clipboard.Clear();
    EXPECT_FALSE(PasteTreeFromClipboard(clipboard, KPTClipboardFormat, "BrkHoliday", pasted));
}
