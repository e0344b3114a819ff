#pragma once
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace sys {

// Queues `call` for the thread of `context` (dropped when `context` goes first), as a queued
// invokeMethod does, and lets a thread checker see the hand-off that Qt makes under its own locks.
// Thread-safe.
bool PostQueued(QObject* context, std::function<void()> call);

// Base of the program's numbered messages (the WM_APP+n codes).
constexpr unsigned WM_APP = 0x8000;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A receiver of numbered messages with two word-size arguments, living on the thread that made
// it (the main thread). `PostMessage` may be called from any thread and is delivered later by
// that thread's event loop; `SendMessage` runs the handler at once on the calling thread. An
// exception that leaves the handler of a posted message is shown as an error and the loop goes
// on; one from a sent message reaches the sender, as any call's would.
class MessageTarget {
public:
    using Handler = std::function<LResult(unsigned message, WParam wParam, LParam lParam)>;

    explicit MessageTarget(Handler handler);
    ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Thread-safe. False once the target is being destroyed; a message still queued then is dropped.
    bool PostMessage(unsigned message, WParam wParam, LParam lParam);
    LResult SendMessage(unsigned message, WParam wParam, LParam lParam);

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace sys
