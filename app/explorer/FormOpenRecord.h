#pragma once
#include "platform/sys/MessageTarget.h"

#include <QString>

#include <cstdint>

class TFormsRecord;
class TVuskClient;

// What a view is handed with WM_APP+505 when a form opens. It lives for the message only: the
// view copies what it keeps (it may keep the session and form record while the session lives).
struct TFormOpenRecord {
    // The form's ID for a form view; 0 for a frame.
    std::int32_t LinkValue = 0;
    std::int32_t Reserved1 = 0;
    TVuskClient* Session = nullptr;
    QString Caption;
    std::int32_t Reserved2 = 0;
    // Set by a desktop that is itself a stored form: its views offer no "close all but this".
    bool DesktopMember = false;
    TFormsRecord* FormRecord = nullptr;
};

constexpr unsigned WM_FORM_OPEN_RECORD = sys::WM_APP + 505;
