#pragma once
#include "platform/rtl/DateTime.h"

// Sets the clock by its universal time (for tests): `rtl::Now` reads it in the local zone and
// `NowUniversal` gives it as it stands, also during the hour the local clock repeats. An empty
// function restores the system clock.
void SetUniversalClock(rtl::Clock universal);
