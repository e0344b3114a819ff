#pragma once
#include "platform/sys/MessageTarget.h"

#include <cstdint>

class TBaseListItem;
class TOrderedIDList;
class TVuskClient;

// The message that hands a session to a form: wParam the session, lParam 0.
inline constexpr unsigned SetFormClientMessage = sys::WM_APP + 407;

// Hands the session to the form and waits until the form has handled it.
void SetFormClient(TVuskClient* session, sys::MessageTarget* form);
// The item of that ID in the list, or null.
TBaseListItem* FindItemByID(TOrderedIDList* list, std::int32_t id);
