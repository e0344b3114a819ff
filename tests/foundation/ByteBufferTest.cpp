/*
 * Checks a byte buffer that owns its storage: allocation without a source, zeroing, release, and
 * copies that get their own bytes.
 */
#include "foundation/ByteBuffer.h"

#include <gtest/gtest.h>

TEST(ByteBuffer, AssignAllocateZeroAndFree)
{
    TByteBuffer buffer;
    EXPECT_EQ(buffer.Data(), nullptr);
    buffer.Assign(nullptr, 16);
    ASSERT_NE(buffer.Data(), nullptr);
    buffer.Zero();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer.Data()[i], 0);
    buffer.Free();
    EXPECT_EQ(buffer.Data(), nullptr);
    // Free drops the storage but keeps the length, so Length alone does not show that Data can be
    // read.
    EXPECT_EQ(buffer.Length(), 16);

    buffer.Assign("abc", 0);
    EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(ByteBuffer, FromBytesCopies)
{
    const char text[] = "key!";
    auto buffer = TByteBuffer::FromBytes(text, 4);
    ASSERT_EQ(buffer.Length(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), 4), "key!");
    TByteBuffer copy = buffer;
    EXPECT_NE(copy.Data(), buffer.Data());
    EXPECT_EQ(copy.Data()[3], '!');
}
