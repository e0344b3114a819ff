#pragma once
#include "platform/sys/MessageTarget.h"

#include <QString>

#include <cstdint>

class TFormsRecord;
class TVuskClient;

// What a view is handed with WM_APP+505: by an explorer form node when the form opens, and by
// the desktop when it hosts the form's view in a panel. It lives for the message only: the view
// copies what it keeps (it may keep the session and form record while the session lives).
struct TViewOpenRecord {
    // The form shown; for a desktop its desktop form, 0 for the temporary desktop or a frame.
    std::int32_t FormID = 0;
    // The desktop's form ID while its graph time axes move together, else 0.
    std::int32_t SyncGroup = 0;
    TVuskClient* Session = nullptr;
    // A form caption or the server's display name.
    QString Caption;
    bool Editable = false;
    // The desktop's own form is stored (its form record exists and is no temporary one).
    bool OnStoredDesktop = false;
    // What the parameter table reads of the same fact: the desktop sets it with OnStoredDesktop;
    // false from the explorer.
    bool DesktopMember = false;
    TFormsRecord* FormRecord = nullptr;
};

constexpr unsigned WM_VIEW_OPEN_RECORD = sys::WM_APP + 505;
