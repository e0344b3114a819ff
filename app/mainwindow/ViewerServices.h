#pragma once
#include "client/UsersClientFactory.h"
#include "platform/sys/Beep.h"
#include "platform/sys/ModalWait.h"

#include <functional>

// The services that lower layers declare and the running program provides, installed for as long
// as this object lives (the program's whole run) and put back as they were after it:
// - each session's users client gives the server's users settings of their own, switches them
//   and tells the main window;
// - a nested wait disables the form it blocks, and a wait on a server shows the wait panel
//   with its cancel button after a second;
// - the speaker tone is the desktop's bell, rung at most once a second.
class TViewerServices {
public:
    TViewerServices();
    ~TViewerServices();
    TViewerServices(const TViewerServices&) = delete;
    TViewerServices& operator=(const TViewerServices&) = delete;

    // Disables the form a wait blocks: the active window (which is the main form while an MDI
    // child is active), or the main form when no window is active. Returns what enables it again
    // and gives the focus back; nothing when the form was disabled already or is gone by then.
    static std::function<void()> DisableWaitingForm();

private:
    TUsersClientFactory previousUsersClient;
    sys::ModalWait::FormHook previousFormHook;
    sys::ModalWait::PanelHook previousPanelHook;
    sys::BeepHook previousBeep;
};
