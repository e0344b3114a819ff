#pragma once
#include "platform/sys/MessageTarget.h"

class QObject;

// A form, frame or panel that takes the program's numbered messages: its message target's handler
// is its window procedure. Views and panels derive from it beside their widget class.
class IMessageForm {
public:
    virtual ~IMessageForm() = default;
    virtual sys::MessageTarget& Messages() = 0;
};

// The object's message target, or null when it takes no numbered messages.
sys::MessageTarget* MessageTargetOf(QObject* object);
// Sends the message to the object when it takes messages; 0 otherwise.
sys::LResult SendFormMessage(QObject* object, unsigned message, sys::WParam wParam, sys::LParam lParam);
bool PostFormMessage(QObject* object, unsigned message, sys::WParam wParam, sys::LParam lParam);
