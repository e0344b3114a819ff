/*
 * Reaches an object's message target by a dynamic_cast across to IMessageForm, which gives null
 * for a null object or another class; sending then returns 0 and posting false.
 */
#include "app/core/MessageForm.h"

sys::MessageTarget* MessageTargetOf(QObject* object)
{
    auto* form = dynamic_cast<IMessageForm*>(object);
    return form ? &form->Messages() : nullptr;
}

sys::LResult SendFormMessage(QObject* object, unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    sys::MessageTarget* target = MessageTargetOf(object);
    return target ? target->SendMessage(message, wParam, lParam) : 0;
}

bool PostFormMessage(QObject* object, unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    sys::MessageTarget* target = MessageTargetOf(object);
    return target && target->PostMessage(message, wParam, lParam);
}
