#include "model/KPTClipboard.h"
#include "platform/ui/SystemClipboard.h"

#include <gtest/gtest.h>

TEST(SystemClipboard, CarriesATreeBlockUnderItsFormat)
{
    ui::SystemClipboard clipboard;
    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(KPTClipboardFormat));

    TKPTObject tree;
    tree.AddChild(2)->AddString(6, QString::fromUtf8("Noël"));
    ASSERT_TRUE(CopyTreeToClipboard(tree, clipboard, KPTClipboardFormat, "BrkStrategy"));
    EXPECT_TRUE(clipboard.HasFormat(KPTClipboardFormat));
    EXPECT_EQ(clipboard.Data(KPTClipboardFormat), MakeKPTClipboardBlock(tree, "BrkStrategy"));

    TKPTObject pasted;
    ASSERT_TRUE(PasteTreeFromClipboard(clipboard, KPTClipboardFormat, "BrkStrategy", pasted));
    EXPECT_EQ(pasted.SaveToBytes(), tree.SaveToBytes());

    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(KPTClipboardFormat));
    EXPECT_TRUE(clipboard.Data(KPTClipboardFormat).isEmpty());
}
