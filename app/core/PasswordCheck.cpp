#include "app/core/PasswordCheck.h"

#include "foundation/PasswordHash.h"
#include "platform/sys/ModalWait.h"

#include <atomic>
#include <thread>

bool CheckPasswordAside(const QString& entered, const QString& stored)
{
    // A clear value costs nothing to compare.
    if (!IsPasswordHash(stored))
        return PasswordMatchesStored(entered, stored);
    std::atomic<bool> done{false};
    bool matches = false;
    std::thread worker([&matches, &done, entered, stored] {
        matches = PasswordMatchesStored(entered, stored);
        done.store(true);
        sys::ModalWait::Wake();
    });
    // The worker uses this frame's answer slots: it is joined however the wait ends.
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{worker};
    sys::ModalWait::FormLock formLock;
    sys::ModalWait::Run([&done] { return done.load(); });
    return matches;
}
