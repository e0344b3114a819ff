/*
 * Drives a queue of untyped pointers, first on one thread and then with a producer and a consumer
 * thread, checking order, growth and block positions. The pushed values are numbers cast to
 * pointers, compared but not followed. Pop answers nullptr when nothing is left, so the numbers
 * start at 1: a 0 would look like an empty queue.
 */
#include "foundation/BrakvelSaveQueue.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <thread>
#include <vector>

namespace {
void* P(std::uintptr_t n) { return reinterpret_cast<void*>(n); }
} // namespace

TEST(BrakvelSaveQueue, NewQueueIsEmpty)
{
    TBrakvelSaveQueue queue;
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.BlockCount(), 2);
}

TEST(BrakvelSaveQueue, GrowsWhileBehindAndKeepsOrder)
{
    TBrakvelSaveQueue queue;
    for (std::uintptr_t i = 1; i <= 1000; ++i)
        EXPECT_TRUE(queue.Push(P(i)));
    const int grown = queue.BlockCount();
    EXPECT_GT(grown, 2);
    for (std::uintptr_t i = 1; i <= 1000; ++i)
        ASSERT_EQ(queue.Pop(), P(i));
    EXPECT_EQ(queue.Pop(), nullptr);

    // The blocks of the first round are empty again and get reused, so the same load adds none.
    for (std::uintptr_t i = 1; i <= 1000; ++i)
        queue.Push(P(i));
    EXPECT_EQ(queue.BlockCount(), grown);
    for (std::uintptr_t i = 1; i <= 1000; ++i)
        ASSERT_EQ(queue.Pop(), P(i));
}

TEST(BrakvelSaveQueue, PushedNullIsSkipped)
{
    TBrakvelSaveQueue queue;
    queue.Push(nullptr);
    queue.Push(P(7));
    // The null takes a slot and counts until Pop passes over it: 2 entries, one Pop, 0 left.
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.Pop(), P(7));
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST(BrakvelSaveQueue, ThirtyTwoPushesAndPopsEndAtTheSecondBlock)
{
    TBrakvelSaveQueue queue;
    for (std::uintptr_t i = 1; i <= 32; ++i)
        queue.Push(P(i));
    for (int i = 0; i < 32; ++i)
        queue.Pop();
    // A block holds 32 slots, so both sides have moved on to slot 0 of block 1 without a third
    // block.
    EXPECT_EQ(queue.ReadBlockNumber(), 1);
    EXPECT_EQ(queue.WriteBlockNumber(), 1);
    EXPECT_EQ(queue.GetReadIndex(), 0);
    EXPECT_EQ(queue.GetWriteIndex(), 0);
    EXPECT_EQ(queue.BlockCount(), 2);
}

TEST(BrakvelSaveQueue, ProducerAndConsumerThreadsKeepOrder)
{
    TBrakvelSaveQueue queue;
    constexpr std::uintptr_t total = 100000;
    std::thread producer([&] {
        for (std::uintptr_t i = 1; i <= total; ++i)
            queue.Push(P(i));
    });
    std::vector<void*> received;
    received.reserve(total);
    while (received.size() < total) {
        // nullptr only means that the consumer has caught up, not that the producer is done.
        if (void* p = queue.Pop())
            received.push_back(p);
        else
            std::this_thread::yield();
    }
    producer.join();
    for (std::uintptr_t i = 0; i < total; ++i)
        ASSERT_EQ(received[i], P(i + 1));
}
