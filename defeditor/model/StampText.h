#pragma once
#include "platform/rtl/DateTime.h"

#include <QString>

// A stamp whose day is zero was never set: a row not yet saved, a record never exported.
bool StampNeverSet(rtl::TDateTime stamp);

// The grid text of a stamp: its date and time, or nothing for a stamp never set (not 30-12-1899).
QString StampText(rtl::TDateTime stamp);
