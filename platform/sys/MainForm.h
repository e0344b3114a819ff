#pragma once
#include "platform/sys/MessageTarget.h"

namespace sys {

// The application's main form as a receiver of numbered messages, for lower layers that report
// to it (a connection posts its login failures). Null until the main window registers itself.
MessageTarget* MainFormTarget();
void SetMainFormTarget(MessageTarget* target);

} // namespace sys
