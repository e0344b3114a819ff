/*
 * Checks that one text decodes alike from UTF-8 and both UTF-16 byte orders, each with its mark,
 * and from unmarked code page bytes.
 */
#include "platform/rtl/TextDecoding.h"

#include <gtest/gtest.h>

TEST(TextDecoding, ByteOrderMarkChoosesTheEncoding)
{
    const QString expected = QString::fromUtf8("é€;1");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Zero bytes make the explicit lengths necessary. The literals are split before the digit 1,
    // which would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"utf-8", QByteArray("\xEF\xBB\xBF") + expected.toUtf8()},
        {"utf-16le", QByteArray("\xFF\xFE\xE9\x00\xAC\x20;\x00" "1\x00", 10)},
        {"utf-16be", QByteArray("\xFE\xFF\x00\xE9\x20\xAC\x00;\x00" "1" "\x00", 11)}, // odd byte left out
        {"code page", QByteArray("\xE9\x80;1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtl::DecodeTextBytes(c.bytes), expected) << c.name;
    EXPECT_EQ(rtl::DecodeTextBytes(QByteArray("\xFF\xFE", 2)), QString());
}
