#pragma once
#include <functional>

namespace sys {

// The one service behind every nested wait of the main thread (a request that waits for its
// answer, a login panel, a connection test): it keeps handling events until the waiter's
// condition holds, never spinning and never polling: between rounds it sleeps until an event
// arrives, `Wake` is called from another thread, or the wait's time limit passes. A condition
// that another thread changes must therefore be followed by `Wake` (or a posted event).
class ModalWait {
public:

    // Disables the window a wait blocks (the active form, or the main form when that is an MDI
    // child) and returns the action that restores its former state. GUI builds install it;
    // without a hook nothing is disabled.
    using FormHook = std::function<std::function<void()>()>;
    // Called once per round, as the application's idle handler would be.
    using IdleHook = std::function<void()>;

    // Shows the wait panel, whose cancel button calls `cancel`, and returns the action that takes
    // it away. GUI builds install it; without a hook no panel shows and no wait is cancelled.
    using PanelHook = std::function<std::function<void()>(std::function<void()> cancel)>;

    static FormHook SetFormHook(FormHook hook);
    static IdleHook SetIdleHook(IdleHook hook);
    static PanelHook SetPanelHook(PanelHook hook);

    // How long a wait on another party runs before it shows the wait panel.
    static constexpr int PanelDelayMs = 1000;

    // Runs rounds until `finished` returns true, or until `limitMs` have passed when it is not
    // negative; checks it before the first round. True when `finished` ended the wait. An
    // exception that an event handler or the idle hook lets out is shown as an error and the
    // wait goes on; one from `finished` leaves the wait.
    static bool Run(const std::function<bool()>& finished, int limitMs = -1);
    // As `Run`, for a wait on another party (a server's answer): once it has run `PanelDelayMs`
    // it shows the wait panel, whose cancel ends the wait at once; then `finished` is not asked
    // again, the result is false and `cancelled` is true.
    static bool RunCancellable(const std::function<bool()>& finished, bool& cancelled, int limitMs = -1);
    // Any thread: makes a running wait look at its condition again at once.
    static void Wake();
    // Number of waits running on the main thread (nested waits count each).
    static int Depth();

    // Keeps the form disabled for its own lifetime and then restores its former state, also
    // when an exception leaves the wait.
    class FormLock {
    public:
        FormLock();
        ~FormLock();
        FormLock(const FormLock&) = delete;
        FormLock& operator=(const FormLock&) = delete;

    private:
        std::function<void()> restore;
    };
};

} // namespace sys
