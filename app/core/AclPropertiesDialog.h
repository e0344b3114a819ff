#pragma once
#include "platform/sys/MessageTarget.h"

class TVuskClient;

// The properties dialog of an object with access-control entries: the dialog (view 17) with the
// access-rights frame (view 205) bound to the session, told the object's kind and the object, run
// modally; nothing when the dialog cannot be made. Dialog and frame are freed afterwards.
void ShowAclPropertiesDialog(TVuskClient* session, sys::WParam objectKind, sys::LParam object);
inline void ShowAclPropertiesDialog(TVuskClient* session, sys::WParam objectKind, const void* object)
{
    ShowAclPropertiesDialog(session, objectKind, reinterpret_cast<sys::LParam>(object));
}
