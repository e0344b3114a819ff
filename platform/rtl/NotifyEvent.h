#pragma once
#include "platform/rtl/Method.h"
#include "platform/rtl/RtlObject.h"

namespace rtl {

// The platform's plain event: the object that fires it is the sender.
using TNotifyEvent = TMethod<void(TObject* Sender)>;

} // namespace rtl
