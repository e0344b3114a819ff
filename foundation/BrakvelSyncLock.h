#pragma once
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlObject.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// Raised when a lock cannot be set within its time-out.
class ELockError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// A read/write lock that the holding thread may re-enter. It waits by polling every millisecond
// and gives up with `ELockError` after its time-out (5 seconds unless set otherwise).
class TBrakvelSyncLock : public rtl::TObject {
public:
    static constexpr int ModeRead = 1;
    static constexpr int ModeWrite = 3;
    static constexpr int TryOnce = 0x1000;
    static constexpr std::chrono::milliseconds DefaultTimeout{5000};

    explicit TBrakvelSyncLock(std::chrono::milliseconds timeout = DefaultTimeout);
    ~TBrakvelSyncLock() override;
    TBrakvelSyncLock(const TBrakvelSyncLock&) = delete;
    TBrakvelSyncLock& operator=(const TBrakvelSyncLock&) = delete;

    bool Lock(int flags);
    bool LockRead() { return Lock(ModeRead); }
    bool LockWrite() { return Lock(ModeWrite); }
    void Unlock();

    int GetReadCount() const;
    int GetWriteCount() const;

private:
    // What the lock added to the two counts, so that its unlock takes back exactly that.
    struct Holder {
        std::thread::id thread;
        int mode;
        bool countedRead;
        bool countedWrite;
    };

    bool TryLock(int mode);
    bool OnlyCallerHolds(std::thread::id caller) const;

    std::chrono::milliseconds timeout;
    std::vector<Holder> Holders;
    int ReadCount = 0;
    mutable std::mutex Guard;
    int WriteCount = 0;
};

// Scoped holder for callers that must unlock also when an exception passes.
class TBrakvelSyncLockGuard {
public:
    TBrakvelSyncLockGuard(TBrakvelSyncLock& lock, int flags) : lock(lock) { lock.Lock(flags); }
    ~TBrakvelSyncLockGuard() { lock.Unlock(); }
    TBrakvelSyncLockGuard(const TBrakvelSyncLockGuard&) = delete;
    TBrakvelSyncLockGuard& operator=(const TBrakvelSyncLockGuard&) = delete;

private:
    TBrakvelSyncLock& lock;
};

// The process-wide registry every lock enters while it exists.
namespace TBrakvelSyncLockList {
int Count();
}
