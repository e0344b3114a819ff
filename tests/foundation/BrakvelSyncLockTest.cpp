/*
 * Checks a reentrant read/write lock through its return values and its two counts, with a second
 * real thread as the rival. Holds belong to a thread, so whether others are shut out shows only
 * from another thread, and Unlock gives back one hold of the calling thread. With TryOnce a
 * refused request returns false at once; without it the request waits, and ends in ELockError when
 * the time runs out.
 */
#include "foundation/BrakvelSyncLock.h"

#include <gtest/gtest.h>
#include <future>

using namespace std::chrono_literals;

namespace {

// Runs `work` on a second real thread and returns its result.
template <typename F>
auto OnOtherThread(F work)
{
    // launch::async forces a new thread; a deferred task would run inside get() on the calling
    // thread, which may already hold the lock. get() also waits for the end and rethrows what
    // `work` threw.
    return std::async(std::launch::async, work).get();
}

} // namespace

TEST(BrakvelSyncLock, ReadThenWriteOnOneThreadCountsAndFrees)
{
    TBrakvelSyncLock lock;
    EXPECT_TRUE(lock.LockRead());
    EXPECT_TRUE(lock.LockWrite());
    // A write lock counts as a read as well, so one read and one write give 2 reads and 1 write.
    EXPECT_EQ(lock.GetReadCount(), 2);
    EXPECT_EQ(lock.GetWriteCount(), 1);
    lock.Unlock();
    lock.Unlock();
    EXPECT_EQ(lock.GetReadCount(), 0);
    EXPECT_EQ(lock.GetWriteCount(), 0);
    EXPECT_TRUE(OnOtherThread([&] {
        const bool ok = lock.Lock(TBrakvelSyncLock::ModeWrite | TBrakvelSyncLock::TryOnce);
        lock.Unlock();
        return ok;
    }));
}

TEST(BrakvelSyncLock, NestedLocksKeepTheOuterReadUntilItIsReleased)
{
    TBrakvelSyncLock lock;
    auto otherWrites = [&] {
        return OnOtherThread([&] {
            const bool ok = lock.Lock(TBrakvelSyncLock::ModeWrite | TBrakvelSyncLock::TryOnce);
            if (ok)
                lock.Unlock();
            return ok;
        });
    };
    // read { write { read } }: after the inner two are released the outer read still excludes
    // a writer on another thread.
    ASSERT_TRUE(lock.LockRead());
    ASSERT_TRUE(lock.LockWrite());
    ASSERT_TRUE(lock.LockRead());
    lock.Unlock();
    EXPECT_FALSE(otherWrites());
    lock.Unlock();
    EXPECT_EQ(lock.GetReadCount(), 1);
    EXPECT_EQ(lock.GetWriteCount(), 0);
    EXPECT_FALSE(otherWrites());
    lock.Unlock();
    EXPECT_EQ(lock.GetReadCount(), 0);
    EXPECT_TRUE(otherWrites());

    // write { read { read } } gives every count back.
    ASSERT_TRUE(lock.LockWrite());
    ASSERT_TRUE(lock.LockRead());
    ASSERT_TRUE(lock.LockRead());
    // Reads taken under a write count as writes too, so other writers stay shut out until the
    // third Unlock.
    EXPECT_EQ(lock.GetWriteCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(otherWrites());
        lock.Unlock();
    }
    EXPECT_EQ(lock.GetReadCount(), 0);
    EXPECT_EQ(lock.GetWriteCount(), 0);
    EXPECT_TRUE(otherWrites());
}

TEST(BrakvelSyncLock, ReadersShareAndWriterExcludes)
{
    TBrakvelSyncLock lock;
    ASSERT_TRUE(lock.LockRead());
    EXPECT_TRUE(OnOtherThread([&] {
        const bool ok = lock.Lock(TBrakvelSyncLock::ModeRead | TBrakvelSyncLock::TryOnce);
        lock.Unlock();
        return ok;
    }));
    EXPECT_FALSE(OnOtherThread(
        [&] { return lock.Lock(TBrakvelSyncLock::ModeWrite | TBrakvelSyncLock::TryOnce); }));
    lock.Unlock();

    ASSERT_TRUE(lock.LockWrite());
    EXPECT_FALSE(OnOtherThread(
        [&] { return lock.Lock(TBrakvelSyncLock::ModeRead | TBrakvelSyncLock::TryOnce); }));
    lock.Unlock();
}

TEST(BrakvelSyncLock, WaiterGetsTheLockOnceReleased)
{
    TBrakvelSyncLock lock;
    ASSERT_TRUE(lock.LockWrite());
    auto waiter = std::async(std::launch::async, [&] {
        const bool ok = lock.LockRead();
        lock.Unlock();
        return ok;
    });
    // Gives the waiter time to block in LockRead while the write lock is held. If it starts later,
    // it finds the lock free and the test still passes.
    std::this_thread::sleep_for(20ms);
    lock.Unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(BrakvelSyncLock, TimeOutRaisesWithTheClassName)
{
    TBrakvelSyncLock lock(50ms);
    ASSERT_TRUE(lock.LockWrite());
    const std::string message = OnOtherThread([&]() -> std::string {
        try {
            lock.LockRead();
        } catch (const ELockError& e) {
            return e.what();
        }
        return "no error";
    });
    EXPECT_EQ(message, "Could not set a read lock in 5 seconds. (TBrakvelSyncLock)");
    // These are the writer's own counts: the request that timed out has left nothing behind.
    EXPECT_EQ(lock.GetReadCount(), 1);
    EXPECT_EQ(lock.GetWriteCount(), 1);
    lock.Unlock();
}

TEST(BrakvelSyncLock, UnlockWithoutHoldingAndInvalidModesChangeNothing)
{
    TBrakvelSyncLock lock;
    ASSERT_TRUE(lock.LockRead());
    OnOtherThread([&] {
        lock.Unlock();
        return 0;
    });
    EXPECT_EQ(lock.GetReadCount(), 1);
    lock.Unlock();
    // The lock is free by now, so the refusal comes from the mode, not from a rival.
    EXPECT_FALSE(lock.Lock(2 | TBrakvelSyncLock::TryOnce));
    EXPECT_FALSE(lock.Lock(0 | TBrakvelSyncLock::TryOnce));
    EXPECT_EQ(lock.GetReadCount(), 0);
}

TEST(BrakvelSyncLock, EveryLockIsInTheRegistryWhileItLives)
{
    // Other locks in the process may be registered as well, so only the difference is checked.
    const int before = TBrakvelSyncLockList::Count();
    {
        TBrakvelSyncLock a, b;
        EXPECT_EQ(TBrakvelSyncLockList::Count(), before + 2);
    }
    EXPECT_EQ(TBrakvelSyncLockList::Count(), before);
}
