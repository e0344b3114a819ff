#include "foundation/BrakvelSyncLock.h"

#include <algorithm>

namespace {

struct LockRegistry {
    std::mutex guard;
    std::vector<TBrakvelSyncLock*> locks;
};

LockRegistry& registry()
{
    static LockRegistry instance;
    return instance;
}

} // namespace

int TBrakvelSyncLockList::Count()
{
    std::lock_guard lock(registry().guard);
    return static_cast<int>(registry().locks.size());
}

TBrakvelSyncLock::TBrakvelSyncLock(std::chrono::milliseconds timeout) : timeout(timeout)
{
    std::lock_guard lock(registry().guard);
    registry().locks.push_back(this);
}

TBrakvelSyncLock::~TBrakvelSyncLock()
{
    std::lock_guard lock(registry().guard);
    auto& locks = registry().locks;
    locks.erase(std::remove(locks.begin(), locks.end(), this), locks.end());
}

bool TBrakvelSyncLock::OnlyCallerHolds(std::thread::id caller) const
{
    return std::all_of(Holders.begin(), Holders.end(),
                       [caller](const Holder& h) { return h.thread == caller; });
}

bool TBrakvelSyncLock::TryLock(int mode)
{
    std::unique_lock guard(Guard, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    const auto caller = std::this_thread::get_id();
    switch (mode) {
    case ModeWrite:
        if ((ReadCount == 0 && WriteCount == 0) || OnlyCallerHolds(caller)) {
            ++ReadCount;
            ++WriteCount;
            Holders.push_back({caller, ModeWrite, true, true});
            return true;
        }
        return false;
    case ModeRead:
        if (WriteCount == 0) {
            ++ReadCount;
            Holders.push_back({caller, ModeRead, true, false});
            return true;
        }
        // A read inside the caller's own write counts as a write.
        if (OnlyCallerHolds(caller)) {
            ++WriteCount;
            Holders.push_back({caller, ModeRead, false, true});
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TBrakvelSyncLock::Lock(int flags)
{
    const int mode = flags & 3;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (TryLock(mode))
            return true;
        if (flags & TryOnce)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::chrono::steady_clock::now() - start > timeout)
            throw ELockError("Could not set a read lock in 5 seconds. (" + ClassName() + ")");
    }
}

void TBrakvelSyncLock::Unlock()
{
    std::lock_guard guard(Guard);
    const auto caller = std::this_thread::get_id();
    const auto newest = std::find_if(Holders.rbegin(), Holders.rend(),
                                     [caller](const Holder& h) { return h.thread == caller; });
    if (newest == Holders.rend())
        return;
    // Taking back only what this lock added: lowering both counts for a read taken inside the
    // thread's own write would leave its outer read uncounted, open to another thread's write.
    if (newest->countedWrite && WriteCount != 0)
        --WriteCount;
    if (newest->countedRead && ReadCount != 0)
        --ReadCount;
    Holders.erase(std::next(newest).base());
}

int TBrakvelSyncLock::GetReadCount() const
{
    std::lock_guard guard(Guard);
    return ReadCount;
}

int TBrakvelSyncLock::GetWriteCount() const
{
    std::lock_guard guard(Guard);
    return WriteCount;
}
